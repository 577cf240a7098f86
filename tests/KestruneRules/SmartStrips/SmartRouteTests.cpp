/*
 * Checks the parts that routing rests on: the test of a single condition, the compiling of title
 * patterns, and the normalizing of paths and file URLs. A Matcher compiles its rules' patterns
 * when it is built, and test then looks at one condition against one window. The last test covers
 * the fallback for strip icon names.
 */
#include "KestruneRules/SmartStrips/SmartRoute.hpp"
#include "KestruneRules/SmartStrips/SmartStripIcon.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace kestrune::smart_route_tests {

using C = SmartRoute::Condition;
using S = SmartRoute::State;
using Title = SmartRoute::Observed<std::string>;

SmartRoute::Observation window(std::optional<std::string> bundle, Title title, Title document = Title::absent()) {
    return {std::move(bundle), std::move(title), std::move(document)};
}

SmartRoute::Matcher matcher(std::vector<SmartRoute::Rule> rules = {}, TitlePattern::Overrun overrun = {}) {
    return SmartRoute::Matcher(std::move(rules), "/Users/a", "mac.local", std::move(overrun));
}

TEST(SmartRoute, ConditionTests) {
    // "mail" is the one pattern this matcher is built with. That is why titleRegex("notcompiled")
    // fails below even on a title with the very same text: test does not compile patterns on
    // demand.
    const auto m = matcher({{"s", true, {{{C::titleRegex("mail")}, std::nullopt}}, std::nullopt}});
    const struct {
        C condition;
        SmartRoute::Observation observation;
        // Turns a text mismatch from unknown into nonMatch: "x" against "MAIL" gives unknown
        // before and nonMatch after. An unreadable value stays unknown either way, and a missing
        // bundle is a mismatch even while unsettled.
        bool settled;
        S state;
    } cases[] = {
        {C::bundleID("a"), window(std::nullopt, Title::absent()), false, S::nonMatch},
        {C::bundleID("a"), window("a", Title::unreadable()), false, S::match},
        {C::titleContains("Mail"), window("a", Title::of("MAIL inbox")), true, S::match},
        {C::titleContains("x"), window("a", Title::of("MAIL")), false, S::unknown},
        // Case folding beyond ASCII: a long s folds to s, and an accented capital to its small letter.
        {C::titleContains("st"), window("a", Title::of("\u017Ftra\u00DFe")), true, S::match},
        {C::titleContains("\u00E9cole"), window("a", Title::of("\u00C9COLE")), true, S::match},
        {C::titleContains("ss"), window("a", Title::of("Stra\u00DFe")), true, S::match},
        {C::titleContains("mail!"), window("a", Title::of("MAIL")), true, S::nonMatch},
        {C::titleContains("x"), window("a", Title::of("MAIL")), true, S::nonMatch},
        {C::titleContains("x"), window("a", Title::absent()), false, S::unknown},
        {C::titleContains("x"), window("a", Title::unreadable()), true, S::unknown},
        {C::titleRegex("mail"), window("a", Title::of("MAIL inbox")), true, S::nonMatch},
        {C::titleRegex("mail"), window("a", Title::of("my mail")), true, S::match},
        {C::titleRegex("notcompiled"), window("a", Title::of("notcompiled")), true, S::nonMatch},
        {C::documentFolder("~/Projects"), window("a", Title::absent(), Title::of("file:///Users/a/Projects/x/y.txt")),
         true, S::match},
        {C::documentFolder("~/Projects"), window("a", Title::absent(), Title::of("/Users/a/Projects")), true, S::match},
        {C::documentFolder("~/Projects"), window("a", Title::absent(), Title::of("/Users/a/ProjectsOld/z")), true,
         S::nonMatch},
        {C::documentFolder("/"), window("a", Title::absent(), Title::of("file://mac.local/x")), true, S::match},
        {C::documentFolder("/"), window("a", Title::absent(), Title::of("file://other/x")), false, S::unknown},
        {C::documentFolder("/"), window("a", Title::absent(), Title::unreadable()), true, S::unknown},
    };
    // titleContains folds case and titleRegex does not, so "MAIL inbox" passes one and fails the
    // other. Folders match by whole path components, which keeps "ProjectsOld" out of "Projects".
    // A file URL on another host yields no usable path, and its state is unknown while unsettled.
    for (const auto& c : cases) {
        EXPECT_EQ(m.test(c.condition, c.observation, c.settled), c.state) << c.condition.text;
    }
}

