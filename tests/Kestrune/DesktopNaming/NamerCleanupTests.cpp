/*
 * Pins the text rules that turn raw model answers into desktop names and descriptions, as pure
 * calls on strings with no program or disk involved. Names go through casing, connector trimming
 * and two rejection checks; descriptions are stripped of lead-ins, shortened, and merged without
 * repeating themselves.
 */
#include "Kestrune/DesktopNaming/NamerCleanup.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kestrune::namer_cleanup_tests {

TEST(NamerCleanup, WordsAndNamesInDisplayCasing) {
    // Known words have a fixed spelling whatever the input's casing. Other short all-capital words
    // are kept, but the longer GITHUB is recased. The last word needs Unicode case mapping, since
    // its first letter is not ASCII.
    const struct {
        const char* word;
        const char* written;
    } words[] = {
        {"ios", "iOS"},   {"MACOS", "macOS"}, {"Api", "API"},     {"NASA", "NASA"},   {"QA", "QA"},
        {"GITHUB", "Github"}, {"Q3", "Q3"}, {"hello", "Hello"}, {"bRaNd", "Brand"}, {"3.14", "3.14"},
        {"\u00E9t\u00E9", "\u00C9t\u00E9"},
    };
    for (const auto& w : words) EXPECT_EQ(NamerCleanup::normalizedWord(w.word), w.written) << w.word;
    EXPECT_EQ(NamerCleanup::normalizedName("design-system_notes"), "Design System Notes");
    EXPECT_EQ(NamerCleanup::normalizedName(" - -  "), "");
}

TEST(NamerCleanup, TrailingConnectorsGo) {
    // Connectors are removed repeatedly and in any casing, so "The For" leaves nothing. The
    // ampersand in "R&D" stays because it is part of a word.
    const struct {
        const char* name;
        const char* trimmed;
    } cases[] = {
        {"Research &", "Research"}, {"Budget For", "Budget"}, {"The For", ""}, {"R&D", "R&D"},
        {"Plans  of the", "Plans"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NamerCleanup::trimTrailingConnectors(c.name), c.trimmed) << c.name;
}

TEST(NamerCleanup, EchoesAndUnusableShapes) {
    // A name is an echo when each tested word occurs in some application's name, ignoring case:
    // "photo preview" draws on two of them, while "Budget" saves "Photo Budget". "Terminal" counts
    // even with no applications given. Without any words the answer is false.
    const std::set<std::string> apps{"Preview", "Photo Booth"};
    EXPECT_TRUE(NamerCleanup::echoesApplicationNames("Terminal", {}));
    EXPECT_TRUE(NamerCleanup::echoesApplicationNames("photo preview", apps));
    EXPECT_TRUE(NamerCleanup::echoesApplicationNames("Preview Session", apps)) << "the generic word is not tested";
    EXPECT_FALSE(NamerCleanup::echoesApplicationNames("Browser Session", apps)) << "only generic words: all tested";
    EXPECT_FALSE(NamerCleanup::echoesApplicationNames("Photo Budget", apps));
    EXPECT_FALSE(NamerCleanup::echoesApplicationNames("!!", apps));
    EXPECT_FALSE(NamerCleanup::echoesApplicationNames("", apps));

    EXPECT_FALSE(NamerCleanup::isUnusableName(std::string(15, 'a')));
    // The 15-character limit applies to names of a single word; the last check accepts two words
    // of 20 characters each.
    EXPECT_TRUE(NamerCleanup::isUnusableName(std::string(16, 'a')));
    EXPECT_TRUE(NamerCleanup::isUnusableName("Client/Site"));
    EXPECT_FALSE(NamerCleanup::isUnusableName(std::string(20, 'a') + " " + std::string(20, 'b')));
}

TEST(NamerCleanup, DescriptionsAreCleanedCutAndMerged) {
    EXPECT_EQ(NamerCleanup::cleanedDescription("  Open windows include: notes on cameras", 120), "Notes on cameras");
    EXPECT_EQ(NamerCleanup::cleanedDescription("open windows — are reviews", 120), "Reviews");
    // The lead-in must match whole words, so "windowsill" is left alone.
    EXPECT_EQ(NamerCleanup::cleanedDescription("Open windowsill plants", 120), "Open windowsill plants");
    EXPECT_EQ(NamerCleanup::cleanedDescription("   ", 120), "");
    // Text that looks like a credential empties the whole description, not just the matching part.
    EXPECT_EQ(NamerCleanup::cleanedDescription("password: hunter2", 120), "");
    std::string summary;
    while (summary.size() < 130) summary += "word ";
    summary.resize(130);
    const std::string cut = NamerCleanup::cleanedDescription(summary, 120);
    // The ellipsis takes three bytes in UTF-8 but is one character, so subtracting 2 turns bytes
    // into characters. For example, 24 words with 23 spaces are 119 characters, and the ellipsis
    // makes 120.
    EXPECT_LE(cut.size() - 2, 120u) << "characters, the ellipsis one of them";
    EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
    EXPECT_EQ(cut.substr(0, cut.size() - 3).back(), 'd') << "cut at a word boundary: " << cut;

    // The share is measured against the summary's four significant words, "and" not counted.
    // Sharing three drops the overview's sentence and sharing two keeps it. Measured against the
    // overview, "Mirrorless cameras" would be a full match and would go.
    const std::string said = "Researching mirrorless cameras and reviews";
    EXPECT_EQ(NamerCleanup::overviewWithoutRestatedSummary(said, "Reviews of mirrorless cameras. Prices too."),
              "Prices too.")
        << "3 of 4";
    EXPECT_EQ(NamerCleanup::overviewWithoutRestatedSummary(said, "Mirrorless cameras. Prices too."),
              "Mirrorless cameras. Prices too.")
        << "2 of 4";
    EXPECT_EQ(NamerCleanup::overviewWithoutRestatedSummary(said, "Researching mirrorless camera reviews!"), "");

    // Texts equal but for casing collapse into the summary, two that clean to nothing give an
    // empty string, and different ones are joined by a line break.
    EXPECT_EQ(NamerCleanup::description("Budget review", "budget REVIEW"), "Budget review");
    EXPECT_EQ(NamerCleanup::description(" ", "Open windows include:"), "");
    EXPECT_EQ(NamerCleanup::description("Budget review", "Quarterly plan."), "Budget review\nQuarterly plan.");
}

}  // namespace kestrune::namer_cleanup_tests
