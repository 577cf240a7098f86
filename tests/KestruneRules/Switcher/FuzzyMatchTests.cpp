/*
 * Pins the switcher's matching, ranking and selection rules with literal inputs and answers worked
 * out by hand. A score rates one query against one text, and has no value when the query's
 * characters don't all occur in order. The fuzzy ranking splits a query into tokens, adds up their
 * scores over a candidate's fields and returns indices, best first. The switcher's search either
 * gives that same ranking or filters by containment and keeps the index order. Candidates reach
 * both through a callback from index to fields, and the tests share no state.
 */
#include "KestruneRules/Switcher/FuzzyMatch.hpp"
#include "KestruneRules/Switcher/SwitcherSearch.hpp"
#include "KestruneRules/Switcher/SwitcherSelection.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace fuzzy_match_tests {

using namespace kestrune;
using Candidates = std::vector<std::vector<std::string>>;
using Indices = std::vector<std::int64_t>;

// A match at the very start earns 13, one at a word start or hump 10, any other 1, plus 6 when it
// directly continues a run. The position of the first match is then taken off, up to 6. So "term"
// in "Terminal" gives 13 + 7 + 7 + 7 = 34, while "tm" gives 13 + 1 = 14: the gap itself costs
// nothing.
TEST(FuzzyMatch, ScoresTheWorkedExamples) {
    struct Case {
        const char* query;
        const char* candidate;
        // No value means no match; 0 and negative scores are matches too, so callers can't test
        // for a positive number.
        std::optional<std::int64_t> score;
    };
    const Case cases[] = {
        {"", "anything", 0},
        {"", "", 0},
        {"abcd", "abc", std::nullopt},
        {"x", "abc", std::nullopt},
        {"ab", "ab", 20},                // 13, then 13 + 6 + 1
        {"ab", "a_b", 23},               // the word start beats the run
        {"fb", "FooBar", 23},            // the hump at B
        {"sa", "Safari", 20},
        {"term", "Terminal", 34},
        {"tm", "Terminal", 14},
        {"ml", "Music Library", 23},
        {"a", "ba", 0},                  // 1 − 1
        {"a", "bbbbbbbbba", -5},         // the start penalty stops at 6
        {"b", "a b", 8},                 // 10 − 2
        {"TERM", "terminal", 34},        // the query is lowercased too
        {"e\u0301", "\u00e9", 13},       // canonically equivalent characters match
        {"cafe", "Caf\u00e9", std::nullopt},
        {"e", "e\u0301", std::nullopt},  // a mark is part of its character
        {"\u00df", "STRASSE", std::nullopt},
        {"i\u0307", "\u0130", 13},       // İ lowercases to two scalars, one character
    };
    for (const Case& c : cases)
        EXPECT_EQ(FuzzyMatch::score(c.query, c.candidate), c.score) << c.query << " / " << c.candidate;
}

// Positions count characters, not bytes: the dash before m takes three bytes in UTF-8 but costs
// only 1. In the last check the literal is split in two so that the hex escape ends at ff instead
// of swallowing the letter a as another digit.
TEST(FuzzyMatch, BoundariesReadTheTextsOwnCharacters) {
    // A control character or a bidi mark is no letter: the next one starts a word.
    EXPECT_EQ(FuzzyMatch::score("b", "a\u0001b"), 8);
    EXPECT_EQ(FuzzyMatch::score("b", "a\u200Fb"), 8);
    // Humps and word starts outside ASCII.
    EXPECT_EQ(FuzzyMatch::score("\u00e9", "caf\u00c9"), 7);   // lower then upper: 10 − 3
    EXPECT_EQ(FuzzyMatch::score("\u00e9", "caf\u00e9"), -2);  // 1 − 3
    EXPECT_EQ(FuzzyMatch::score("m", "\u2014m"), 9);          // after a dash: 10 − 1
    // An unpaired mark is a character of its own, and no letter.
    EXPECT_EQ(FuzzyMatch::score("a", "\u0301a"), 9);
    // The lowercased İ is a single character of two scalars, so its dot can't be matched on its
    // own.
    EXPECT_EQ(FuzzyMatch::score("\u0307", "\u0130"), std::nullopt);
    // Invalid UTF-8 reads as U+FFFD and never fails.
    EXPECT_EQ(FuzzyMatch::score("a", "\xff" "a"), 9);
}

