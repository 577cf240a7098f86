/*
 * Checks how strips and a column of boxes are scaled to a given space, comparing widths, heights,
 * row counts and frames with numbers worked out by hand. Natural extents go through boxWidths or
 * boxHeights, the resulting widths go to rowCount, and sizeThatFits and place have to agree with
 * both. Later tests feed in absent, zero, negative, NaN and infinite values, and the last one
 * draws two strips and compares them with a stored picture. The configurations below are shared
 * constants, so a changed number there moves expected values in nearly all the tests.
 */
#include "Kestrune/SwitcherView/ToScaleLayouts.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// Serves both as a scale cap that never takes effect and as an unusable width or extent in the
// edge cases.
constexpr double toScaleInfinity = std::numeric_limits<double>::infinity();
constexpr double hostileNaN = std::numeric_limits<double>::quiet_NaN();

// The desktop block's three configurations.
const ToScaleStrip canvasStrip{.gap = 8, .rowGap = 8, .boxHeight = 96, .minBox = 96, .maxScale = 0.16};
// With an infinite maxScale the boxes may grow until the row is full, unlike the canvas strip,
// which stops at 0.16 and can leave room at the end.
const ToScaleStrip cardStrip{.gap = 8, .rowGap = 8, .boxHeight = 56, .minBox = 96, .maxScale = toScaleInfinity};
// maxTotal counts the gaps too: three boxes share 240 - 2 × 8 = 224.
const ToScaleColumn verticalColumn{.gap = 8, .maxTotal = 240, .minBox = 36};

// The height of 600 is filler, because a strip scales by width and takes its box height from its
// own configuration.
std::vector<PxSize> ofWidths(const std::vector<double>& widths) {
    std::vector<PxSize> children;
    for (const double width : widths) children.push_back({width, 600});
    return children;
}

// The mirror of ofWidths for the column: 800 is filler, since the column gives its boxes the width
// of its bounds.
std::vector<PxSize> ofHeights(const std::vector<double>& heights) {
    std::vector<PxSize> children;
    for (const double height : heights) children.push_back({800, height});
    return children;
}

// The size check has to be an ASSERT, since the loop indexes both vectors by the length of the
// first. It leaves this helper only, so the calling test goes on. The tolerance absorbs rounding
// from the scale factor's division.
void expectExtents(const std::vector<double>& got, const std::vector<double>& expected, const std::string& what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9) << what << " box " << i;
}

// Each case checks one configuration three ways: the box widths, the rows they fill and the
// measured size. In the last case a row of four takes 4 × 96 + 3 × 8 = 408, so ten boxes need
// three rows, and the height is 3 × 56 + 2 × 8 = 184.
TEST(ToScaleLayouts, TheWorkedExamples) {
    struct Case {
        const char* what;
        ToScaleStrip strip;
        double width;
        std::vector<double> natural;
        std::vector<double> boxes;
        std::int64_t rows;
        Size size;
    };
    const std::vector<Case> cases{
        // 592 for the boxes; 592/2400 capped at 0.16.
        {"canvas 1600 and 800 in 600", canvasStrip, 600, {1600, 800}, {256, 128}, 1, {600, 96}},
        // The first pass clamps 82 < 96; the second scales by (492 - 96)/1000; the row is exactly full.
        {"card 1000 and 200 in 500", cardStrip, 500, {1000, 200}, {396, 96}, 1, {500, 56}},
        // Every box clamped; the fifth of a row would reach 512 > 500.5.
        {"card ten of 1200 in 500", cardStrip, 500, std::vector<double>(10, 1200), std::vector<double>(10, 96), 3,
         {500, 184}},
    };
    for (const Case& c : cases) {
        const auto boxes = ToScaleStrip::boxWidths(c.strip, c.natural, c.width);
        expectExtents(boxes, c.boxes, c.what);
        // The row count is taken from the boxes just computed, not from the natural widths, so
        // wrapping is judged after scaling and clamping.
        EXPECT_EQ(ToScaleStrip::rowCount(c.strip, boxes, c.width), c.rows) << c.what;
        EXPECT_EQ(c.strip.sizeThatFits(c.width, ofWidths(c.natural)), c.size) << c.what;
    }

    // The tall box takes what the two clamped ones leave of 224: 152.
    expectExtents(ToScaleColumn::boxHeights(verticalColumn, std::vector<double>{2000, 100, 100}), {152, 36, 36},
                  "column");
    // The boxes and gaps add up to the full total: 152 + 36 + 36 + 2 × 8 = 240.
    EXPECT_EQ(verticalColumn.sizeThatFits(320, ofHeights({2000, 100, 100})), (Size{320, 240}));
}

