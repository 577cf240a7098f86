// The camera of the zoomable board views: fitting, the scale range, keeping the
// board on screen, anchored zoom and revealing a rectangle.

#include "KestruneRules/Zoom/InfiniteCanvasCamera.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace infinite_canvas_camera_tests {

using namespace kestrune;
using C = InfiniteCanvasCamera;
using Camera = ZoomOverview::Camera;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

const Rect view{0, 0, 1000, 800};
// Fits at 736 / 10000 = 0.0736, far below the zoomed-out scale, so its own fit is the lower end of
// its range.
const Size big{10000, 10000};
// Fits at 936 / 2000 = 0.468.
const Size wide{2000, 1000};

TEST(InfiniteCanvasCamera, FitScale) {
    // The numbers in the tables below rest on these three constants; changing one means working
    // them out again.
    EXPECT_EQ(C::maxScale, 2);
    EXPECT_EQ(C::zoomedOutScale, 0.5);
    EXPECT_EQ(C::margin, 32);
    struct Row {
        const char* what;
        Size board;
        Rect visible;
        double fit;
    };
    // The fit is the smaller of the two ratios of room to board, never above 1, where the room is
    // the frame less 32 on both sides. For "too wide and too tall" that is min(500 / 1000, 600 /
    // 2000) = 0.3. With no room or an empty board there is no useful ratio, and the answer is 1.
    const Row rows[] = {
        {"a board of zero width", {0, 500}, view, 1},
        {"a frame just twice the margin wide", {1000, 500}, {0, 0, 64, 800}, 1},
        {"a frame narrower than that", {1000, 500}, {0, 0, 40, 800}, 1},
        {"too wide", {1000, 500}, {0, 0, 564, 1064}, 0.5},
        {"too wide and too tall", {1000, 2000}, {0, 0, 564, 664}, 0.3},
        {"wide enough, too tall", {500, 1472}, view, 0.5},
        {"fits", {500, 300}, view, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_DOUBLE_EQ(C::fitScale(row.board, row.visible), row.fit);
    }
}

TEST(InfiniteCanvasCamera, ScaleRange) {
    // The widths are picked from the 936 of room: 936 / 3120 = 0.3 and 936 / 1170 = 0.8. The range
    // starts at the smaller of the fit and 0.5, so a board that fits at 0.8 can still be zoomed
    // out to 0.5. NaN goes to that lower end.
    const Size fitsAt03{3120, 100}, fitsAt08{1170, 100};
    ASSERT_DOUBLE_EQ(C::fitScale(fitsAt03, view), 0.3);
    ASSERT_DOUBLE_EQ(C::fitScale(fitsAt08, view), 0.8);
    struct Row {
        Size board;
        double scale, clamped;
    };
    for (const Row& row : {Row{fitsAt03, 0.1, 0.3}, Row{fitsAt03, 0.4, 0.4}, Row{fitsAt03, nan, 0.3},
                           Row{fitsAt08, 0.1, 0.5}, Row{fitsAt08, 1.5, 1.5}, Row{fitsAt08, nan, 0.5},
                           Row{fitsAt08, 5, 2}}) {
        EXPECT_DOUBLE_EQ(C::clampScale(row.scale, row.board, view), row.clamped) << row.scale;
    }
}

TEST(InfiniteCanvasCamera, ClampKeepsAQuarterOfTheViewOnTheBoard) {
    struct Row {
        const char* what;
        Size board;
        Camera camera, clamped;
    };
    // The origin is the board point at the view's top left corner. The kept strip is measured in
    // view points and divided by the scale: at scale 2, 200 points of height are 100 on the board,
    // hence 1000 − 100. On the near side the limit is −(1000 − 250) = −750, and a NaN origin lands
    // there too.
    const Row rows[] = {
        // keep = min(1000 x 0.25, 2000 x 1) = 250: the board's right edge stays 250 into the view.
        {"far beyond the right edge", wide, {1, {1e6, 0}}, {1, {1750, 0}}},
        {"far beyond the left edge", wide, {1, {-1e6, 0}}, {1, {-750, 0}}},
        {"far below, zoomed in", wide, {2, {0, 1e6}}, {2, {0, 1000 - 100}}},
        {"a small board keeps its whole width", {100, 50}, {1, {1e6, -1e6}}, {1, {0, -750}}},
        {"inside, at a scale too small", wide, {0.1, {10, 20}}, {0.468, {10, 20}}},
        {"an origin that is not a number", wide, {1, {nan, nan}}, {1, {-750, -600}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto clamped = C::clamp(row.camera, row.board, view);
        EXPECT_DOUBLE_EQ(clamped.scale, row.clamped.scale);
        EXPECT_DOUBLE_EQ(clamped.origin.x, row.clamped.origin.x);
        EXPECT_DOUBLE_EQ(clamped.origin.y, row.clamped.origin.y);
    }
}

TEST(InfiniteCanvasCamera, ZoomStopsAtTheLargestScaleAboutThePointer) {
    const Camera camera{1.5, {1000, 1000}};
    const Point pointer{400, 300};
    const auto zoomed = C::zoom(camera, pointer, 10, big, view);
    EXPECT_EQ(zoomed.scale, 2);
    // The board point under the pointer has to be the same before and after, so the origin must be
    // worked out from the clamped scale, not from the one asked for.
    const Point before = camera.boardPoint(pointer, view), after = zoomed.boardPoint(pointer, view);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    // Zooming out past the range stops at its floor.
    EXPECT_EQ(C::zoom(camera, pointer, 0.001, big, view).scale, C::fitScale(big, view));
}

TEST(InfiniteCanvasCamera, CenteredFitAndPan) {
    // The origin comes from scale 3; the scale is then clamped to 2.
    const auto centered = C::centered({2000, 3000, 400, 200}, 3, big, view);
    EXPECT_EQ(centered.scale, 2);
    EXPECT_DOUBLE_EQ(centered.origin.x, 2200 - 500.0 / 3);
    EXPECT_DOUBLE_EQ(centered.origin.y, 3100 - 400.0 / 3);

    const auto fit = C::fit(wide, view);
    EXPECT_DOUBLE_EQ(fit.scale, 0.468);
    const Point middle = fit.draw(Point{1000, 500}, view);
    EXPECT_NEAR(middle.x, 500, 1e-9);
    EXPECT_NEAR(middle.y, 400, 1e-9);

    // The origin moves against the drag, so the board follows the pointer: 100 − 50 = 50 and 100 +
    // 20 = 120. A NaN distance moves nothing.
    EXPECT_EQ(C::pan({1, {100, 100}}, {50, -20}, wide, view), (Camera{1, {50, 120}}));
    EXPECT_EQ(C::pan({1, {100, 100}}, {-1e9, 0}, wide, view), (Camera{1, {1750, 100}}));
    EXPECT_EQ(C::pan({1, {100, 100}}, {nan, 0}, wide, view), (Camera{1, {100, 100}}));
}

TEST(InfiniteCanvasCamera, RevealPansOnlyAsFarAsNeeded) {
    struct Row {
        const char* what;
        Rect rect;
        Camera camera, revealed;
    };
    // The target frame is the view less its margin, 32 to 968 across. A rectangle at 510 seen from
    // origin 500 is drawn at 10, so the origin drops to 510 − 32 = 478. One that ends at 1200
    // needs 1200 − 968 = 232. An axis too long for the frame is centred instead: 1500 − 400 =
    // 1100.
    const Row rows[] = {
        {"already inside the inset frame", {100, 100, 200, 200}, {1, {0, 0}}, {1, {0, 0}}},
        {"past the inset's left edge", {510, 100, 200, 200}, {1, {500, 0}}, {1, {478, 0}}},
        {"past the right edge, and taller than the inset: centred vertically", {1000, 500, 200, 2000},
         {1, {0, 0}}, {1, {232, 1100}}},
        {"at a scale out of range: revealed at that scale, clamped after", {100, 100, 200, 200}, {5, {0, 0}},
         {2, {100, 120}}},
        {"no rectangle", Rect::null(), {1, {-1e6, 0}}, {1, {-750, 0}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(C::reveal(row.rect, row.camera, big, view), row.revealed);
    }
    // A frame with no room inside its margin centres the rectangle on it.
    const Rect tiny{0, 0, 50, 50};
    const auto revealed = C::reveal({300, 300, 10, 10}, {1, {0, 0}}, big, tiny);
    // The frame is 50 wide and the margins alone take 64, so the 10-point rectangle is centred and
    // starts at 25 − 5 = 20.
    EXPECT_EQ(revealed.draw(Rect{300, 300, 10, 10}, tiny), (Rect{20, 20, 10, 10}));
}

}  // namespace infinite_canvas_camera_tests