TEST(FuzzyMatch, ALongTitleIsScoredWithoutFailing) {
    std::string title(10'000, 'x');
    title += "mail";
    // Position 10,000 costs no more than position 6, so m gives 1 − 6 and the three letters that
    // continue the run give 7 each, 16 in all.
    EXPECT_EQ(FuzzyMatch::score("mail", title), std::optional<std::int64_t>(1 - 6 + 7 + 7 + 7));
    // The letters of "mail" are found, but nothing is left for the b, and a partly matched query
    // has no score.
    EXPECT_EQ(FuzzyMatch::score("mailbox", title), std::nullopt);
}

TEST(FuzzyMatch, RanksByTheBestFieldOfEachToken) {
    const Candidates candidates = {{"Mail", "Inbox"}, {"Safari", "Mail \u2014 notes"}, {"Music", "Library"}};
    int calls = 0;
    const auto fields = [&](std::int64_t i) {
        ++calls;
        return candidates[static_cast<std::size_t>(i)];
    };
    // 20 + 1 for the first field, 20 + 0 for the second; candidate 2 lacks an a after its m.
    EXPECT_EQ(FuzzyMatch::ranked("ma", 3, fields), (Indices{0, 1}));
    EXPECT_EQ(calls, 3);

    // Each token matches some field, not necessarily the same one; totals add up.
    const Candidates two = {{"Safari", "Inbox"}, {"Safari", "Mail"}, {"Mail", "Safari"}, {"Mail", ""}};
    const auto twoFields = [&](std::int64_t i) { return two[static_cast<std::size_t>(i)]; };
    // The counter is shared with the ranking above, so it has to start again from 0 before the
    // next count.
    calls = 0;
    // 1: sa 21 + ma 20; 2: sa 20 + ma 21 (equal: index order); 0 and 3 miss a token.
    EXPECT_EQ(FuzzyMatch::ranked("sa ma", 4, [&](std::int64_t i) {
                  ++calls;
                  return twoFields(i);
              }),
              (Indices{1, 2}));
    EXPECT_EQ(calls, 4) << "one call a candidate, whatever the tokens";
    // The double space makes no empty token, and the order of the tokens changes no total: both
    // candidates still reach 41.
    EXPECT_EQ(FuzzyMatch::ranked("ma  sa", 4, twoFields), (Indices{1, 2}));
    // A better total comes first.
    const Candidates order = {{"xxsa"}, {"sa"}, {"xsa"}};
    // With 1 added for the first field, "xxsa" gets 1 − 2 + 7 + 1 = 7, "sa" gets 21 and "xsa" gets
    // 1 − 1 + 7 + 1 = 8.
    EXPECT_EQ(FuzzyMatch::ranked("sa", 3, [&](std::int64_t i) { return order[static_cast<std::size_t>(i)]; }),
              (Indices{1, 2, 0}));
}

TEST(FuzzyMatch, AQueryWithoutTokensKeepsEveryIndexAndACandidateWithoutFieldsNone) {
    // With no fields to match, an index can survive only when the query asks for nothing.
    const auto none = [](std::int64_t) { return std::vector<std::string>{}; };
    for (const char* blank : {"", "   ", "\t \t", "\u3000"})
        EXPECT_EQ(FuzzyMatch::ranked(blank, 3, none), (Indices{0, 1, 2})) << blank;
    EXPECT_EQ(FuzzyMatch::ranked("a", 3, none), Indices{});
    // A negative count gives an empty result, just as no candidates would.
    EXPECT_EQ(FuzzyMatch::ranked("", -2, none), Indices{});
}

TEST(SwitcherSearch, ExactModeFiltersByCaseFoldedContainmentInOrder) {
    const Candidates candidates = {{"Safari", "Inbox"}, {"MAIL", ""}, {"Notes", "my mailbox"}, {"Mial", "x"}};
    const auto fields = [&](std::int64_t i) { return candidates[static_cast<std::size_t>(i)]; };
    const auto exact = [&](const char* query, const char* locale = "en_US") {
        return SwitcherSearch::ranked(query, SwitcherSearch::Mode::exact, 4, fields, locale);
    };
    // Both hits contain "mail" once case is folded. "Mial" has the same letters but not in that
    // order, so it is left out.
    EXPECT_EQ(exact("  mail "), (Indices{1, 2}));
    EXPECT_EQ(exact("\tMaIl\t"), (Indices{1, 2}));
    EXPECT_EQ(exact("   "), (Indices{0, 1, 2, 3}));
    EXPECT_EQ(exact("\u00A0mail\u3000"), (Indices{1, 2}));
    EXPECT_EQ(exact("\u2003\t"), (Indices{0, 1, 2, 3}));
    EXPECT_EQ(exact("\nmail"), Indices{}) << "line breaks stay";
    EXPECT_EQ(exact("ma l"), Indices{});
    // Only the outer spaces and tabs go.
    EXPECT_EQ(exact(" my "), (Indices{2}));
    // An inner space is part of the text to find: exact mode doesn't split the query into tokens.
    EXPECT_EQ(exact("y m"), (Indices{2}));

    const Candidates words = {{"\u0131\u015F\u0131k"}, {"Stra\u00dfe"}, {"Cafe\u0301"}};
    const auto wordFields = [&](std::int64_t i) { return words[static_cast<std::size_t>(i)]; };
    const auto inWords = [&](const char* query, const char* locale) {
        return SwitcherSearch::ranked(query, SwitcherSearch::Mode::exact, 3, wordFields, locale);
    };
    EXPECT_EQ(inWords("I\u015F", "tr_TR"), (Indices{0}));
    EXPECT_EQ(inWords("I\u015F", "en_US"), Indices{});
    EXPECT_EQ(inWords("I\u015F", "az"), (Indices{0}));
    // Folding turns ß into ss here, whereas the fuzzy score finds no ß in "STRASSE".
    EXPECT_EQ(inWords("STRASSE", "en_US"), (Indices{1}));
    // The query has the composed é and the word an e with a combining mark, so the two forms must
    // compare as equal.
    EXPECT_EQ(inWords("caf\u00e9", "en_US"), (Indices{2}));
    // An unknown locale neither fails nor empties the result; ß still folds to ss.
    EXPECT_EQ(inWords("strasse", "no-such-locale!"), (Indices{1}));
}

TEST(SwitcherSearch, FuzzyModeIsTheFuzzyRanking) {
    const Candidates candidates = {{"Terminal"}, {"Notes"}, {"tmux", "Terminal"}};
    const auto fields = [&](std::int64_t i) { return candidates[static_cast<std::size_t>(i)]; };
    for (const char* query : {"tm", "term", " ", "note t"})
        EXPECT_EQ(SwitcherSearch::ranked(query, SwitcherSearch::Mode::fuzzy, 3, fields, "en_US"),
                  FuzzyMatch::ranked(query, 3, fields))
            << query;
}

TEST(SwitcherSearch, ModeParsesExactlyItsTwoWords) {
    EXPECT_EQ(SwitcherSearch::mode("fuzzy"), SwitcherSearch::Mode::fuzzy);
    EXPECT_EQ(SwitcherSearch::mode("exact"), SwitcherSearch::Mode::exact);
    for (const char* other : {"Exact", "", "fuzzy ", "prefix"}) EXPECT_EQ(SwitcherSearch::mode(other), std::nullopt);
}

// An empty list has no index under any policy. Otherwise followRanking takes the first row,
// preserveCursor looks for the prior item, and preferCurrent looks for the prior item and then for
// the one the predicate accepts. Both fall back to 0 when nothing is found.
TEST(SwitcherSelection, PicksByPolicy) {
    using Policy = SwitcherSelection::Policy;
    const std::vector<int> items = {4, 7, 9, 7};
    const auto isNine = [](int item) { return item == 9; };
    const auto never = [](int) { return false; };
    struct Case {
        std::vector<int> navigable;
        std::optional<int> prior;
        Policy policy;
        bool currentIsNine;
        std::optional<std::int64_t> index;
    };
    const Case cases[] = {
        {{}, 7, Policy::followRanking, true, std::nullopt},
        {{}, 7, Policy::preserveCursor, true, std::nullopt},
        {{}, 7, Policy::preferCurrent, true, std::nullopt},
        {items, 7, Policy::followRanking, true, 0},
        {items, 7, Policy::preserveCursor, true, 1},  // the first occurrence
        {items, 5, Policy::preserveCursor, true, 0},
        {items, std::nullopt, Policy::preserveCursor, true, 0},
        {items, 7, Policy::preferCurrent, true, 1},
        {items, 5, Policy::preferCurrent, true, 2},
        {items, std::nullopt, Policy::preferCurrent, true, 2},
        {items, 5, Policy::preferCurrent, false, 0},
    };
    for (const Case& c : cases) {
        // The two lambdas have different types, so the condition chooses between two calls rather
        // than between two predicates.
        const auto answer = c.currentIsNine ? SwitcherSelection::index(c.navigable, c.prior, c.policy, isNine)
                                            : SwitcherSelection::index(c.navigable, c.prior, c.policy, never);
        EXPECT_EQ(answer, c.index) << static_cast<int>(c.policy) << " prior " << c.prior.value_or(-1);
    }
}

}  // namespace fuzzy_match_tests
