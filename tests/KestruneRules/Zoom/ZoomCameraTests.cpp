// The overview camera: anchored zoom, the glide into the centred board, keeping
// the board on screen, the spring and the wheel.

#include "KestruneRules/Zoom/ZoomOverview.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zoom_camera_tests {

using namespace kestrune;
using Z = ZoomOverview;

// Follows the overview camera through one gesture and checks each origin against hand-worked
// numbers. An anchor records what lies under the pointer, and a camera for a new scale is then
// derived from that anchor and the board, not from the previous camera. Near the fit scale this
// held camera blends into the centred one. Clamping, easing, interpolation and the wheel step are
// tested as separate pure functions, so a caller combines them as it needs.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Its origin is zero, so at home screen and board coordinates are the same numbers. The margin of
// 40 leaves 1000 x 920 for fitting.
const Rect visible{0, 0, 1080, 1000};

Z::Board makeBoard(std::vector<Z::Item> items) {
    auto b = Z::Board::init(std::move(items), 8, visible, Z::margin);
    EXPECT_TRUE(b.has_value());
    return *b;
}

// Fits at 0.5. Window 3 overlaps 1 and 2; window 4 is a stacked window over 1
// whose lower part is hidden by its viewport at unfold 0.
Z::Board overlapping() {
    // Scrolled by 200, window 4 spans -200 to 400 while the viewport shows 0 to 300. Unfolded it
    // takes its whole 600 points, which makes the board 2000 x 600.
    const Z::Column column{{0, 0, 300, 300}, 200, 600, StackID("s")};
    return makeBoard({{1, LaneID("a"), {0, 0, 1000, 400}, std::nullopt, 0},
                      {2, LaneID("a"), {1000, 0, 1000, 400}, std::nullopt, 0},
                      {3, LaneID("a"), {800, 100, 400, 200}, std::nullopt, 0},
                      {4, LaneID("a"), {0, -200, 300, 600}, column, 0}});
}

// Well inside the frame, so its fit scale is 1 and it has no range of scales to blend over.
Z::Board fitting() { return makeBoard({{1, LaneID("a"), {0, 0, 200, 100}, std::nullopt, 0}}); }

const Z::Camera home{1, {0, 0}};

TEST(ZoomCamera, PanMovesWithThePointerAndDoesNotClamp) {
    // A pointer delta is in screen points and the origin in board points, hence the division by
    // the scale: 100 - 10 / 0.5 = 80 and 100 + 20 / 0.5 = 140. The origin moves against the
    // pointer so that the board moves with it.
    EXPECT_EQ(Z::pan({0.5, {100, 100}}, {10, -20}), (Z::Camera{0.5, {80, 140}}));
    EXPECT_EQ(Z::pan({0.5, {100, 100}}, {1e7, 0}), (Z::Camera{0.5, {100 - 2e7, 100}}));
    // A delta that is not a number moves nothing.
    EXPECT_EQ(Z::pan({0.5, {100, 100}}, {nan, inf}), (Z::Camera{0.5, {100, 100}}));
}

