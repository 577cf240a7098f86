/*
 * These tests run compiled patterns over short titles through firstMatch, which yields the matched
 * text or nothing, and replacingAll, which yields the whole title again. They also fix what
 * happens with malformed bytes and with a search that takes too long.
 */
#include "KestruneRules/SmartStrips/TitlePattern.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrune::title_pattern_tests {

TEST(TitlePattern, FirstMatchAndReplacingEveryMatch) {
    const auto blanks = TitlePattern::compile(R"(\s{2,})").value();
    EXPECT_EQ(blanks.replacingAll("a  b \t c", " "), "a b c");
    EXPECT_EQ(blanks.replacingAll("abc", " "), "abc");
    // A regex engine's own replace would read $1 as a group reference.
    EXPECT_EQ(blanks.replacingAll("a  b", "$1\\"), "a$1\\b") << "the replacement is taken literally";
    EXPECT_EQ(blanks.replacingAll("\xFF  b", ""), "\uFFFDb");

    const auto path = TitlePattern::compile(R"(~?/[A-Za-z0-9._\-/]+)").value();
    EXPECT_EQ(path.firstMatch("ann@mac: ~/Projects/atlas \u2014 /tmp"), "~/Projects/atlas");
    // The two-byte é before the path shows that match positions must be byte positions.
    EXPECT_EQ(path.firstMatch("\u00E9 /x"), "/x");
    EXPECT_EQ(path.firstMatch("no path"), std::nullopt);
}

// A search that overruns its time limit is no match: nothing is replaced.
TEST(TitlePattern, AnOverrunMatchesNothing) {
    // The nested repeats give a backtracking engine exponentially many splits of the 40 letters,
    // and the final b makes them all fail.
    const auto pathological = TitlePattern::compile("(a+)+$").value();
    const std::string title = std::string(40, 'a') + "b";
    EXPECT_EQ(pathological.firstMatch(title), std::nullopt);
    EXPECT_EQ(pathological.replacingAll(title, ""), title);
}

}  // namespace kestrune::title_pattern_tests
