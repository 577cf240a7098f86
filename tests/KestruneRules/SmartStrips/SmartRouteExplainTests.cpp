/*
 * Checks the full account a Matcher gives of a routing decision: the state of each condition, row
 * and rule, the reason a row or rule was left out, and the verdict drawn from them. States have
 * three values, and an unknown one can hold up the rules after it. Further tests use the same
 * rules to pick the metadata field to read next, to list the rules for an application, and to
 * place a new assignment. The last one checks the switch in front of routing.
 */
#include "KestruneRules/SmartStrips/SmartRoute.hpp"

#include <gtest/gtest.h>

namespace kestrune::smart_route_explain_tests {

using C = SmartRoute::Condition;
using S = SmartRoute::State;
using F = SmartRoute::MetadataField;
using Rule = SmartRoute::Rule;
using Row = SmartRoute::Row;
using Verdict = SmartRoute::Verdict;
using Reason = SmartRoute::Reason;
using Title = SmartRoute::Observed<std::string>;
using Inert = SmartRoute::RuleInert;

// Defaults to bundle "x" and no document, so a test that is about the title need pass nothing
// else.
SmartRoute::Observation window(Title title, Title document = Title::absent(), std::optional<std::string> bundle = "x") {
    return {std::move(bundle), std::move(title), std::move(document)};
}

Row row(std::vector<C> conditions, std::optional<std::string> inert = std::nullopt) {
    return {std::move(conditions), std::move(inert)};
}

Rule rule(std::string strip, std::vector<Row> rows, bool enabled = true, std::optional<Inert> inert = std::nullopt) {
    return {std::move(strip), enabled, std::move(rows), std::move(inert)};
}

// The home folder and host name are fixed here, and "~/P" in the conditions below is resolved
// against that home. With settled false, a title that does not match yet counts as unknown and not
// as a mismatch.
SmartRoute::Explanation explain(std::vector<Rule> rules, const SmartRoute::Observation& o, bool settled) {
    return SmartRoute::Matcher(std::move(rules), "/Users/a", "mac.local").explain(o, settled);
}

TEST(SmartRouteExplain, RowTraces) {
    const auto e = explain({rule("s",
                                 {row({C::bundleID("x")}, "unrecognized key"), row({}),
                                  row({C::bundleID("other"), C::titleContains("zz"), C::bundleID("x")}),
                                  row({C::bundleID("x"), C::titleContains("zz")}), row({C::bundleID("x")})})},
                           window(Title::of("Inbox")), false);
    const auto& rows = e.rules.at(0).rows;
    ASSERT_EQ(rows.size(), 5u);
    // An inactive row has a reason but no state, and its conditions are not traced, even though
    // bundle "x" would have matched.
    EXPECT_EQ(rows[0], (SmartRoute::RowTrace{std::nullopt, "unrecognized key", {}}));
    // A row without conditions is treated as inactive. Taken as "all conditions hold" it would
    // match every window.
    EXPECT_EQ(rows[1], (SmartRoute::RowTrace{std::nullopt, "no conditions", {}}));
    // No short cut: the conditions after the first mismatch are traced too.
    EXPECT_EQ(rows[2], (SmartRoute::RowTrace{S::nonMatch,
                                             std::nullopt,
                                             {{C::bundleID("other"), S::nonMatch},
                                              {C::titleContains("zz"), S::unknown},
                                              {C::bundleID("x"), S::match}}}));
    // Within a row every condition must hold. A match with an unknown leaves the row unknown,
    // whereas in rows[2] a single mismatch settled it in spite of the unknown beside it.
    EXPECT_EQ(rows[3].state, S::unknown);
    EXPECT_EQ(rows[4].state, S::match);
}

TEST(SmartRouteExplain, SkippedRulesAndRuleStates) {
    const Row matching = row({C::bundleID("x")});
    const Row waiting = row({C::titleContains("zz")});
    // Skipped rules have a reason and no state. The first case is both disabled and on an unknown
    // strip, and "disabled" is the reason given. For the others one matching row is enough, an
    // unknown row outweighs a mismatch, and a rule with no usable row is a mismatch.
    const struct {
        Rule rule;
        std::optional<S> state;
        std::optional<std::string> skipped;
    } cases[] = {
        {rule("s", {matching}, false, Inert::unknownStrip()), std::nullopt, "disabled"},
        {rule("s", {matching}, true, Inert::unknownStrip()), std::nullopt, "unknown strip"},
        {rule("s", {matching}, true, Inert::inactiveStrip()), std::nullopt, "strip inactive"},
        {rule("s", {matching}, true, Inert::invalid("no strip")), std::nullopt, "no strip"},
        {rule("s", {row({C::bundleID("x")}, "off"), row({})}), S::nonMatch, std::nullopt},
        {rule("s", {}), S::nonMatch, std::nullopt},
        {rule("s", {waiting, row({C::bundleID("y")})}), S::unknown, std::nullopt},
        {rule("s", {waiting, matching}), S::match, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto trace = explain({c.rule}, window(Title::of("Inbox")), false).rules.at(0);
        EXPECT_EQ(trace.state, c.state) << c.skipped.value_or("-");
        EXPECT_EQ(trace.skipped, c.skipped);
        EXPECT_EQ(trace.rows.size(), c.rule.rows.size()) << "skipped rules still trace their rows";
        EXPECT_EQ(trace.strip, "s");
    }
}

TEST(SmartRouteExplain, PrecedenceIsListOrder) {
    // Both rules accept bundle "x", but A also needs the title, so the title's state decides
    // whether B gets its turn.
    const std::vector<Rule> rules{rule("A", {row({C::bundleID("x"), C::titleContains("Inbox")})}),
                                  rule("B", {row({C::bundleID("x")})})};
    // "Drafts" may still change while unsettled, so A is unknown and the verdict waits on rule 0
    // although B already matches. Once settled, A fails and B routes. An unreadable title stays
    // unknown even then, so the window is handled as ordinary and not passed on to B. "My inbox"
    // matches A without regard to case and routes at once.
    const struct {
        Title title;
        bool settled;
        Verdict verdict;
    } cases[] = {
        {Title::of("Drafts"), false, Verdict::wait(0)},
        {Title::of("Drafts"), true, Verdict::route(1, "B")},
        {Title::unreadable(), true, Verdict::ordinary(Reason::unresolved(0))},
        {Title::unreadable(), false, Verdict::wait(0)},
        {Title::of("My inbox"), false, Verdict::route(0, "A")},
    };
    for (const auto& c : cases) {
        const auto o = window(c.title);
        const auto e = explain(rules, o, c.settled);
        EXPECT_EQ(e.verdict, c.verdict) << SmartRoute::toString(e.verdict);
        // evaluate and the free explain must agree with the Matcher, so a change to one path that
        // misses the others fails here.
        EXPECT_EQ(SmartRoute::evaluate(rules, o, c.settled, "/Users/a", "mac.local"), c.verdict);
        EXPECT_EQ(SmartRoute::explain(rules, o, c.settled, "/Users/a", "mac.local"), e);
    }
    const auto none = explain({}, window(Title::of("x")), true);
    EXPECT_EQ(none.verdict, Verdict::ordinary(Reason::noMatch()));
    EXPECT_TRUE(none.rules.empty());
    // A skipped rule that would match does not route, and an unknown one
    // after the match does not matter.
    EXPECT_EQ(explain({rule("off", {row({C::bundleID("x")})}, false), rule("on", {row({C::bundleID("x")})}),
                       rule("late", {row({C::titleContains("zz")})})},
                      window(Title::of("a")), false)
                  .verdict,
              Verdict::route(1, "on"));
}

TEST(SmartRouteExplain, PrintedForms) {
    // Rule numbers are printed as the zero-based index in the list, and a reason is nested inside
    // its ordinary verdict.
    EXPECT_EQ(SmartRoute::toString(Reason::noMatch()), "noMatch");
    EXPECT_EQ(SmartRoute::toString(Reason::unresolved(0)), "unresolved(rule: 0)");
    EXPECT_EQ(SmartRoute::toString(Verdict::ordinary(Reason::unresolved(3))), "ordinary(unresolved(rule: 3))");
    EXPECT_EQ(SmartRoute::toString(Verdict::wait(2)), "wait(rule: 2)");
    EXPECT_EQ(SmartRoute::toString(Verdict::route(1, "ab")), "route(rule: 1, strip: \"ab\")");
}

TEST(SmartRouteExplain, NextMetadataField) {
    const Rule both = rule("s", {row({C::titleContains("zz"), C::documentFolder("~/P")})});
    const Rule titleOnly = rule("t", {row({C::titleContains("zz")})});
    // Both fields are unreadable, so both conditions are unknown and either field could move the
    // verdict.
    const auto pendingBoth = explain({both}, window(Title::unreadable(), Title::unreadable()), false);
    const auto pendingTitle = explain({titleOnly}, window(Title::unreadable()), false);
    const auto routed = explain({rule("r", {row({C::bundleID("x")})})}, window(Title::unreadable()), false);

    // The verdict is already a route, so no field is worth reading although the title is
    // unreadable.
    EXPECT_EQ(routed.nextMetadataField(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(pendingBoth.nextMetadataField(std::nullopt, std::nullopt), F::title);
    // The first argument is the field asked for last. With both pending the answers alternate,
    // title then document then title, so one that stays unreadable does not keep the other from
    // being read.
    EXPECT_EQ(pendingBoth.nextMetadataField(F::title, std::nullopt), F::document);
    EXPECT_EQ(pendingBoth.nextMetadataField(F::document, std::nullopt), F::title);
    // No condition here looks at the document, so the title is asked for again even straight after
    // itself.
    EXPECT_EQ(pendingTitle.nextMetadataField(F::title, std::nullopt), F::title);
    EXPECT_EQ(pendingTitle.nextMetadataField(F::document, std::nullopt), F::title);

    // Rule 1 matches only through its title row: while the title is being
    // refreshed it does not end the search, so rule 2's document is asked for.
    // Without a refresh, or with one of the other field, it does.
    const std::vector<Rule> rules{rule("wait", {row({C::titleContains("zz")})}),
                                  rule("title", {row({C::titleContains("Inbox")})}),
                                  rule("doc", {row({C::documentFolder("~/P")})})};
    const auto e = explain(rules, window(Title::of("Inbox"), Title::unreadable()), false);
    // Rule 0 is unknown, because "zz" is not in "Inbox" but the title is unsettled. The later
    // rules matter just while the verdict is still a wait.
    ASSERT_EQ(e.verdict, Verdict::wait(0));
    EXPECT_EQ(e.nextMetadataField(F::title, F::title), F::document);
    // The search ends at the match of rule 1, which leaves the title of rule 0 as the one pending
    // field, so title follows title.
    EXPECT_EQ(e.nextMetadataField(F::title, std::nullopt), F::title);
    EXPECT_EQ(e.nextMetadataField(F::title, F::document), F::title);
}

TEST(SmartRouteExplain, CandidatesNameTheApplication) {
    // A candidate must be enabled, have a usable strip, and name the bundle in an active row.
    // rules[0] names "x" in its second row, and rules[5] names it twice but is listed once.
    const std::vector<Rule> rules{
        rule("a", {row({C::titleContains("t")}), row({C::bundleID("x"), C::titleContains("t")})}),
        rule("inactiveRow", {row({C::bundleID("x")}, "off")}),
        rule("disabled", {row({C::bundleID("x")})}, false),
        rule("inert", {row({C::bundleID("x")})}, true, Inert::unknownStrip()),
        rule("other", {row({C::bundleID("y")})}),
        rule("twice", {row({C::bundleID("x")}), row({C::bundleID("x")})}),
    };
    EXPECT_TRUE(SmartRoute::candidates(std::nullopt, rules).empty());
    EXPECT_EQ(SmartRoute::candidates("x", rules), (std::vector<Rule>{rules[0], rules[5]}));
    // Bundle ids are compared with regard to case, unlike the text of titleContains.
    EXPECT_EQ(SmartRoute::candidates("X", rules), std::vector<Rule>{});
}

// An application's own rule is one with a single active row whose one condition is its bundle. The
// first such rule is retargeted, even if it is disabled or its strip is unknown or inactive.
// Otherwise a new rule goes right after the last one that mentions the application.
TEST(SmartRouteExplain, AssignmentRetargetsOrInserts) {
    using A = SmartRoute::AppAssignment;
    const Rule other = rule("o", {row({C::bundleID("y")})});
    const Rule narrowed = rule("n", {row({C::bundleID("x"), C::titleContains("t")})});
    // Rules are tried in list order, so inserting after the last mention keeps narrower rules
    // ahead: with narrowed at 0 and 2 the new rule goes to 3. Invalid rules and inactive rows
    // cannot be retargeted but still count as mentions, and with no mention at all the place is 0.
    const struct {
        const char* name;
        std::vector<Rule> rules;
        A expected;
    } cases[] = {
        {"nothing mentions it", {other, other}, A::insert(0)},
        {"own rule", {other, rule("s", {row({C::bundleID("x")})})}, A::retarget(1)},
        {"disabled own rule", {rule("s", {row({C::bundleID("x")})}, false)}, A::retarget(0)},
        {"unknown strip", {rule("s", {row({C::bundleID("x")})}, true, Inert::unknownStrip())}, A::retarget(0)},
        {"inactive strip", {rule("s", {row({C::bundleID("x")})}, true, Inert::inactiveStrip())}, A::retarget(0)},
        {"invalid rule", {rule("s", {row({C::bundleID("x")})}, true, Inert::invalid("no strip")), other}, A::insert(1)},
        {"inactive row", {other, rule("s", {row({C::bundleID("x")}, "off")}), other}, A::insert(2)},
        {"two rows", {rule("s", {row({C::bundleID("x")}), row({C::bundleID("x")})}), other}, A::insert(1)},
        {"after the last mention", {narrowed, other, narrowed, other}, A::insert(3)},
        {"first own rule wins", {narrowed, rule("a", {row({C::bundleID("x")})}), rule("b", {row({C::bundleID("x")})})},
         A::retarget(1)},
    };
    for (const auto& c : cases) EXPECT_EQ(SmartRoute::assignment("x", c.rules), c.expected) << c.name;
}

TEST(SmartRouteExplain, IntakeRoutesOnlyWhileSwitchedOn) {
    // The step is passed as a callable so that it need not run. While switched off it must not be
    // called at all, since a discarded answer would not undo its effects.
    EXPECT_EQ(SmartRoute::intake(false, [] {
                  ADD_FAILURE() << "the routing step ran with Smart Strips off";
                  return SmartRoute::Intake::routed;
              }),
              SmartRoute::Intake::ordinary);
    // While switched on, the answer must come back unchanged and from exactly one call, as a
    // second one could repeat the step's effects.
    for (auto answer : {SmartRoute::Intake::hold, SmartRoute::Intake::routed, SmartRoute::Intake::ordinary}) {
        int calls = 0;
        EXPECT_EQ(SmartRoute::intake(true,
                                     [&] {
                                         ++calls;
                                         return answer;
                                     }),
                  answer);
        EXPECT_EQ(calls, 1);
    }
}

}  // namespace kestrune::smart_route_explain_tests
