/*
 * Checks which windows block a float (`transientBlockedWindows`) and which of the program's own
 * panels are taken into the float host (`syncFloatHostPanels`), in a simulated window world. The
 * two calls share `floatHostPanelState`: a sync writes it, and the blocking rule reads it to tell
 * a settled panel from one that still covers floats. The tests therefore either plant that state
 * by hand or sync before asking what is blocked. Overlays are handed in as plain records, so a
 * case can pair a window number with a layer and rectangle of its choosing.
 */
#include "tests/Kestrune/FloatingWindows/FloatHostFixture.hpp"

#include "Kestrune/FloatingWindows/FloatOverlayRules.hpp"

#include <gtest/gtest.h>

// Which windows lie over floats in the float host, and the program's own
// panels hosted beside them.

namespace kestrune {
namespace {

using HostOverlay = FloatOverlayRules::Overlay;
using FloatIds = std::set<WindowNumber>;

/// Floats 11 and 14 of the frontmost editor on display H; 12 a tile of it;
/// 21 of the background viewer on the scratchpad; 15 a floating dialog.
struct OverlayProgram : FloatHostProgram {
    // Application 501 is activated first because the cases treat its windows as those of the
    // frontmost application. The loop floats 11 and 14 and leaves 12 tiled, as the flag is `id !=
    // 12`.
    OverlayProgram() {
        world.activate(501);
        for (const auto& [id, element] : std::vector<std::pair<WindowNumber, std::uint64_t>>{{11, 1}, {12, 2}, {14, 4}})
            place(id, element, hostDisplay)->setFloating(id != 12);
        dialog = place(15, 5, hostDisplay);
        dialog->setFloating(true);
        dialog->isDialogFloat = true;
        run([&](WindowManager& wm) {
            // The viewer window goes straight into the scratchpad's canvas, so 21 is managed
            // without being on display H. An overlay of 502 at layer 101 would otherwise block
            // float 11, as the case for 78 shows.
            auto viewer = ManagedWindow::create(*host->workspace().application(502), AXElement{502, 1, 0}, 21, "", 600);
            wm.scratchpad().canvas->windows.push_back(viewer);
            return true;
        });
        ownPid = run([&](WindowManager&) { return host->processInfo().ownPid(); });
    }
    // With `focused` left out no window counts as focused, so a dialog gets no special treatment
    // unless a test passes its number.
    FloatIds blocked(const FloatIds& windows, const std::map<WindowNumber, Rect>& bounds, const std::vector<HostOverlay>& overlays,
                std::optional<WindowNumber> focused = std::nullopt) {
        return run([&](WindowManager& wm) { return wm.transientBlockedWindows(windows, bounds, overlays, focused); });
    }
    std::shared_ptr<ManagedWindow> dialog;
    Pid ownPid = 0;
};

// Float A spans x 100 to 500 and float B x 700 to 1000, both y 100 to 400. `overA` spans 150 to
// 250 both ways, so it lies inside A and clear of B: an overlay there can block 11 but not 14.
const Rect floatA{100, 100, 400, 300};
const Rect floatB{700, 100, 300, 300};
const Rect overA{150, 150, 100, 100};

TEST(FloatOverlayRules, WhatLiesOverAFloatAndWhatDoesNot) {
    OverlayProgram program;
    const Pid own = program.ownPid;
    // The cursor's level is read from the running context, so its case follows whatever level the
    // world reports.
    const std::int64_t cursor = program.run([&](WindowManager&) { return program.context->floatWindowLevels().cursor; });
    // The stage names window 880, which makes the "own chrome" case exempt although it has the
    // same owner, layer and rectangle as the blocking panel 882.
    program.manager->dragCue().stage = DragDestinationCue::Stage{5000, 880, 1, 1, 3};
    // 882 is in both sets on purpose: a pending change outweighs an earlier confirmation, so 882
    // still blocks while 881, which is confirmed with nothing pending, does not.
    program.floats().floatHostPanelState.confirmed = {881, 882};
    program.floats().floatHostPanelState.pending = {{882, {FloatHostPlan::Direction::add, 1}}};
    const Rect wholeDisplay{0, 0, 1600, 1000};
    struct Case {
        const char* what;
        HostOverlay overlay;
        FloatIds blocked;
    };
    // Most cases reuse `overA`, so the layer, owner or window number decides the answer and not
    // the geometry. Pairs sit on either side of a limit: a background application's window is
    // ignored at 100 and blocks at 101. Notification Center is ignored at full size, and still at
    // 1599 points of 1600, but blocks when small.
    const std::vector<Case> cases{
        {"an own panel at layer 0", {870, own, "Kestrune", 0, overA}, {}},
        {"an own panel above the help level", {871, own, "Kestrune", 201, overA}, {11}},
        {"an own panel hosted and settled", {881, own, "Kestrune", 3, overA}, {}},
        {"an own panel not yet settled", {882, own, "Kestrune", 3, overA}, {11}},
        {"own chrome", {880, own, "Kestrune", 3, overA}, {}},
        {"Notification Center over the whole display", {60, 90, "Notification Center", 23, wholeDisplay}, {}},
        {"Notification Center a point narrower", {60, 90, "Notification Center", 23, {0, 0, 1599, 1000}}, {}},
        {"Notification Center smaller", {60, 90, "Notification Center", 23, overA}, {11}},
        {"Control Center smaller", {61, 91, "Control Center", 25, overA}, {11}},
        {"Notification Center at layer 0", {60, 90, "Notification Center", 0, overA}, {}},
        {"the Dock's layer", {62, 92, "Dock", 20, overA}, {}},
        {"the main menu's layer", {63, 93, "Window Server", 24, overA}, {}},
        {"the cursor's level", {64, 94, "Window Server", cursor, overA}, {}},
        {"the frontmost app's unmanaged window", {77, 501, "Editor", 0, overA}, {11}},
        {"a background app's window", {78, 502, "Viewer", 0, overA}, {}},
        {"a background app's window at 100", {78, 502, "Viewer", 100, overA}, {}},
        {"a background app's window above 100", {78, 502, "Viewer", 101, overA}, {11}},
        {"a managed tile", {12, 501, "Editor", 0, overA}, {}},
        {"one of the floats", {14, 501, "Editor", 0, overA}, {}},
        {"a scratchpad member", {21, 502, "Viewer", 101, overA}, {}},
        {"a menu over both", {79, 502, "Viewer", 101, {0, 0, 1600, 1000}}, {11, 14}},
    };
    // Each overlay is tried alone against the same two floats, so a blocked float can be put down
    // to that one record.
    for (const Case& c : cases)
        EXPECT_EQ(program.blocked({11, 14}, {{11, floatA}, {14, floatB}}, {c.overlay}), c.blocked) << c.what;
    // A float with no bounds is never covered.
    EXPECT_EQ(program.blocked({11, 14}, {{11, floatA}}, {{79, 502, "Viewer", 101, {0, 0, 1600, 1000}}}), (FloatIds{11}));
    // With no floats to ask about the answer is empty, even for an overlay over the whole display.
    EXPECT_TRUE(program.blocked({}, {}, {{79, 502, "Viewer", 101, {0, 0, 1600, 1000}}}).empty());
}

TEST(FloatOverlayRules, AFocusedFloatingDialogCoversTheOthersAndIsNeverCovered) {
    OverlayProgram program;
    const std::map<WindowNumber, Rect> bounds{{11, floatA}, {14, floatB}, {15, overA}};
    const std::vector<HostOverlay> overlays{{15, 501, "Editor", 0, overA}, {79, 502, "Viewer", 101, overA}};
    // Dialog 15 lies within float A, so its own overlay blocks 11 while it has focus. The menu at
    // layer 101 overlaps both 11 and 15, yet 15 is left out because it is the focused dialog.
    // Float 14 starts at x 700 and is touched by neither.
    EXPECT_EQ(program.blocked({11, 14, 15}, bounds, overlays, 15), (FloatIds{11}));
    // Not focused, it is one float among the others: only the menu covers.
    EXPECT_EQ(program.blocked({11, 14, 15}, bounds, overlays), (FloatIds{11, 15}));
    // A focused float that is not a dialog covers nothing.
    EXPECT_EQ(program.blocked({11, 14, 15}, bounds, {{14, 501, "Editor", 0, floatA}}, 14), (FloatIds{}));
}

/// Panels of the program at a layer, shown.
struct PanelHostProgram : OverlayProgram {
    // Creates a real panel and orders it front before its window number is used, since the host
    // tests ask which spaces that window is in.
    WindowNumber panel(std::int32_t level) {
        return run([&](WindowManager&) {
            PanelOptions options;
            options.frame = Rect{150, 600, 100, 100};
            options.level = level;
            const PanelId made = host->panels().create(options);
            host->panels().orderFront(made);
            return host->panels().windowNumber(made);
        });
    }
    // Reports `overA` whatever frame the panel was created with, so the panels in these tests
    // compete for float A through the record alone.
    HostOverlay overlay(WindowNumber wid, std::int64_t layer) const { return {wid, ownPid, "Kestrune", layer, overA}; }
    // `wanted` says whether the host should hold panels at all, and `idle` marks the kind of tick
    // on which a panel that keeps failing is tried again.
    void sync(const std::vector<HostOverlay>& overlays, SpaceId space, bool wanted, bool idle = false) {
        run([&](WindowManager& wm) {
            wm.syncFloatHostPanels(overlays, space, wanted, idle);
            return true;
        });
    }
    // An unanswered space query counts as not being in the host, the same as a list without that
    // space.
    bool inHost(WindowNumber wid, SpaceId space) {
        const auto spaces = run([&](WindowManager&) { return context->spaceMover().bridgedSpacesForWindow(wid); });
        return spaces && std::count(spaces->begin(), spaces->end(), space);
    }
};

TEST(FloatOverlayRules, OwnPanelsUpToTheHelpLevelJoinTheFloatsAndLeaveWithThem) {
    PanelHostProgram program;
    const auto space = program.ensure();
    ASSERT_TRUE(space);
    const WindowNumber low = program.panel(0), mid = program.panel(3), help = program.panel(200),
                       high = program.panel(201), chrome = program.panel(3);
    // The stage is set before the sync so that `chrome`, at the same layer 3 as `mid`, is passed
    // over.
    program.manager->dragCue().stage = DragDestinationCue::Stage{5000, chrome, 1, 1, 3};
    const std::vector<HostOverlay> overlays{program.overlay(low, 0), program.overlay(mid, 3), program.overlay(help, 200),
                                        program.overlay(high, 201), program.overlay(chrome, 3)};
    program.sync(overlays, *space, true);
    // One sync is enough when nothing fails: `mid` and `help` are already confirmed and nothing is
    // left pending. Layer 200 is still taken in, 201 is not, and neither is layer 0.
    EXPECT_EQ(program.floats().floatHostPanelState, (FloatHostPlan::State{{mid, help}, {}}));
    EXPECT_TRUE(program.inHost(mid, *space));
    EXPECT_TRUE(program.inHost(help, *space));
    for (WindowNumber other : {low, high, chrome}) EXPECT_FALSE(program.inHost(other, *space)) << other;
    // The panel above the help level covers what it overlaps; the hosted ones do not.
    EXPECT_EQ(program.blocked({11}, {{11, floatA}}, overlays), (FloatIds{11}));
    // These two overlays use the same rectangle as the one that just blocked 11, so their being
    // hosted is what changes the answer.
    EXPECT_EQ(program.blocked({11}, {{11, floatA}}, {program.overlay(mid, 3), program.overlay(help, 200)}), (FloatIds{}));

    // No float wanted: every hosted panel leaves.
    program.sync(overlays, *space, false);
    // The same overlays were passed again, so it is the `wanted` flag that empties the state, not
    // panels going missing from the list.
    EXPECT_EQ(program.floats().floatHostPanelState, FloatHostPlan::State{});
    EXPECT_FALSE(program.inHost(mid, *space));
    EXPECT_FALSE(program.inHost(help, *space));
}

TEST(FloatOverlayRules, APanelThatWillNotConfirmIsReportedOnceRetriedThenSlowedAndCoversFloats) {
    PanelHostProgram program;
    const auto space = program.ensure();
    ASSERT_TRUE(space);
    const WindowNumber mid = program.panel(3);
    // The fault makes the add operation have no effect without reporting it, so the failure shows
    // in the panel's spaces and not as an error.
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation"}},
                             "refuse:silent"));
    const std::vector<HostOverlay> overlays{program.overlay(mid, 3)};
    const std::size_t first = program.journalSize();
    for (int tick = 0; tick < 6; ++tick) program.sync(overlays, *space, true);
    // Six ordinary ticks send four add operations, and the pending entry holds the same count of
    // 4. The journal mark taken before the loop keeps earlier operations out of the count.
    EXPECT_EQ(program.bridged("SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation", first), 4u);
    EXPECT_EQ(program.floats().floatHostPanelState.pending.at(mid), (FloatHostPlan::Pending{FloatHostPlan::Direction::add, 4}));
    EXPECT_EQ(program.lines("WARN  floatHost: own panel " + std::to_string(mid) +
                            " (layer 3) did not confirm hosting — floats yield to it")
                  .size(),
              1u);
    // A panel that is pending but not hosted is treated as covering, so the float gives way to it.
    EXPECT_EQ(program.blocked({11}, {{11, floatA}}, overlays), (FloatIds{11}));
    // An idle tick tries again.
    const std::size_t idle = program.journalSize();
    // The last argument makes this an idle tick, which sends one more add even though the four
    // ordinary tries are used up. The warning is not repeated.
    program.sync(overlays, *space, true, true);
    EXPECT_EQ(program.bridged("SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation", idle), 1u);
    EXPECT_EQ(program.lines("did not confirm hosting").size(), 1u);
    // Once it goes in, it is settled and covers nothing.
    program.world.faults().clear();
    // Another idle tick is used because ordinary ticks had stopped trying. With the fault gone the
    // add takes effect and is confirmed in the same call.
    program.sync(overlays, *space, true, true);
    EXPECT_TRUE(program.inHost(mid, *space));
    EXPECT_EQ(program.blocked({11}, {{11, floatA}}, overlays), (FloatIds{}));
}

}  // namespace
}  // namespace kestrune
