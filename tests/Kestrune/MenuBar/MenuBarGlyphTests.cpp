/*
 * Checks the status glyph's static drawing code without a controller or a simulated Mac. The
 * layout derives fonts and origins from a rectangle and measured letter widths, and the drawing is
 * watched through a context that records its texts. The badge square is tested in two stages:
 * first the pure step from alpha bytes to a square, then the whole measurement with bitmap makers
 * that yield nothing, a blank bitmap, or the real letter.
 */
#include "Kestrune/MenuBar/MenuBarController.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>

// The status glyph: the monogram's layout and drawing, the two shared glyph
// images, and the badge square measured from the small letter's ink.

namespace kestrune {
namespace menu_bar_glyph_tests {
namespace {

// Copies the font's run and changes just the text, so the width is measured with the same size,
// weight and design as the layout under test.
double widthOf(const TextSystem& text, const TextRun& font, const char* letter) {
    TextRun run = font;
    run.text = letter;
    return text.measure(ViewText{{run}, std::nullopt}).width;
}

TEST(StatusGlyph, LayoutFollowsTheRectanglesHeightAndTheMeasuredLetters) {
    const TextSystem text;
    struct Case {
        Rect rect;
        double capital, small, capitalY, smallY;
    };
    // The values scale with the height: 1.02 and 0.64 of it for the font sizes, -0.14 and -0.06
    // for the origins. At 16 that gives 16.32, 10.24, -2.24 and -0.96.
    for (const Case& c : {Case{{0, 0, 24, 16}, 16.32, 10.24, -2.24, -0.96}, Case{{0, 0, 24, 14}, 14.28, 8.96, -1.96, -0.84}}) {
        SCOPED_TRACE(c.rect.size.height);
        const auto layout = MenuBarController::glyphLayout(text, c.rect);
        EXPECT_NEAR(layout.capitalFont.size, c.capital, 1e-9);
        EXPECT_NEAR(layout.smallFont.size, c.small, 1e-9);
        EXPECT_EQ(layout.capitalFont.weight, FontWeight::bold);
        EXPECT_EQ(layout.capitalFont.design, TextDesign::rounded);
        EXPECT_NEAR(layout.capitalOrigin.y, c.capitalY, 1e-9);
        EXPECT_NEAR(layout.smallOrigin.y, c.smallY, 1e-9);
        // The pair centred, the small letter from 86 % of the capital's width.
        const double advance = widthOf(text, layout.capitalFont, "K") * 0.86;
        EXPECT_NEAR(layout.capitalOrigin.x, 12 - (advance + widthOf(text, layout.smallFont, "s")) / 2, 1e-9);
        EXPECT_NEAR(layout.smallOrigin.x - layout.capitalOrigin.x, advance, 1e-9);
    }
}

TEST(StatusGlyph, DrawsEitherLetterOrBothAndTheImagesAreMadeOnce) {
    const TextSystem text;
    struct Case {
        bool capital, small;
        std::vector<std::string> letters;
    };
    for (const Case& c : {Case{true, true, {"K", "s"}}, Case{true, false, {"K"}}, Case{false, true, {"s"}}}) {
        RecordingGraphicsContext context(text);
        EXPECT_TRUE(MenuBarController::drawGlyph(context, {0, 0, 24, 16}, ViewColor{0, 0, 0, 1}, c.capital, c.small));
        std::vector<std::string> drawn;
        for (const auto& entry : context.texts()) drawn.push_back(entry.text->runs.front().text);
        EXPECT_EQ(drawn, c.letters);
    }
    for (const auto* image : {&MenuBarController::glyphImage(), &MenuBarController::badgedGlyphImage()}) {
        EXPECT_EQ((*image)->size, (Size{24, 16}));
        EXPECT_TRUE((*image)->isTemplate);
        EXPECT_EQ((*image)->accessibilityDescription, "Kestrune");
    }
    EXPECT_EQ(MenuBarController::glyphImage().get(), MenuBarController::glyphImage().get()) << "shared";
    RecordingGraphicsContext badged(text);
    // Calls the image's drawing handler directly. The small letter is left out because the badge
    // takes its place.
    MenuBarController::badgedGlyphImage()->handler(badged, {0, 0, 24, 16});
    ASSERT_EQ(badged.texts().size(), 1u);
    EXPECT_EQ(badged.texts().front().text->runs.front().text, "K") << "the capital alone";
}

// Alpha bytes of a bitmap four pixels a point, rows from the top.
std::vector<std::uint8_t> inked(int width, int height, std::vector<std::pair<int, int>> pixels) {
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(width) * height, 0);
    // Alpha 1 is the faintest ink there is, so any value above zero has to count. Column 0 of row
    // 7 in a bitmap 16 wide is byte 112.
    for (const auto& [column, row] : pixels) alpha[static_cast<std::size_t>(row) * width + column] = 1;
    return alpha;
}

TEST(StatusGlyph, TheBadgeSquareIsTheSmallLettersInkElseTheFallback) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pixels;
        std::optional<Rect> square;
    };
    // The side comes from the columns alone and the bottom from the lowest row. Columns 4 to 11
    // are eight pixels, so x = 4 / 4 = 1 and the side is 8 / 4 = 2; lowest row 3 of 8 leaves four
    // rows below, so y = 1. Quarters are exact in binary, which allows a plain equality.
    const std::vector<Case> cases{
        {"one pixel at the bottom left", {{0, 7}}, Rect{0, 0, 0.25, 0.25}},
        {"a span of eight", {{4, 2}, {11, 3}}, Rect{1, 1, 2, 2}},
        {"the lowest row decides the bottom", {{8, 0}, {9, 5}}, Rect{2, 0.5, 0.5, 0.5}},
        {"no ink", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MenuBarController::inkSquare(inked(16, 8, c.pixels), 16, 8), c.square);
    }
    const TextSystem text;
    const Rect fallback{14.4, 0, 7.2, 7.2};
    // Two ways to have no ink, a bitmap that could not be made and one that is all zero, must end
    // in the same fallback.
    const auto noBitmap = [](const TextSystem&, double, double, int, int) { return std::optional<std::vector<std::uint8_t>>(); };
    const auto blank = [](const TextSystem&, double, double, int w, int h) {
        return std::optional(std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h, 0));
    };
    for (const Rect& got : {MenuBarController::measureBadgeRect(text, 24, 16, noBitmap),
                            MenuBarController::measureBadgeRect(text, 24, 16, blank)}) {
        EXPECT_NEAR(got.origin.x, fallback.origin.x, 1e-9);
        EXPECT_EQ(got.origin.y, 0);
        EXPECT_NEAR(got.size.width, fallback.size.width, 1e-9);
        EXPECT_NEAR(got.size.height, fallback.size.height, 1e-9);
    }
    // The real letter's ink lies right of centre, on the glyph's bottom half.
    const Rect measured = MenuBarController::measureBadgeRect(text, 24, 16);
    // This check is needed because the fallback would pass the four below: it spans 14.4 to 21.6,
    // is 7.2 wide and starts at 0.
    EXPECT_GT(std::abs(measured.origin.x - fallback.origin.x) + std::abs(measured.size.width - fallback.size.width), 0.1)
        << "not the fallback";
    EXPECT_GT(measured.minX(), 10);
    EXPECT_LT(measured.maxX(), 24);
    EXPECT_GT(measured.size.width, 3);
    EXPECT_LT(measured.minY(), 4);
}

}  // namespace
}  // namespace menu_bar_glyph_tests
}  // namespace kestrune
