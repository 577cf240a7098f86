/*
 * Calls BorderView directly, without a controller or panel, and checks the shape it records, its
 * count of layer changes and its picture. A view is given bounds first and then rendered; render
 * compares its input with the last drawing and touches the layer only when something differs. The
 * tests therefore watch layerChanges before and after a call as well as the shape.
 */
#include "Kestrune/Overlays/BorderView.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>

// The ring view's record of its last drawing: what reaches the layer, and
// what an unchanged call leaves alone.

namespace kestrune {
namespace {

constexpr SRGBColor blue = AccentColor::systemBlue;

BorderView sized(Size size) {
    BorderView view;
    view.setBounds(size);
    return view;
}

TEST(BorderView, ARingIsDrawnOnceForTheSameInputAndAgainForAnyChange) {
    BorderView view = sized({306, 206});
    // The window's rectangle within the view: 300 x 200 inset by the ring's width of 3, which
    // fills the 306 x 206 bounds.
    const Rect window{3, 3, 300, 200};
    view.render(blue, 3, 10, window);
    // Fields not set here keep their defaults, so the comparison covers them too.
    BorderShape drawn;
    drawn.frame = {0, 0, 306, 206};
    drawn.path = window;
    drawn.cornerSize = 10;
    drawn.stroke = blue;
    drawn.lineWidth = 3;
    EXPECT_EQ(view.shape(), drawn) << "clear fill, round joins, masked to its bounds, no implicit animation";
    EXPECT_EQ(view.layerChanges(), 1u);
    view.render(blue, 3, 10, window);
    EXPECT_EQ(view.layerChanges(), 1u) << "an identical call touches nothing";

    struct Change {
        const char* what;
        SRGBColor color;
        double width;
        double radius;
        Size bounds;
    };
    // Each row differs from the one before in a single value, so the order matters: the first
    // changes width 3 to 4, the next keeps 4 and changes the radius.
    const Change changes[] = {
        {"width", blue, 4, 10, {306, 206}},
        {"radius", blue, 4, 12, {306, 206}},
        {"alpha alone", SRGBColor{blue.red, blue.green, blue.blue, 0.5}, 4, 12, {306, 206}},
        {"bounds alone", SRGBColor{blue.red, blue.green, blue.blue, 0.5}, 4, 12, {310, 210}},
    };
    std::uint64_t changesSoFar = view.layerChanges();
    for (const Change& change : changes) {
        // New bounds and the render after them must add up to one change, not two.
        view.setBounds(change.bounds);
        view.render(change.color, change.width, change.radius, window);
        EXPECT_EQ(view.layerChanges(), ++changesSoFar) << change.what;
        EXPECT_EQ(view.shape().frame, (Rect{{}, change.bounds})) << change.what;
        EXPECT_EQ(view.shape().stroke, change.color) << change.what;
    }
}

TEST(BorderView, AnEmptyRectangleClearsTheRingAndTheSameRealOneDrawsItAgain) {
    BorderView view = sized({306, 206});
    const Rect window{3, 3, 300, 200};
    view.render(blue, 3, 10, window);
    view.render(blue, 3, 10, Rect{3, 3, 0, 200});
    EXPECT_FALSE(view.shape().path);
    // Forgetting the size keeps the next real call from passing as a repeat, although
    // lastWindowRect still equals its rectangle.
    EXPECT_FALSE(view.lastSize);
    EXPECT_EQ(view.lastWindowRect, window) << "the record keeps the last real drawing";
    const auto before = view.layerChanges();
    view.render(blue, 3, 10, window);
    EXPECT_EQ(view.layerChanges(), before + 1);
    EXPECT_EQ(view.shape().path, window);
}

TEST(BorderView, ARadiusPastHalfTheShorterSideMakesACapsuleOnce) {
    BorderView view = sized({206, 46});
    view.render(blue, 3, 100, Rect{3, 3, 200, 40});
    // Half the shorter side is 40 / 2 = 20, which limits the radius of 100.
    EXPECT_EQ(view.shape().cornerSize, 20);
    // Comparing against the limited 20 would make each identical call look new and draw again.
    EXPECT_EQ(view.lastRadius, 100) << "the radius as asked";
    const auto before = view.layerChanges();
    view.render(blue, 3, 100, Rect{3, 3, 200, 40});
    EXPECT_EQ(view.layerChanges(), before);
}

TEST(BorderView, TheRingLooksAsItsGoldenPicture) {
    BorderView view = sized({306, 206});
    view.render(blue, 3, 10, Rect{3, 3, 300, 200});
    ViewSurface surface({306, 206}, 2);
    cairo_t* cr = cairo_create(surface.cairo());
    // The view draws in points; the scale maps its 306 x 206 onto 612 x 412 pixels.
    cairo_scale(cr, 2, 2);
    view.draw(cr);
    cairo_destroy(cr);
    // Pending drawing has to reach the pixels before they are compared.
    surface.flush();
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Overlays/golden/ring@2x.png");
}

}  // namespace
}  // namespace kestrune