TEST(ZoomCamera, AnchorTakesTheTopmostShownWindow) {
    const auto board = overlapping();
    ASSERT_DOUBLE_EQ(board.fitScale(), 0.5);
    struct Row {
        const char* what;
        Point at;
        Z::Anchor anchor;
    };
    // An anchor holds the window, the offset into it and the screen point. The offset counts from
    // the full frame, not from the shown part: over window 4 it is 150 - (-200) = 350. At y 350
    // the frame is still there but its shown part has ended, so window 1 answers.
    const Row rows[] = {
        {"over two windows: the later", {900, 150}, {3u, {100, 50}, {900, 150}}},
        {"over the stacked window's shown part", {100, 150}, {4u, {100, 350}, {100, 150}}},
        {"under the stack's viewport: the window below", {100, 350}, {1u, {100, 350}, {100, 350}}},
        {"empty board: the board point", {1500, 700}, {std::nullopt, {1500, 700}, {1500, 700}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Z::anchor(row.at, home, board, visible), row.anchor);
    }
}

TEST(ZoomCamera, HoldingKeepsTheAnchorUnderThePointerUntilTheBlend) {
    const auto board = overlapping();
    for (const Point at : {Point{900, 150}, Point{100, 150}, Point{100, 350}, Point{1500, 700}}) {
        // Taken once at the start and reused for each scale, so rounding cannot add up over a long
        // zoom and drag the window away from the pointer.
        const auto anchor = Z::anchor(at, home, board, visible);
        // Down to unfold 0.75 (scale 0.625), windows slide and stacks open under the pointer.
        for (double scale : {1.0, 0.9, 0.8, 0.7, 0.625}) {
            SCOPED_TRACE(toString(at) + " at " + std::to_string(scale));
            const auto camera = Z::camera(anchor, scale, board, visible);
            EXPECT_EQ(camera.scale, scale);
            if (anchor.window) {
                // The window has its own motion as the board unfolds, so the camera must be solved
                // from where it is at this scale. Holding a fixed board point would let window 4
                // slip away while its stack scrolls back.
                EXPECT_TRUE(Z::stillUnder(anchor, at, camera, board, visible));
            } else {
                const Point held = camera.draw(anchor.offset, visible);
                EXPECT_NEAR(held.x, at.x, 1e-9);
                EXPECT_NEAR(held.y, at.y, 1e-9);
            }
            // One call from the home camera must equal taking the anchor and deriving the camera,
            // or the two ways of zooming would drift apart.
            EXPECT_EQ(Z::zoom(home, at, scale, board, visible), camera);
        }
    }
    // A window that has left the board: its offset is a board point.
    EXPECT_EQ(Z::camera({999u, {50, 60}, {200, 300}}, 0.8, board, visible), (Z::Camera{0.8, {-200, -315}}));
}

TEST(ZoomCamera, ZoomingOutGlidesIntoTheCentredBoard) {
    const auto board = overlapping();
    const Z::Anchor anchor{std::nullopt, {1500, 700}, {600, 500}};
    struct Row {
        double scale;  // unfold 0.75, 0.875, 1
        double weight;
    };
    // The blend covers the last quarter of the unfold. At 0.5625 the unfold is 0.875 and the
    // weight is 0.5: held x is 1500 - 600 / 0.5625 = 433.3, centred x is 1000 - 540 / 0.5625 = 40,
    // and the camera sits between them at 236.7.
    for (const Row& row : {Row{0.625, 0}, Row{0.5625, 0.5}, Row{0.5, 1}}) {
        SCOPED_TRACE(row.scale);
        const double u = board.unfold(row.scale);
        const Rect b = board.bounds(u);
        const Point held{1500 - 600 / row.scale, 700 - 500 / row.scale};
        const Point fit{b.midX() - visible.midX() / row.scale, b.midY() - visible.midY() / row.scale};
        const auto camera = Z::camera(anchor, row.scale, board, visible);
        EXPECT_NEAR(camera.origin.x, held.x + row.weight * (fit.x - held.x), 1e-9);
        EXPECT_NEAR(camera.origin.y, held.y + row.weight * (fit.y - held.y), 1e-9);
    }
    // Compared exactly: at the end of the zoom the camera must be the fit camera itself, or the
    // board would jump when one replaces the other.
    EXPECT_EQ(Z::camera(anchor, 0.5, board, visible), Z::fitCamera(board, visible));
    // A board that fits is always unfolded, but never blends.
    EXPECT_EQ(Z::camera(anchor, 0.3, fitting(), visible), (Z::Camera{1, {900, 200}}));
}

TEST(ZoomCamera, ClampKeepsPartOfTheBoardOnScreen) {
    const auto wide = overlapping();  // 2000 x 600 unfolded, fit 0.5
    const auto small = fitting();     // 200 x 100 at scale 1
    struct Row {
        const char* what;
        const Z::Board* board;
        Z::Camera camera;
        Z::Camera clamped;
    };
    // Limits are worked out on screen and divided by the scale. The first row wants the board's
    // left edge at 1080 - 270 = 810, so the origin is -810 / 0.5 = -1620. The small board keeps
    // its full 200 points, which gives -(1080 - 200) = -880. Scale is settled first, since the
    // limits depend on it.
    const Row rows[] = {
        // keep = min(2000 x 0.5, 1080 x 0.25) = 270 at the right edge: the board starts at 810.
        {"far left of a wide board", &wide, {0.5, {-1e6, 0}}, {0.5, {-1620, 0}}},
        {"far right of a wide board", &wide, {0.5, {1e6, 0}}, {0.5, {2000 - 540, 0}}},
        {"far below, with a NaN scale", &wide, {nan, {0, -1e6}}, {0.5, {0, -(1000 - 250) / 0.5}}},
        // A board narrower than a quarter of the frame keeps only its own width.
        {"far left of a small board", &small, {1, {-1e6, 0}}, {1, {-880, 0}}},
        {"far right of a small board", &small, {1, {1e6, 0}}, {1, {0, 0}}},
        {"inside: unchanged", &wide, {0.7, {100, 50}}, {0.7, {100, 50}}},
        {"above scale 1", &wide, {3, {100, 50}}, {1, {100, 50}}},
        {"an origin that is not a number", &small, {1, {nan, -inf}}, {1, {-880, -900}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Z::clamp(row.camera, *row.board, visible), row.clamped);
    }
    // Nothing shows at scale 1 on a board of one thin stack: nothing to keep on screen.
    const Z::Column thin{{0, 0, 400, 0.5}, 0, 3000, StackID("thin")};
    // The thin column has 3000 points of content, so init accepts the board for its unfolded
    // height, although at scale 1 just half a point of it is open.
    const auto hidden = makeBoard({{1, LaneID("a"), {0, 0, 400, 3000}, thin, 0}});
    EXPECT_EQ(Z::clamp({1, {-1e6, 5}}, hidden, visible), (Z::Camera{1, {-1e6, 5}}));
}

TEST(ZoomCamera, EaseIsACriticallyDampedSpring) {
    const double e = 1 / (1 + 1 + 0.48 + 0.235);  // k = 1: smooth time 1, a step of 0.5
    struct Row {
        const char* what;
        double value, velocity, target, dt, smoothTime;
        Z::Eased eased;
    };
    // The landing rows separate reaching the target from passing it. From 0 at speed 4 the step
    // ends on 1 and keeps a speed of (4 - 2) x e; from 2 at speed -4 it also ends on 1, but the
    // speed is cleared. Steps of zero, below zero or NaN return the state unchanged, and an
    // endless one must arrive and not yield NaN.
    const Row rows[] = {
        {"no time passes", 0.3, 2, 1, 0, 0.2, {0.3, 2}},
        {"a negative step", 0.3, 2, 1, -1, 0.2, {0.3, 2}},
        {"a step that is not a number", 0.3, 2, 1, nan, 0.2, {0.3, 2}},
        {"at rest on the target", 1, 0, 1, 0.016, 0.2, {1, 0}},
        {"landing on the target from below keeps going", 0, 4, 1, 0.5, 1, {1, 2 * e}},
        {"landing on the target from above stops", 2, -4, 1, 0.5, 1, {1, 0}},
        {"overshooting from below stops at the target", 0, 100, 1, 0.5, 1, {1, 0}},
        {"an endless step arrives", 0.3, 2, 1, inf, 0.2, {1, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Z::ease(row.value, row.velocity, row.target, row.dt, row.smoothTime), row.eased);
    }
    // An ordinary frame, a sixtieth of a second from rest: the value gets under way without
    // reaching the target, and the speed points towards it.
    const auto step = Z::ease(0, 0, 1, 1.0 / 60, 0.1);
    EXPECT_GT(step.value, 0);
    EXPECT_LT(step.value, 1);
    EXPECT_GT(step.velocity, 0);
    // A smooth time at or below 0.0001 is 0.0001, whatever it was.
    for (double smooth : {0.0, -3.0, 0.00005, nan}) {
        EXPECT_EQ(Z::ease(0, 0, 1, 0.00001, smooth), Z::ease(0, 0, 1, 0.00001, 0.0001)) << smooth;
    }
}

TEST(ZoomCamera, InterpolateMovesTheBoardOriginInStepWithTheScale) {
    const Z::Camera from{1, {0, 0}}, to{0.5, {100, 200}};
    // Start and end scale are equal here, so progress cannot be read off the scale; the target's
    // origin is taken at once and the division by zero avoided.
    EXPECT_EQ(Z::interpolate({0.5, {7, 7}}, to, 0.8), (Z::Camera{0.8, {100, 200}}));
    EXPECT_EQ(Z::interpolate(from, to, 0.5), (Z::Camera{0.5, {100, 200}}));
    // Progress is (1 - 0.75) / (1 - 0.5) = 0.5. The blended product is (25, 50), so the origin is
    // (33.3, 66.7) and not the plain midpoint (50, 100). Blending the product makes the board's
    // corner move evenly on screen.
    const auto halfway = Z::interpolate(from, to, 0.75);
    EXPECT_EQ(halfway.scale, 0.75);
    // origin × scale is halfway between 0 × 1 and (100, 200) × 0.5.
    EXPECT_NEAR(halfway.origin.x * 0.75, 25, 1e-9);
    EXPECT_NEAR(halfway.origin.y * 0.75, 50, 1e-9);
}

TEST(ZoomCamera, WheelZoomIsALogarithmicStep) {
    // The result is added to the logarithm of the scale, so equal steps multiply it equally and a
    // step back undoes a step forward. One unit here is -ln 1.25, a factor of 0.8.
    EXPECT_EQ(Z::wheelZoom(1, false, 1), -0.22314355131420976);
    EXPECT_NEAR(std::exp(Z::wheelZoom(1, false, 1)), 1 / 1.25, 1e-15);
    // With the flag set, 200 units make a whole logarithmic step, a factor of e, and the last
    // argument flips the sign.
    EXPECT_EQ(Z::wheelZoom(-200, true, 1), 1);
    EXPECT_EQ(Z::wheelZoom(-200, true, -1), -1);
}

TEST(ZoomCamera, StillUnderOnlyWithinOnePoint) {
    const auto board = overlapping();
    const auto anchor = Z::anchor({900, 150}, home, board, visible);
    const auto camera = Z::camera(anchor, 0.8, board, visible);
    // 0.6 off on both axes is about 0.85 points away and still accepted; 1.01 along x is not.
    EXPECT_TRUE(Z::stillUnder(anchor, {900.6, 150.6}, camera, board, visible));
    EXPECT_FALSE(Z::stillUnder(anchor, {901.01, 150}, camera, board, visible));
    // Without a window the answer is false even with the pointer exactly on the anchor, and the
    // same goes for an id that is not on the board. A caller cannot use this check for anchors on
    // empty board.
    EXPECT_FALSE(Z::stillUnder({std::nullopt, {900, 150}, {900, 150}}, {900, 150}, home, board, visible));
    EXPECT_FALSE(Z::stillUnder({999u, {0, 0}, {900, 150}}, {900, 150}, home, board, visible));
}

}  // namespace zoom_camera_tests
