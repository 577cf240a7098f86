/*
 * Checks how several app rules are reduced to one answer per setting, and how switching an
 * override on or off edits the rule list. Resolution matches rules by bundle and title, ranks
 * them, and takes the value of the best one that sets the property. The override tests pass each
 * returned list into the next call, so their steps depend on order.
 */
#include "KestruneRules/AppRules/RuleOverride.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"

#include <gtest/gtest.h>

namespace kestrune::rule_resolver_tests {

UUID id(std::uint8_t first) {
    UUID u;
    u.bytes[0] = first;
    return u;
}

// A nullopt bundle or title puts no limit on that part. The settings stay unset, so the rule has
// no say in a property until a test assigns it.
AppRule rule(std::uint8_t n, std::optional<std::string> bundle, std::optional<std::string> title) {
    AppRule r;
    r.id = id(n);
    r.bundleID = std::move(bundle);
    r.titleRegex = std::move(title);
    return r;
}

TEST(RuleResolver, ScoresAndTies) {
    AppRule all = rule(1, std::nullopt, std::nullopt);
    all.widthFraction = 0.1;
    AppRule app = rule(2, "a", std::nullopt);
    app.widthFraction = 0.2;
    AppRule anyTitle = rule(3, std::nullopt, "^Doc");
    anyTitle.widthFraction = 0.3;
    AppRule appTitle = rule(4, "a", "^Doc");
    appTitle.widthFraction = 0.4;
    AppRule appTie = rule(0, "a", std::nullopt);  // sorts before app's id, later in the list
    appTie.widthFraction = 0.25;
    // The pattern does not compile, so this rule drops out. Otherwise its 0.9 would compete with
    // appTitle, which also names both app and title.
    AppRule broken = rule(5, "a", "(x");
    broken.widthFraction = 0.9;
    const std::vector<AppRule> rules{all, app, anyTitle, appTitle, appTie, broken};

    // Five rules fit "a" with "Doc 1", and the one naming both app and title wins with 0.4. For
    // "Other" the title rules fall away and app ties with appTie: 0.25 wins, so neither the
    // earlier place in the list nor the higher id decides.
    EXPECT_EQ(RuleResolver::resolvedWidthFraction(rules, "a", "Doc 1"), 0.4);
    EXPECT_EQ(RuleResolver::resolvedWidthFraction(rules, "b", "Doc 1"), 0.3);
    EXPECT_EQ(RuleResolver::resolvedWidthFraction(rules, "a", "Other"), 0.25);
    EXPECT_EQ(RuleResolver::resolvedWidthFraction(rules, std::nullopt, "Other"), 0.1);
    EXPECT_EQ(RuleResolver::resolvedWidthFraction({}, "a", "x"), std::nullopt);
    // Rules match here, but none sets isFloating, and that gives nullopt, not false.
    EXPECT_EQ(RuleResolver::resolvedIsFloating(rules, "a", "Doc"), std::nullopt);
}

TEST(RuleResolver, IgnoreWithUnknownTitle) {
    AppRule ignoreApp = rule(1, "a", std::nullopt);
    ignoreApp.isIgnored = true;
    std::vector<AppRule> rules{ignoreApp};
    EXPECT_EQ(RuleResolver::resolvedIsIgnored(rules, "a", std::optional<std::string>{}), true);
    EXPECT_FALSE(RuleResolver::hasTitleSensitiveIgnore(rules, "a"));

    AppRule keepTitled = rule(2, "a", "^Main$");
    keepTitled.isIgnored = false;
    rules.push_back(keepTitled);
    // With the title unknown the answer is open: "Main" would give false and any other title true.
    // The result is therefore nullopt until the title is known.
    EXPECT_EQ(RuleResolver::resolvedIsIgnored(rules, "a", std::optional<std::string>{}), std::nullopt);
    EXPECT_TRUE(RuleResolver::hasTitleSensitiveIgnore(rules, "a"));
    EXPECT_EQ(RuleResolver::resolvedIsIgnored(rules, "a", std::optional<std::string>("Main")), false);
    EXPECT_EQ(RuleResolver::resolvedIsIgnored(rules, "a", std::optional<std::string>("Other")), true);

    // A pattern that does not compile can match no title, so the title stops mattering and the app
    // rule decides alone again.
    rules[1].titleRegex = "(";
    EXPECT_FALSE(RuleResolver::hasTitleSensitiveIgnore(rules, "a"));
    EXPECT_EQ(RuleResolver::resolvedIsIgnored(rules, "a", std::optional<std::string>{}), true);
}

TEST(RuleResolver, UnreadableBundleMatchesNothing) {
    // No bundleID would normally mean every app. The "bundle-id" entry among the unknown fields
    // shows that a bundle was given but not understood, so the rule must match nothing instead of
    // everything.
    AppRule kept = rule(1, std::nullopt, std::nullopt);
    kept.isFloating = true;
    kept.unknownConfigFields = std::map<std::string, std::string>{{"bundle-id", "5"}};
    EXPECT_EQ(RuleResolver::resolvedIsFloating({kept}, "a", "x"), std::nullopt);
}

TEST(RuleOverride, ToggleOnAndOff) {
    using D = RuleOverride::Dimension;
    int made = 0;
    // Ids run from id(100) upwards, and made counts how many were asked for. The final check of 1
    // shows that later calls reused the rule.
    const RuleOverride::MakeID makeID = [&] { return id(static_cast<std::uint8_t>(100 + made++)); };
    auto rules = RuleOverride::apply(D::float_, true, {}, "a", std::nullopt, "App", makeID);
    rules = RuleOverride::apply(D::float_, true, rules, "a", std::nullopt, "App", makeID);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].id, id(100));
    EXPECT_EQ(rules[0].isFloating, true);
    EXPECT_TRUE(RuleOverride::isSet(D::float_, rules, "a", std::nullopt));
    EXPECT_FALSE(RuleOverride::isSet(D::ignore, rules, "a", std::nullopt));
    // Switching off the one thing a rule sets removes the rule. The result is not stored, so rules
    // still holds it for the next step.
    EXPECT_TRUE(RuleOverride::apply(D::float_, false, rules, "a", std::nullopt, "App", makeID).empty());

    rules[0].widthFraction = 0.5;
    rules = RuleOverride::apply(D::float_, false, rules, "a", std::nullopt, "App", makeID);
    ASSERT_EQ(rules.size(), 1u);
    // isFloating is an optional, so this checks that it has no value, not that it holds false. The
    // rule itself stays because it still sets a width.
    EXPECT_FALSE(rules[0].isFloating);

    // An explicit false is a setting of its own: switching the override off clears a true but
    // leaves this list unchanged.
    rules[0].isFloating = false;
    EXPECT_EQ(RuleOverride::apply(D::float_, false, rules, "a", std::nullopt, "App", makeID), rules);
    EXPECT_EQ(made, 1);
}

TEST(RuleOverride, ExactTitlePattern) {
    // Parentheses, dot, brackets and dollar are all special in a regex, so they must be escaped.
    // The "xc" title shows that the dot is literal, and the trailing space that the end is
    // anchored, since search would otherwise accept a longer title.
    const std::string title = "a (b).c [1]$";
    const auto pattern = TitlePattern::compile(RuleOverride::exactTitlePattern(title));
    ASSERT_TRUE(pattern);
    EXPECT_TRUE(pattern->search(title));
    EXPECT_FALSE(pattern->search("a (b)xc [1]$"));
    EXPECT_FALSE(pattern->search(title + " "));
}

}  // namespace kestrune::rule_resolver_tests
