#include "tests/Kestrune/Pointer/EdgeWarpFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrune::testing {
namespace {

/// A (x 0), B (x 1920), C (x −1440): listed out of order on purpose.
std::vector<EdgeWarpDisplay> edgeWarpThree() {
    return {{1, "AAAAAAAA-1111", Rect{0, 0, 1920, 1080}},
            {2, "BBBBBBBB-2222", Rect{1920, 0, 1920, 1080}},
            {3, "CCCCCCCC-3333", Rect{-1440, 0, 1440, 900}}};
}

TEST(EdgeWarpController, TheRingPutsConfiguredDisplaysFirstThenTheRestByX) {
    struct Case {
        const char* order;
        std::vector<DisplayId> ring;
    } cases[] = {
        {"", {3, 1, 2}},
        {"order = [\"BBBBBBBB-2222\"]\n", {2, 3, 1}},
        {"order = [\"NOT-PRESENT\"]\n", {3, 1, 2}},
        {"order = [\"BBBBBBBB-2222\", 7]\n", {3, 1, 2}},  // not a list of texts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        EdgeWarpProgram program(edgeWarpOn + c.order, edgeWarpThree());
        program.applyEnabled();
        EXPECT_EQ(program.snapshot().ring, c.ring);
    }
    EdgeWarpProgram program(edgeWarpOn, edgeWarpThree());
    program.applyEnabled();
    EXPECT_EQ(program.logged("INFO  edge-warp: snapshot 3 displays, ring=3→1→2, fullscreen=[]"), 1);
    EXPECT_EQ(program.logged("INFO  edge-warp: tap thread started (axis=horizontal)"), 1);
    std::vector<DisplayId> sorted;
    for (const EWDisplay& d : program.snapshot().displays) sorted.push_back(d.id);
    EXPECT_EQ(sorted, (std::vector<DisplayId>{3, 1, 2})) << "by mainMin along the axis";

    EdgeWarpProgram off("", edgeWarpThree());
    off.applyEnabled();
    EXPECT_EQ(off.logged("edge-warp: snapshot"), 0) << "logged only when enabled";
    EXPECT_FALSE(off.controller->threadStarted());
}

TEST(EdgeWarpController, SettingsTakeTheirFallbacks) {
    struct Case {
        const char* config;
        double delay;
        Axis axis;
    } cases[] = {
        {"", 0.35, Axis(Axis::horizontal)},
        {"delay = -1\n", 0, Axis(Axis::horizontal)},
        {"delay = 1\n", 1.0, Axis(Axis::horizontal)},
        {"delay = \"slow\"\n", 0.35, Axis(Axis::horizontal)},
        {"delay = nan\n", 0, Axis(Axis::horizontal)},
        {"delay = inf\n", 0.35, Axis(Axis::horizontal)},
        {"axis = \"Vertical\"\n", 0.35, Axis(Axis::horizontal)},
        {"axis = \"vertical\"\n", 0.35, Axis(Axis::vertical)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        EdgeWarpProgram program(edgeWarpOn + c.config);
        program.main([](EdgeWarpController& controller) { controller.pushSnapshot(); });
        const EWSnapshot s = program.snapshot();
        EXPECT_EQ(s.warpDelay, c.delay);
        EXPECT_EQ(s.axis, c.axis);
    }
}

TEST(EdgeWarpController, TheTapIsOnOnlyWithTwoDisplaysAndTilingOn) {
    EdgeWarpProgram program(edgeWarpOn, {{1, "AAAAAAAA-1111", Rect{0, 0, 1920, 1080}}});
    program.applyEnabled();
    EXPECT_TRUE(program.controller->threadStarted());
    EXPECT_FALSE(program.tapEnabled()) << "one display";
    sim::DisplayState second;
    second.id = 2;
    second.uuid = "BBBBBBBB-2222";
    second.frame = Rect{1920, 0, 1920, 1080};
    second.desktops = {sim::DesktopState{20}};
    second.current = 20;
    ASSERT_TRUE(program.world.addDisplay(second));
    program.world.runUntilIdle(0);
    EXPECT_TRUE(program.tapEnabled()) << "the screen observer republished";
    EXPECT_EQ(program.snapshot().ring, (std::vector<DisplayId>{1, 2}));

    program.main([](EdgeWarpController& c) {
        c.suspended = true;
        c.updateTapEnabled();
    });
    EXPECT_FALSE(program.tapEnabled()) << "tiling off";
    program.main([](EdgeWarpController& c) {
        c.suspended = false;
        c.applyEnabled();
    });
    EXPECT_TRUE(program.tapEnabled());
}

TEST(EdgeWarpController, AFullScreenDisplayEntersTheGateAtTheNextSpaceChange) {
    EdgeWarpProgram program;
    program.applyEnabled();
    const SpaceId fullscreen = program.world.addFullscreenSpace(1);
    ASSERT_NE(fullscreen, 0u);
    ASSERT_TRUE(program.world.switchDesktop(fullscreen));
    program.world.runUntilIdle(0);
    EXPECT_EQ(program.gate->state().fullscreenDisplays, (std::set<DisplayId>{2}));
    EXPECT_EQ(program.logged("fullscreen=[2]"), 1);

    // Off: the set is empty.
    program.run([&] {
        program.settings->config()->set("mouse.edge-warp.enabled", JSONValue(false));
        program.controller->pushSnapshot();
        return true;
    });
    EXPECT_TRUE(program.gate->state().fullscreenDisplays.empty());
}

TEST(WarpGate, QuietTimesOnlyGrowAndSuppressionNests) {
    EdgeWarpProgram program("");
    WarpGate& gate = *program.gate;
    const auto blocked = [&] { return program.run([&] { return gate.isBlocked(1); }); };
    const double now = program.world.now();
    program.run([&] {
        gate.noteWarp(0.35);
        gate.noteWarp(0.12);
        return true;
    });
    EXPECT_DOUBLE_EQ(gate.state().wmWarpUntil, now + 0.35);
    program.world.advance(0.2);
    EXPECT_TRUE(blocked());
    program.world.advance(0.2);
    EXPECT_FALSE(blocked());

    gate.beginSuppress();
    gate.beginSuppress();
    gate.endSuppress();
    EXPECT_TRUE(blocked()) << "the second send still runs";
    gate.endSuppress();
    EXPECT_FALSE(blocked());
    gate.endSuppress();
    EXPECT_EQ(gate.state().suppressDepth, 0);
    gate.beginSuppress();
    EXPECT_TRUE(blocked()) << "an extra end left no debt";
}

}  // namespace
}  // namespace kestrune::testing
