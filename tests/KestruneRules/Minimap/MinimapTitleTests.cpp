/*
 * Checks how a title is shortened for its tile and how tiles that then look the same are told
 * apart. Fitting tries a prefix with an ellipsis, keeping a short file extension. Where several
 * tiles end up with the same shortened text, resolving swaps it for the end of each title that no
 * other in the group shares, and drops the tile's title if there is none or it is too wide. The
 * measuring function is passed in, so fixed widths make the results exact.
 */
#include "KestruneRules/Minimap/MinimapTitle.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::minimap_title_tests {

// Ten points a code point: "…" is one, "é" written with a combining accent two.
double codePoints(std::string_view text) {
    double width = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) width += 10;
    return width;
}

std::optional<std::string> fit(std::string_view title, double available) {
    return MinimapTitle::fit(title, available, MinimapTitle::minChars, codePoints);
}

TEST(MinimapTitle, FitKeepsALongestPrefixWithTheEllipsisAndAShortExtension) {
    struct Case {
        const char* shows;
        std::string title;
        double available;
        std::optional<std::string> fitted;
    };
    // Besides the width, at least four characters of prefix must remain. At 80 the title ending in
    // .pdf has room for 8 code points, of which the ellipsis and the extension take 5, and a
    // prefix of 3 is too short, so there is no result. Characters are counted as a reader sees
    // them: four flags are eight code points, which with the ellipsis make 90.
    const Case cases[] = {
        {"fits whole", "Notes", 50, "Notes"},
        {"keeps .pdf after a prefix of five", "Quarterly Report.pdf", 100, "Quart\u2026.pdf"},
        {"never shortened without its extension", "Quarterly Report.pdf", 80, std::nullopt},
        {"a space after the last dot: no extension", "Notes.x y", 80, "Notes.x\u2026"},
        {"only the last dot", "archive.tar.gz", 100, "archiv\u2026.gz"},
        {"six characters after the dot: no extension", "Report.backup", 80, "Report.\u2026"},
        {"a dot with three characters before it: no extension", "Rep.pdfxx", 60, "Rep.p\u2026"},
        {"a title ending in a dot", "Versions of it.", 70, "Versio\u2026"},
        {"no prefix ends in a space", "Hello world", 60, "Hello\u2026"},
        {"four characters and the ellipsis do not fit", "Hello world", 40, std::nullopt},
        {"four characters at most, too wide", "Tiny", 30, std::nullopt},
        {"a space among the first four is passed over", "Re: budget review", 70, "Re: bu\u2026"},
        {"spaces only after the first four", "Hi all   ", 70, "Hi all\u2026"},
        {"empty", "", 100, std::nullopt},
        {"no width", "Notes", 0, std::nullopt},
        {"a width of no number", "Notes", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {"an infinite width", "Notes", std::numeric_limits<double>::infinity(), std::nullopt},
        {"combining marks stay with their letters", "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", 90,
         "e\u0301e\u0301e\u0301e\u0301\u2026"},
        {"flags are one character each", "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EE\U0001F1F9"
                                         "\U0001F1EA\U0001F1F8\U0001F1F3\U0001F1F1",
         90, "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EE\U0001F1F9\U0001F1EA\U0001F1F8\u2026"},
        {"right to left", "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", 60,
         "\u05E9\u05DC\u05D5\u05DD\u2026"},
        {"each bad byte one replacement character", "Rep\xFF\xFEort", 90, "Rep\uFFFD\uFFFDort"},
        {"a cut sequence at the end", "Report \xE2\x80", 70, "Report\u2026"},
        {"bad bytes shortened", "\xC0\xC1\xF5\xF8\xFF\xFE", 50, "\uFFFD\uFFFD\uFFFD\uFFFD\u2026"},
    };
    for (const Case& c : cases) EXPECT_EQ(fit(c.title, c.available), c.fitted) << c.shows;
}

TEST(MinimapTitle, AMeasureOfNoNumberOrBelowZeroNeverFits) {
    const auto notANumber = [](std::string_view text) {
        return text.size() > 8 ? std::numeric_limits<double>::quiet_NaN() : codePoints(text);
    };
    EXPECT_EQ(MinimapTitle::fit("Hello world", 100, 4, notANumber), "Hello\u2026");
    // A plain comparison would accept -1 as within 100 and return the whole title, so negative
    // widths have to be refused explicitly.
    const auto negative = [](std::string_view) { return -1.0; };
    EXPECT_EQ(MinimapTitle::fit("Hello world", 100, 4, negative), std::nullopt);
    const auto infinite = [](std::string_view) { return std::numeric_limits<double>::infinity(); };
    EXPECT_EQ(MinimapTitle::fit("Hello world", 100, 4, infinite), std::nullopt);
    // Long outside text is measured and cut without trouble.
    const std::string longTitle(100000, 'x');
    EXPECT_EQ(MinimapTitle::fit(longTitle, 60, 4, codePoints), "xxxxx\u2026");
}

TEST(MinimapTitle, TheDistinguishingTailIsTheShortestEndingNoOtherShares) {
    struct Case {
        const char* shows;
        std::string title;
        std::vector<std::string> among;
        std::optional<std::string> tail;
    };
    // The tail is one character longer than the longest ending shared with another title, and at
    // least four. The two budgets share " final", six characters, so seven are kept: "4 final". If
    // the title is itself the ending of another, as "main" is of "src/main", no length can tell
    // them apart.
    const Case cases[] = {
        {"widened to four, its leading space removed", "Memo one", {"Memo two"}, "\u2026one"},
        {"every ending also ends another", "main", {"src/main"}, std::nullopt},
        {"longer than the minimum where it must be", "Budget 2024 final", {"Budget 2025 final"}, "\u20264 final"},
        {"against several: the longest shared ending counts", "report.txt", {"a.txt", "my report.txt", "b"},
         std::nullopt},
        {"the whole title is kept without an ellipsis", "ab", {"cb"}, "ab"},
        {"among none", "Report", {}, "\u2026port"},
        {"empty", "", {"x"}, std::nullopt},
        {"bad bytes read alike in both", "Draft \xFF", {"Other \xFE"}, "\u2026ft \uFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinimapTitle::distinguishingTail(c.title, c.among, MinimapTitle::minChars), c.tail) << c.shows;
}

TEST(MinimapTitle, ResolveGivesTilesThatReadAlikeTheirTails) {
    using Tile = MinimapTitle::Tile;
    // Counts the measurements, to show that texts which stay as they are do not get measured
    // again.
    int calls = 0;
    const auto counted = [&](std::string_view text) {
        ++calls;
        return codePoints(text);
    };
    // Each tile holds its full title, its available width and its fitted text. Tiles 1 and 2 share
    // a fitted text and take tails 50 wide, which just fit. Tiles 6 and 7 have equal titles, so
    // neither has a tail and both are absent from the result. Tiles 3 and 4 also read alike, but
    // were not shortened and keep their text.
    const std::map<int, Tile> tiles{
        {1, {"Untitled 1", 50, "Untitl\u2026"}},   {2, {"Untitled 2", 50, "Untitl\u2026"}},
        {3, {"Mail", 50, "Mail"}},                 {4, {"Mail", 50, "Mail"}},
        {5, {"Budget review", 60, "Budget\u2026"}}, {6, {"Untitled", 60, "Unti\u2026"}},
        {7, {"Untitled", 60, "Unti\u2026"}},
    };
    EXPECT_EQ(MinimapTitle::resolve(tiles, 4, counted),
              (std::map<int, std::string>{{1, "\u2026ed 1"}, {2, "\u2026ed 2"}, {3, "Mail"}, {4, "Mail"},
                                          {5, "Budget\u2026"}}))
        << "alike titles have no tail and show none; unshortened and unique fragments stay";
    EXPECT_EQ(calls, 2) << "only the tails found are measured";

    // With 40 available the 50 wide tail of tile 2 no longer fits. Tile 1 must keep its own tail
    // all the same.
    std::map<int, Tile> narrow = tiles;
    narrow[2].available = 40;
    const auto resolved = MinimapTitle::resolve(narrow, 4, codePoints);
    EXPECT_EQ(resolved.at(1), "\u2026ed 1");
    EXPECT_FALSE(resolved.contains(2)) << "a tail too wide for its tile: no title";
}

TEST(MinimapTitle, ResolveFindsEachTailAmongAllTheOthersOfItsGroup) {
    using Tile = MinimapTitle::Tile;
    // These titles are chosen so that endings overlap in several ways: two are equal, one ends
    // differently, and "Old budget 2024 final" contains nearly the whole of the first. A width of
    // 1000 keeps the fit from affecting any result.
    const std::vector<std::string> titles{"Budget 2024 final", "Budget 2025 final", "Budget 2025 final v2",
                                          "Budget 2025 final", "Old budget 2024 final"};
    std::map<int, Tile> tiles;
    for (std::size_t i = 0; i < titles.size(); ++i)
        tiles[static_cast<int>(i)] = {titles[i], 1000, "Budg\u2026"};
    const auto resolved = MinimapTitle::resolve(tiles, 4, codePoints);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // The others are picked by position and not by text, so an equal title at another index
        // stays among them and rightly leaves this one without a tail.
        std::vector<std::string> others;
        for (std::size_t j = 0; j < titles.size(); ++j)
            if (j != i) others.push_back(titles[j]);
        const auto tail = MinimapTitle::distinguishingTail(titles[i], others, 4);
        // A tile without an entry stands for no tail, which lets the grouped result be compared
        // directly with the one worked out title by title.
        const auto at = resolved.find(static_cast<int>(i));
        EXPECT_EQ(at == resolved.end() ? std::nullopt : std::optional{at->second}, tail) << titles[i];
    }
    EXPECT_EQ(resolved.at(2), "\u2026l v2");
    EXPECT_EQ(resolved.at(4), "\u2026budget 2024 final");
    EXPECT_EQ(resolved.at(0), "Budget 2024 final") << "every shorter ending is another's: the whole title";
    EXPECT_FALSE(resolved.contains(1)) << "a title another tile has too";
}

}  // namespace kestrune::minimap_title_tests
