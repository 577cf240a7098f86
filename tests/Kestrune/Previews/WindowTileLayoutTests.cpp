// The window tile's layout arithmetic: which layout a size takes and the
// row's widths, paddings and fonts.

#include "Kestrune/Previews/WindowTileLayout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kestrune {
namespace {

using TileKind = WindowTileLayout::Kind;

// With these minimums a width below 20 shows nothing, 20 up to 70 the icon alone, and 70 or more a
// row, unless a fitted title or top alignment decides otherwise. Fields not set here keep their
// defaults.
WindowTileLayout::Input tileInput(double w, double h) {
    WindowTileLayout::Input input;
    input.width = w;
    input.height = h;
    input.minIconW = 20;
    input.minIconTextW = 70;
    return input;
}

TEST(WindowTileLayout, TheSizeChoosesTheLayout) {
    struct Case {
        const char* name;
        WindowTileLayout::Input input;
        TileKind kind;
    };
    // These inputs are copies that differ in one field where they can, so each shows which
    // condition turns the result. A tile that uses fitted titles but was given none falls back to
    // the icon even at 400 wide, and one that was given a title is a row even at 30.
    auto fitted = tileInput(400, 40);
    fitted.usesFittedTitle = true;
    auto fittedWithTitle = fitted;
    fittedWithTitle.hasFittedTitle = true;
    auto tall = tileInput(120, 60);
    tall.topAligned = true;
    // The tall layout needs enough height and a small enough width together: 47 high or 140 wide
    // is each enough to fall back to a row.
    auto tallTooShort = tall;
    tallTooShort.height = 47;
    auto tallTooWide = tall;
    tallTooWide.width = 140;
    auto fittedNarrow = tileInput(30, 40);
    fittedNarrow.usesFittedTitle = true;
    fittedNarrow.hasFittedTitle = true;
    const Case cases[] = {
        {"below minIconW", tileInput(19, 40), TileKind::nothing},
        {"between the minimums", tileInput(50, 40), TileKind::iconAlone},
        {"wide enough for text", tileInput(70, 40), TileKind::row},
        {"fitted title missing", fitted, TileKind::iconAlone},
        {"fitted title given", fittedWithTitle, TileKind::row},
        {"a fitted title ignores minIconTextW", fittedNarrow, TileKind::row},
        {"top aligned, narrow and tall", tall, TileKind::tall},
        {"not tall enough", tallTooShort, TileKind::row},
        {"not narrow enough", tallTooWide, TileKind::row},
        {"not a number", tileInput(std::nan(""), 40), TileKind::nothing},
    };
    // The last case matters because comparisons with NaN are false: a test for being under the
    // minimum would let it through, so the layout has to end at nothing some other way.
    for (const Case& c : cases) EXPECT_EQ(WindowTileLayout::make(c.input).kind, c.kind) << c.name;

    // The icon alone shrinks with a tile lower than it.
    const auto low = WindowTileLayout::make(tileInput(50, 9));
    EXPECT_EQ(low.kind, TileKind::iconAlone);
    // The icon is 18 high at full scale, so a tile 9 high gives 9 / 18 = 0.5.
    EXPECT_DOUBLE_EQ(low.iconScale, 0.5);
    EXPECT_DOUBLE_EQ(low.iconFrameHeight, 9);
}

TEST(WindowTileLayout, RowsWithoutALabel) {
    const auto roomy = WindowTileLayout::make(tileInput(300, 40));
    EXPECT_EQ(roomy.kind, TileKind::row);
    EXPECT_TRUE(roomy.roomy);
    EXPECT_DOUBLE_EQ(roomy.rowVerticalPadding, 4);
    EXPECT_DOUBLE_EQ(roomy.titleFontSize, 13);
    EXPECT_FALSE(roomy.truncatesMiddle);

    const auto line = WindowTileLayout::make(tileInput(200, 24));
    EXPECT_FALSE(line.roomy);
    EXPECT_DOUBLE_EQ(line.rowVerticalPadding, 3);
    EXPECT_DOUBLE_EQ(line.titleFontSize, 13);
    // The title's font drops from 13 to 11 when the row is only 16 high.
    EXPECT_DOUBLE_EQ(WindowTileLayout::make(tileInput(200, 16)).titleFontSize, 11);
    EXPECT_DOUBLE_EQ(WindowTileLayout::make(tileInput(200, 100)).rowVerticalPadding, 6) << "at most 6";

    // The cut moves from the end to the middle just below a width of 140.
    EXPECT_TRUE(WindowTileLayout::make(tileInput(139, 30)).truncatesMiddle);
    EXPECT_FALSE(WindowTileLayout::make(tileInput(140, 30)).truncatesMiddle);
}

TEST(WindowTileLayout, TheKeycapTakesWhatTheLabelNeedsWithinWhatTheTitleLeaves) {
    // The height stays at 40, so the tile's width, the label's width and the minimized flag are
    // all that vary.
    auto labelled = [](double w, double m, bool minimized = false) {
        auto input = tileInput(w, 40);
        input.hasLabel = true;
        input.labelWidth = m;
        input.minimized = minimized;
        return WindowTileLayout::make(input);
    };
    // W 260: inner 240, room 240 − 16 − 2 − 32 = 190, capped at 0.44 × 240 = 105.6.
    for (const double m : {5.0, 15.0, 60.0, 93.6, 200.0}) {
        const auto l = labelled(260, m);
        EXPECT_FALSE(l.narrow);
        EXPECT_DOUBLE_EQ(l.inner, 240);
        // The keycap is the label plus 12, at least 28 and at most the cap. Labels of 5 and 15
        // both give 28, 60 gives 72, 93.6 just reaches 105.6, and 200 is held there.
        EXPECT_DOUBLE_EQ(l.keycapWidth, std::min(std::max(m + 12, 28.0), 105.6)) << m;
        EXPECT_DOUBLE_EQ(l.contentWidth, 260 - l.keycapWidth - 18) << m;
        // A label wider than the keycap's inside is scaled down to fit: for 200 the inside is
        // 93.6, so the font is 24 × 93.6 / 200 = 11.232.
        EXPECT_DOUBLE_EQ(l.keycapFontSize, 24 * std::min(1.0, (l.keycapWidth - 12) / m)) << m;
        // Compares two truths, so the font must shrink exactly when the label does not fit, and
        // not otherwise.
        EXPECT_EQ(l.keycapFontSize < 24, l.keycapWidth - 12 < m) << m;
    }

    // Narrow: smaller paddings, and the room can vanish.
    const auto narrow = labelled(60, 15);
    EXPECT_TRUE(narrow.narrow);
    EXPECT_DOUBLE_EQ(narrow.inner, 52);
    // The minimum of 28 gives way when the row has less room than that, so the title's share is
    // kept before the keycap's.
    EXPECT_DOUBLE_EQ(narrow.keycapWidth, 6) << "room 52 − 4 − 2 − 40, under 0.44 × 52";
    // Inner is 40 − 8 = 32, and 32 − 4 − 2 − 40 = −14 is raised to 0, so the width never turns
    // negative here.
    EXPECT_DOUBLE_EQ(labelled(40, 15).keycapWidth, 0) << "no room at all";

    // The icon leaves the row when the title would be under R: K − 2P − 18 − S (− S − 9 minimized).
    // W 110: LW 28, K 76; 40 ≤ 76 − 8 − 18 − 2 = 48, but not ≤ 37 minimized.
    EXPECT_TRUE(labelled(260, 15).rowShowsIcon);
    EXPECT_TRUE(labelled(110, 15).rowShowsIcon);
    EXPECT_FALSE(labelled(110, 15, true).rowShowsIcon);
}

}  // namespace
}  // namespace kestrune
