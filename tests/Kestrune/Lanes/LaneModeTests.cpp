/*
 * Checks what foldLanes does to a canvas in each display orientation. On the fixture's unrotated
 * display it turns lanes on and hands the single strip's stored state to the active lane. On a
 * display whose main axis is not horizontal it turns them off and hands the active lane's offset
 * back.
 */
#include "tests/Kestrune/Lanes/LanesFixture.hpp"

namespace kestrune {
namespace {

TEST(LaneMode, TurningLanesOnKeepsTheSingleStripsStateOnTheActiveLane) {
    LanesProgram program;
    const DisplayInfo display = program.display();
    program.run([&](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        c.disableLanes();
        c.storedScrollOffset = 123;
        c.storedHeldGroup = Canvas::WindowSet{11, 12};
        c.soloLatch[LaneID::defaultLane()] = SoloWidth::Latch{true, false};
        const std::size_t lanesBefore = c.laneOrder.size();
        wm.foldLanes(c, display);
        EXPECT_TRUE(c.lanesEnabled);
        // An empty laneOrder may grow to one lane, and a filled one may not grow, so the stored
        // state has to land on a lane that fits this bound.
        EXPECT_LE(c.laneOrder.size(), std::max<std::size_t>(lanesBefore, 1)) << "no lane of its own making";
        const LaneID active = c.activeLane();
        EXPECT_EQ(c.laneScroll[active], 123);
        EXPECT_EQ(c.laneHeld[active], (Canvas::WindowSet{11, 12}));
        EXPECT_EQ(c.soloLatch[active], (SoloWidth::Latch{true, false}));
        EXPECT_FALSE(c.storedHeldGroup) << "the single strip's held group moved to the lane";
        return true;
    });
}

TEST(LaneMode, AVerticalDisplayFoldsItsStripsAndSaysSoForTwoOrMore) {
    const std::string line =
        "lanes: off on SpaceKey(displayUUID: \"LLLLLLLL-5555\", spaceID: 1) \u2192 2 lanes folded into one strip";
    for (const bool two : {true, false}) {
        SCOPED_TRACE(two ? "two strips" : "one strip");
        LanesProgram program;
        if (two)
            program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 13);
        else
            program.strips({{"only", {11, 12, 13, 14}}}, 13);
        // Read before the fold, which clears the lane order. Focus is on 13, so with two strips
        // the offset that must survive is bottom's.
        const double held = program.canvas()->laneScroll[LaneID(two ? "bottom" : "only")];
        ASSERT_TRUE(program.world.rotateDisplay(1));
        const DisplayInfo display = program.display();
        ASSERT_FALSE(display.mainAxis.isHorizontal());
        program.run([&](WindowManager& wm) { return (wm.foldLanes(*LanesProgram::canvasIn(wm), display), true); });
        const auto c = program.canvas();
        EXPECT_FALSE(c->lanesEnabled);
        EXPECT_TRUE(c->laneOrder.empty() && c->laneOf.empty());
        // Folding one strip merges nothing, so it turns lanes off without the log line.
        EXPECT_EQ(program.logLines("lanes folded into one strip").size(), two ? 1u : 0u);
        if (two) {
            EXPECT_EQ(program.logLines(line).size(), 1u);
            EXPECT_EQ(c->storedScrollOffset, held) << "the active lane's offset goes to the single strip";
        }
    }
}

}  // namespace
}  // namespace kestrune
