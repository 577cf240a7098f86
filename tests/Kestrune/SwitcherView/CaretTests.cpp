#include "Kestrune/SwitcherView/Caret.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kestrune {
namespace {

TEST(Caret, ItBlinksOnTheHalfSecondsOfAbsoluteTime) {
    struct Case {
        double since;
        double opacity;
    };
    // Seconds after the reference date; before it the count is truncated towards zero.
    const Case cases[] = {{0, 1}, {0.49, 1}, {0.5, 0.15}, {0.99, 0.15}, {1.0, 1}, {7.5, 0.15},
                          {-0.4, 1}, {-0.5, 0.15}, {-1.2, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(Caret::blinkOpacity(Caret::referenceDate + c.since), c.opacity) << c.since;
    EXPECT_EQ(Caret::blinkOpacity(std::numeric_limits<double>::quiet_NaN()), 1);
}

TEST(Caret, TheBarIsAnAccentStrokeAndStandsStillUnderReduceMotion) {
    const ViewColor accent{0.1, 0.4, 0.9, 1};
    const ViewNode blinking = Caret{true, 19}.body(accent);
    EXPECT_EQ(blinking.fixedWidth, 2);
    EXPECT_EQ(blinking.fixedHeight, 19);
    ASSERT_EQ(blinking.backgrounds.size(), 1u);
    EXPECT_EQ(blinking.backgrounds[0].fill, accent);
    EXPECT_EQ(blinking.backgrounds[0].cornerRadius, 1);
    EXPECT_TRUE(blinking.backgrounds[0].continuousCorners);
    ASSERT_TRUE(blinking.timeline);
    EXPECT_EQ(blinking.timeline->period, 0.5);
    EXPECT_EQ(blinking.timeline->opacityAt(Caret::referenceDate + 0.5), 0.15);
    const ViewNode steady = Caret{false, 15}.body(accent);
    EXPECT_FALSE(steady.timeline);
    EXPECT_EQ(steady.opacity, 1);
    EXPECT_EQ(steady.fixedHeight, 15);
}

/// A header's caret on the host: its look follows the wall clock at each
/// half-second tick from its creation, drawn again without a rebuild; rebuilt
/// steady it shows full at once and no tick is due.
TEST(Caret, TheHostRedrawsItsBlinkOnEachTickWithoutABuild) {
    TextSystem text;
    double now = 100;
    double wall = Caret::referenceDate + 10.25;  // an even half-second count: full
    ViewHost host(text, [&] { return now; });
    host.wallClock = [&] { return wall; };
    bool blinking = true;
    host.setRoot([&] {
        ViewNode root;
        root.kind = ViewNode::Kind::hstack;
        ViewNode caret = Caret{blinking, 19}.body({0, 0, 1, 1});
        caret.id = "caret";
        root.children.push_back(std::move(caret));
        return root;
    });
    const auto shownOpacity = [&] {
        for (const ViewPaint& paint : host.shownRecord())
            if (paint.id == "caret") return paint.opacity;
        return -1.0;
    };
    const std::uint64_t builds = host.builds();
    EXPECT_EQ(shownOpacity(), 1);
    EXPECT_EQ(host.nextTick(), 100.5);
    // The wall clock moves on; the ticks come from the caret's start, at 0.5 s.
    wall += 7;
    now = 100.49;
    EXPECT_EQ(shownOpacity(), 1);
    now = 100.5;  // the tick's time is the start's wall time + 0.5: an odd count
    EXPECT_EQ(shownOpacity(), 0.15);
    EXPECT_EQ(host.nextTick(), 101);
    now = 101.2;
    EXPECT_EQ(shownOpacity(), 1);
    EXPECT_EQ(host.builds(), builds);
    now = 101.6;
    blinking = false;
    host.rebuild();
    EXPECT_EQ(shownOpacity(), 1);
    EXPECT_EQ(host.nextTick(), std::nullopt);
}

}  // namespace
}  // namespace kestrune