// An unusable width and an empty list of children both have to end in a zero size and no frames,
// so that no division by a zero sum or a NaN reaches a frame.
TEST(ToScaleLayouts, NothingToLayOutMeasuresZeroAndPlacesNothing) {
    const auto two = ofWidths({1000, 200});
    // An absent width and an infinite one are treated like zero here: the strip has no natural
    // width to offer when nothing bounds it.
    for (const std::optional<double> width : {std::optional<double>{}, std::optional<double>{0.0},
                                              std::optional<double>{-5.0}, std::optional<double>{hostileNaN},
                                              std::optional<double>{toScaleInfinity}})
        EXPECT_EQ(cardStrip.sizeThatFits(width, two), (Size{0, 0})) << (width ? *width : -1);
    EXPECT_EQ(cardStrip.sizeThatFits(500, {}), (Size{0, 0}));
    // The height of 300 does not help: a strip without a usable width places nothing.
    EXPECT_TRUE(cardStrip.place({10, 10, 0, 300}, two).empty());
    EXPECT_TRUE(cardStrip.place({10, 10, hostileNaN, 300}, two).empty());
    EXPECT_TRUE(cardStrip.place({10, 10, 500, 300}, {}).empty());
    EXPECT_TRUE(ToScaleStrip::boxWidths(cardStrip, {}, 500).empty());
    // Without boxes the row count is still 1, so a caller cannot tell an empty strip from its
    // rows; the zero size above is what tells it.
    EXPECT_EQ(ToScaleStrip::rowCount(cardStrip, {}, 500), 1);

    EXPECT_EQ(verticalColumn.sizeThatFits(320, {}), (Size{0, 0}));
    EXPECT_TRUE(verticalColumn.place({0, 0, 320, 240}, {}).empty());
    EXPECT_EQ(verticalColumn.sizeThatFits(std::nullopt, ofHeights({100})).width, 0) << "an absent width counts as 0";
    EXPECT_EQ(verticalColumn.sizeThatFits(hostileNaN, ofHeights({100})).width, 0);
}

// A missing extent is replaced on the axis the layout scales by, and one missing on the other axis
// changes nothing. That is why the 1600 wide child without a height matches one that has 600.
TEST(ToScaleLayouts, AChildWithoutLayoutValuesCountsAs800By600) {
    // The canvas strip's cap applies: 800 × 0.16 = 128.
    const std::vector<PxSize> unset{PxSize{}, PxSize{1600, std::nullopt}};
    EXPECT_EQ(canvasStrip.place({0, 0, 600, 96}, unset), canvasStrip.place({0, 0, 600, 96}, ofWidths({800, 1600})));
    const std::vector<PxSize> noHeight{PxSize{}, PxSize{std::nullopt, 100}};
    EXPECT_EQ(verticalColumn.place({0, 0, 320, 240}, noHeight),
              verticalColumn.place({0, 0, 320, 240}, ofHeights({600, 100})));

    // A child past the sizes given is one without values.
    TextSystem text;
    std::vector<ViewNode> children(2);
    children[0].kind = children[1].kind = ViewNode::Kind::box;
    // Two children but one size: the second falls back to 800 and becomes 128 wide. Placed at x =
    // 20, the first box ends at 276, and the gap of 8 puts the second at 284.
    const ViewNode stack = canvasStrip.arranged(600, children, ofWidths({1600}));
    EXPECT_EQ(*stack.fixedWidth, 600);
    EXPECT_EQ(*stack.fixedHeight, 96);
    const PlacedNode placed = ViewLayout::place(stack, {20, 30, 600, 96}, text);
    ASSERT_EQ(placed.children.size(), 2u);
    EXPECT_EQ(placed.children[0].frame, (Rect{20, 30, 256, 96}));
    EXPECT_EQ(placed.children[1].frame, (Rect{284, 30, 128, 96}));
}

