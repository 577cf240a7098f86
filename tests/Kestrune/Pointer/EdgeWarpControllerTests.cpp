/*
 * Checks what the edge-warp controller derives from the configuration, the displays and its
 * suspended flag. It publishes a snapshot with the sorted displays, the ring, the delay and the
 * axis, switches the event tap, and tells the warp gate which displays show a full-screen space. A
 * changed setting takes effect only once a snapshot is pushed, which the tests do through
 * pushSnapshot or applyEnabled, or leave to a screen or space change. The last test covers the
 * gate's own timing and counting.
 */
#include "tests/Kestrune/Pointer/EdgeWarpFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace kestrune::testing {
namespace {

/// A (x 0), B (x 1920), C (x −1440): listed out of order on purpose.
std::vector<EdgeWarpDisplay> edgeWarpThree() {
    return {{1, "AAAAAAAA-1111", Rect{0, 0, 1920, 1080}},
            {2, "BBBBBBBB-2222", Rect{1920, 0, 1920, 1080}},
            {3, "CCCCCCCC-3333", Rect{-1440, 0, 1440, 900}}};
}

// An unknown UUID is skipped and the rest of the ring still forms. A list with one entry that is
// not a text is dropped whole: keeping its valid UUID would give 2, 3, 1 instead of the plain
// order by x.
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
    // Given as 1, 2, 3 with x at 0, 1920 and -1440, so this order can only come from sorting.
    for (const EWDisplay& d : program.snapshot().displays) sorted.push_back(d.id);
    EXPECT_EQ(sorted, (std::vector<DisplayId>{3, 1, 2})) << "by mainMin along the axis";

    EdgeWarpProgram off("", edgeWarpThree());
    off.applyEnabled();
    EXPECT_EQ(off.logged("edge-warp: snapshot"), 0) << "logged only when enabled";
    EXPECT_FALSE(off.controller->threadStarted());
}

/// Puts a delay straight into the current configuration, as one the
/// registry's range check let through would be.
void edgeWarpForceDelay(EdgeWarpProgram& program, double delay) {
    program.run([&] {
        // Both members are dereferenced unchecked, so the program's configuration must contain the
        // edge-warp section. The value reaches the engine with the next pushed snapshot.
        program.settings->config()->config.mouse->edgeWarp->delay = delay;
        return true;
    });
}

// A delay of the wrong type or an infinite one falls back to 0.35, while a negative one or NaN
// becomes 0. The axis is compared case by case, letter for letter, so "Vertical" counts as unknown
// and gives horizontal.
TEST(EdgeWarpController, SettingsTakeTheirFallbacks) {
    struct Case {
        const char* config;
        std::optional<double> forced;
        double delay;
        Axis axis;
    } cases[] = {
        {"", std::nullopt, 0.35, Axis(Axis::horizontal)},
        {"delay = 1\n", std::nullopt, 1.0, Axis(Axis::horizontal)},
        {"delay = \"slow\"\n", std::nullopt, 0.35, Axis(Axis::horizontal)},
        {"", -1.0, 0, Axis(Axis::horizontal)},
        {"", std::nan(""), 0, Axis(Axis::horizontal)},
        {"", std::numeric_limits<double>::infinity(), 0.35, Axis(Axis::horizontal)},
        {"axis = \"Vertical\"\n", std::nullopt, 0.35, Axis(Axis::horizontal)},
        {"axis = \"vertical\"\n", std::nullopt, 0.35, Axis(Axis::vertical)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config) + (c.forced ? std::to_string(*c.forced) : ""));
        EdgeWarpProgram program(edgeWarpOn + c.config);
        if (c.forced) edgeWarpForceDelay(program, *c.forced);
        // Pushing a snapshot is enough to see the derived settings; no tap thread has to run.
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
    // The thread makes the tap on from the snapshot alone; the next republish turns it off.
    program.main([](EdgeWarpController& c) { c.pushSnapshot(); });
    EXPECT_FALSE(program.tapEnabled()) << "one display";
    sim::DisplayState second;
    second.id = 2;
    second.uuid = "BBBBBBBB-2222";
    second.frame = Rect{1920, 0, 1920, 1080};
    sim::DesktopState desktop;
    desktop.id = 20;
    second.desktops = {desktop};
    // The current desktop has to be one of the display's own, here the one just added.
    second.current = 20;
    ASSERT_TRUE(program.world.addDisplay(second));
    // Runs the work that the new display queued, including the observer that pushes a snapshot
    // with two displays.
    program.world.runUntilIdle(0);
    EXPECT_TRUE(program.tapEnabled()) << "the screen observer republished";
    EXPECT_EQ(program.snapshot().ring, (std::vector<DisplayId>{1, 2}));

    program.main([](EdgeWarpController& c) {
        c.suspended = true;
        // Setting the flag alone changes nothing; the tap follows when its state is worked out
        // again.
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
    // Passing 1 here puts the space on the display whose id is 2, as the gate's set shows below.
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
    // The full-screen space is still showing, so the set is empty because of the setting and not
    // because the display changed.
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
    // The later end wins: a warp quiet for 0.35 s is not shortened by a following one of 0.12 s.
    // At 0.2 s the gate is therefore still blocked, and at 0.4 s it is open.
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
    // The depth stops at 0. Had the extra end taken it to -1, the next begin would only reach 0
    // and the gate would stay open during a send.
    EXPECT_EQ(gate.state().suppressDepth, 0);
    gate.beginSuppress();
    EXPECT_TRUE(blocked()) << "an extra end left no debt";
}

}  // namespace
}  // namespace kestrune::testing