TEST(SmartRoute, MatcherMakesRowsWithBadPatternsInactive) {
    const auto m = matcher({{"s",
                             true,
                             {{{C::titleRegex("(a")}, std::nullopt},
                              {{C::bundleID("x"), C::titleRegex("(a")}, std::nullopt},
                              {{C::titleRegex("(b")}, "earlier"}},
                             std::nullopt}});
    // One bad pattern makes the whole row inactive, including the row whose bundle condition is
    // sound. A row that already had a reason keeps it.
    EXPECT_EQ(m.rules()[0].rows[0].inertReason, "regex does not compile");
    EXPECT_EQ(m.rules()[0].rows[1].inertReason, "regex does not compile");
    EXPECT_EQ(m.rules()[0].rows[2].inertReason, "earlier");
}

// A pattern with catastrophic backtracking gives up within its time limit,
// counts as no match and is reported.
TEST(SmartRoute, PatternOverrunIsNoMatch) {
    // Declared before the matcher, whose callback holds a reference to it, so that it outlives the
    // matcher.
    std::vector<std::string> overruns;
    const std::string pattern = "(a+)+$";
    const auto m = matcher({{"s", true, {{{C::titleRegex(pattern)}, std::nullopt}}, std::nullopt}},
                           [&](const std::string& p) { overruns.push_back(p); });
    const auto started = std::chrono::steady_clock::now();
    // The final "!" makes every attempt fail, and a run of n letters can be split into groups in
    // 2^(n-1) ways: 4 for three letters, about 550 billion for 40.
    EXPECT_EQ(m.test(C::titleRegex(pattern), window("a", Title::of(std::string(40, 'a') + "!")), true), S::nonMatch);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // The callback gets the pattern's text, once for the one search.
    EXPECT_EQ(overruns, std::vector<std::string>{pattern});
}

TEST(SmartRoute, NormalizedPath) {
    // Dot segments are resolved and the trailing slash dropped, so "/a/./b/../c/" becomes "/a/c",
    // and ".." at the root stays there. Relative paths and "~x" give nothing. A file URL is
    // percent-decoded, and its host must be empty, localhost or the given name in any case. A
    // broken escape such as "%zz" refuses the whole path.
    const struct {
        const char* text;
        std::optional<std::string> path;
    } cases[] = {
        {"/", "/"},          {"/a/./b/../c/", "/a/c"}, {"/../a", "/a"},         {"~", "/Users/a"},
        {"~/x//y", "/Users/a/x/y"}, {"Projects/x", std::nullopt}, {"~x", std::nullopt},
        {"file:///a%20b/c", "/a b/c"}, {"file://localhost/a", "/a"}, {"file://MAC.local/a", "/a"},
        {"file://elsewhere/a", std::nullopt}, {"file:///a%zz", std::nullopt}, {"file://", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SmartRoute::normalizedPath(c.text, "/Users/a", "mac.local"), c.path) << c.text;
    // The root needs care: adding a slash to "/" before comparing prefixes would give "//", which
    // "/x" does not start with.
    EXPECT_TRUE(SmartRoute::folder("/", "/x", "/h", ""));
    EXPECT_FALSE(SmartRoute::folder("/a", "/ab", "/h", ""));
}

TEST(SmartStripIcon, ResolvesAndLabels) {
    EXPECT_EQ(SmartStripIcon::resolved(std::nullopt), "sparkles");
    EXPECT_EQ(SmartStripIcon::resolved(""), "sparkles");
    // Names are compared with regard to case, and one that is not among the choices falls back to
    // "sparkles". label falls back in the same way.
    EXPECT_EQ(SmartStripIcon::resolved("Bolt"), "sparkles");
    EXPECT_EQ(SmartStripIcon::resolved("bolt"), "bolt");
    EXPECT_EQ(SmartStripIcon::label("doc.text"), "Document");
    EXPECT_EQ(SmartStripIcon::label("nope"), "Sparkles");
    // The count and the last entry are pinned, so adding or reordering choices means changing this
    // test as well.
    EXPECT_EQ(SmartStripIcon::choices().size(), 24u);
    EXPECT_EQ(SmartStripIcon::choices().back(), "star");
}

}  // namespace kestrune::smart_route_tests