// The bounds have zero height in these cases, which shows that placing goes by origin and width
// alone and that rows run on below the bounds. In the first case the columns are 96 + 8 = 104
// apart and the rows 56 + 8 = 64 apart, counted from the origin (5, 7).
TEST(ToScaleLayouts, RowsWrapAsMeasuredAndMinimumsBeyondTheSpaceTakeFactorZero) {
    struct Case {
        const char* what;
        ToScaleStrip strip;
        Rect bounds;
        std::vector<double> natural;
        std::vector<Rect> frames;
    };
    const std::vector<Case> cases{
        {"ten of 1200 in 500, four a row",
         cardStrip,
         {5, 7, 500, 0},
         std::vector<double>(10, 1200),
         {{5, 7, 96, 56}, {109, 7, 96, 56}, {213, 7, 96, 56}, {317, 7, 96, 56}, {5, 71, 96, 56}, {109, 71, 96, 56},
          {213, 71, 96, 56}, {317, 71, 96, 56}, {5, 135, 96, 56}, {109, 135, 96, 56}}},
        // The first pass clamps the two small ones, the second leaves the wide one
        // nothing (134 - 192 < 0): factor 0, every box the minimum, one a row.
        {"minimums beyond the space",
         cardStrip,
         {0, 0, 150, 0},
         {100, 100, 3000},
         {{0, 0, 96, 56}, {0, 64, 96, 56}, {0, 128, 96, 56}}},
        // A minimum wider than the row: each box starts its row and overflows it.
        {"boxes wider than the row",
         ToScaleStrip{.gap = 8, .rowGap = 4, .boxHeight = 20, .minBox = 120, .maxScale = toScaleInfinity},
         {0, 0, 100, 0},
         {500, 50},
         {{0, 0, 120, 20}, {0, 24, 120, 20}}},
    };
    for (const Case& c : cases) {
        const auto children = ofWidths(c.natural);
        const auto frames = c.strip.place(c.bounds, children);
        EXPECT_EQ(frames, c.frames) << c.what;
        // Guards the call to back() below, which needs at least one frame.
        ASSERT_FALSE(frames.empty()) << c.what;
        // The placed rows end where the measured height does.
        EXPECT_EQ(frames.back().maxY() - c.bounds.minY(), c.strip.sizeThatFits(c.bounds.size.width, children).height)
            << c.what;
        EXPECT_EQ(c.strip.place(c.bounds, children), frames) << c.what << ": placed again, the same frames";
    }
}

// The bounds are 50 high, yet the frames run from 20 to 260, the column's own 240. Only the origin
// and the width of the bounds count: the second box starts at 20 + 152 + 8 = 180 and the third at
// 180 + 36 + 8 = 224.
TEST(ToScaleLayouts, TheColumnPlacesByItsTotalNotTheBounds) {
    EXPECT_EQ(verticalColumn.place({10, 20, 300, 50}, ofHeights({2000, 100, 100})),
              (std::vector<Rect>{{10, 20, 300, 152}, {10, 180, 300, 36}, {10, 224, 300, 36}}));
}

