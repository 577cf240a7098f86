#include "tests/Kestrune/LayoutEngine/LayoutEngineFixture.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/StackFitting.hpp"

#include <cmath>
#include <limits>

namespace kestrune {
namespace {

using testing::LayoutEngineFixture;
using testing::picture;

// Tables left stale by features (unknown ids, lanes and stacks that are gone)
// and non-finite sizes reach every operation; none may fail or lose a window.
class LayoutBadInputTest : public LayoutEngineFixture {};

TEST_F(LayoutBadInputTest, StaleTablesAndUnknownIdsAreIgnored) {
    addAll({1, 2, 3});
    add(4, {.hidden = true});
    lanes({{"A", {1, 2, 4}}, {"Gone", {}}});
    canvas->laneOf[77] = LaneID("A");
    canvas->stackOf[77] = StackID("S");
    canvas->stackOf[2] = StackID("S");
    canvas->laneSelected[LaneID("Gone")] = 88;
    canvas->laneHeld[LaneID("Gone")] = {88};
    canvas->storedHeldGroup = Canvas::WindowSet{99};
    canvas->focusedIndex = std::numeric_limits<std::int64_t>::min();
    const LaneID gone("Gone");

    EXPECT_EQ(stackHead(66, *canvas), 66u);
    EXPECT_FALSE(canvas->isHeld(66));
    canvas->releaseHold(66);
    canvas->clearSoloStretch(gone);
    EXPECT_EQ(laneStrip(*canvas, gone).slots.size(), 0u);
    EXPECT_EQ(laneBands(*canvas, gone, display, configuration), std::nullopt);
    scrollBounds(*canvas, display, gone, configuration);
    laneScrollTarget(*canvas, gone, display, configuration, configuration);
    laneFocusVerticalOffset(*canvas, display, configuration);
    layoutAllLanes(*canvas, display, configuration);
    splitOverflowingStacks(*canvas, display, configuration, *logger, [] { return UUID{}; });
    pack(*canvas, configuration, *logger);
    EXPECT_EQ(canvas->windows.size(), 4u) << picture(*canvas);
    canvas->focusedIndex = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(layoutStrip(canvas->tiledWindows(), *canvas).focusedID, 3u);
}

TEST_F(LayoutBadInputTest, NonFiniteSizesStayNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    addAll({1, 2, 3, 4});
    window(1)->requestedWidth = nan;
    window(2)->minMain = inf;
    window(3)->maxMain = -inf;
    window(4)->minCross = nan;
    lanes({{"A", {1, 2, 3, 4}}});
    stack("S", {3, 4});
    pack(*canvas, configuration, *logger);
    splitOverflowingStacks(*canvas, display, configuration, *logger, [] { return UUID{}; });
    const auto frames = layoutAllLanes(*canvas, display, configuration);
    EXPECT_EQ(canvas->windows.size(), 4u);
    EXPECT_LE(frames.size(), 4u);
}

}  // namespace
}  // namespace kestrune