// Extents may be anything an application reports, so one bad value must not spread through the
// shared sum into the other boxes. Here the seven boxes have 500 - 6 × 8 = 452 to share while six
// minimums of 96 already need 576, so even the box of 1e12 ends at the minimum.
TEST(ToScaleLayouts, SizesFromApplicationsGiveFiniteBoxesNoSmallerThanTheMinimum) {
    // An extent that is not finite and positive counts as 1, the block's floor.
    const std::vector<double> hostile{0, -5, hostileNaN, toScaleInfinity, -toScaleInfinity, 1e12, 800};
    for (const ToScaleStrip& strip : {cardStrip, canvasStrip}) {
        const auto boxes = ToScaleStrip::boxWidths(strip, hostile, 500);
        ASSERT_EQ(boxes.size(), hostile.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(std::isfinite(boxes[i])) << i;
            EXPECT_GE(boxes[i], strip.minBox) << i;
        }
        const auto floored = ToScaleStrip::boxWidths(strip, std::vector<double>{1, 1, 1, 1, 1, 1e12, 800}, 500);
        // Exact equality is meant: the bad values are replaced before any arithmetic, so both
        // lists go through the same calculation. A NaN in either list would fail here, as NaN
        // never equals itself.
        EXPECT_EQ(boxes, floored);
        for (const Rect& frame : strip.place({0, 0, 500, 0}, ofWidths(hostile)))
            EXPECT_TRUE(std::isfinite(frame.minX()) && std::isfinite(frame.minY()) && std::isfinite(frame.width()));
    }
    const auto heights = ToScaleColumn::boxHeights(verticalColumn, hostile);
    for (const double height : heights) {
        EXPECT_TRUE(std::isfinite(height));
        EXPECT_GE(height, verticalColumn.minBox);
    }
    EXPECT_EQ(heights, ToScaleColumn::boxHeights(verticalColumn, std::vector<double>{1, 1, 1, 1, 1, 1e12, 800}));
}

// The box has no size of its own, so its drawn size comes from the strip. Fill and stroke are both
// translucent, which makes them depend on the backdrop behind them.
ViewNode outlinedBox() {
    ViewNode box;
    box.kind = ViewNode::Kind::box;
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = 8;
    shape.continuousCorners = true;
    shape.fill = ViewColor{1, 1, 1, 0.10};
    shape.stroke = ViewColor{1, 1, 1, 0.82};
    shape.strokeWidth = 1;
    box.backgrounds = {shape};
    return box;
}

// Draws a strip that wraps into three rows above one that fills a single row, so wrapping,
// clamping and the exactly full row are all in one picture.
TEST(ToScaleLayoutsPicture, TheCardStripOfTenWindowsAndOfAWideAndANarrowOne) {
    TextSystem text;
    const auto strip = [](const std::vector<double>& widths) {
        // One outlined box is copied for each width, which keeps the number of children and the
        // number of sizes equal.
        return cardStrip.arranged(500, std::vector<ViewNode>(widths.size(), outlinedBox()), ofWidths(widths));
    };
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    column.alignment = ViewNode::Alignment::topLeading;
    column.spacing = 16;
    column.padding = {10, 10, 10, 10};
    ViewShape backdrop;
    backdrop.kind = ShapeKind::roundedRect;
    backdrop.fill = ViewColor{0.118, 0.118, 0.138, 1};
    column.backgrounds = {backdrop};
    column.children = {strip(std::vector<double>(10, 1200)), strip({1000, 200})};
    const PlacedNode placed = ViewLayout::layout(column, std::nullopt, text);
    // Width 500 + 2 × 10 = 520. Height 184 for the three rows, 16 spacing, 56 for the single row
    // and 2 × 10 padding = 276. A wrong layout stops here, before the picture is compared.
    ASSERT_EQ(placed.frame.size, (Size{520, 276}));
    ViewSurface surface(placed.frame.size, 2);
    ViewRenderer::render(surface, placed, text);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/SwitcherView/golden" /
                                  "to-scale-strip@2x.png");
}

}  // namespace
}  // namespace kestrune
