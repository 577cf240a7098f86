#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/CommandBridge.hpp"
#include "Kestrune/Stacks/HiddenStackAudit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Hidden stack children end to end on the simulated Mac in process: the
// program launched as the process entry launches it, with the developer
// bridge on, on macOS 27 with a lane holding a stack of four tall windows,
// the bottom two scrolled out. The layout plans no child out of view yet (its
// stacks always fit, and every pass clears the plans), so the scrolled-out
// plans are given here as the layout would give them and the tile placement
// does the rest; the probe arrives as the bridge's notification, and the
// command line's canvas list reports the stack.

namespace kestrune {
namespace {

constexpr const char* stackDisplay = "SSSSSSSS-1111";

constexpr const char* stackScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "SSSSSSSS-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 800, 900], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [80, 60, 800, 900], "spaces": [1] },
        { "id": 13, "element": 3, "title": "three.md", "frame": [120, 60, 800, 900], "spaces": [1] },
        { "id": 14, "element": 4, "title": "four.md", "frame": [160, 60, 800, 900], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

class HiddenStackProgram : public DelegateProgram {
public:
    HiddenStackProgram() : DelegateProgram({"kestrune"}, "", stackScenario, {{"KESTRUNE_BRIDGE", "1"}}) {
        create();
        finishLaunching();
        world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5);
        world.advance(1.0);
        // One lane, its four windows one column.
        onLaneNow([&] {
            WindowManager& wm = *delegate->windowManager;
            auto& canvas = *wm.model.canvases.at(SpaceKey{stackDisplay, 1});
            canvas.lanesEnabled = true;
            if (canvas.laneOrder.empty()) canvas.laneOrder.push_back(LaneID("a"));
            for (const auto& window : canvas.windows) canvas.laneOf[window->windowID] = canvas.laneOrder.front();
            ProcessInfo& info = context->host().processInfo();
            canvas.applyColumns({{11, 12, 13, 14}}, canvas.laneOrder.front(), std::nullopt, false,
                                [&info] { return info.newUUID(); });
            wm.relayoutAllCanvases();
            return true;
        });
        world.advance(1.0);
    }
    WindowManager& manager() { return *delegate->windowManager; }

    /// The bottom two children planned below the stack's viewport and placed
    /// as the layout places them; whether both became hidden children.
    bool scrollOutBottomTwo() {
        return onLaneNow([&] {
            WindowManager& wm = manager();
            const auto displays = DisplayInfo::all(context->displayModel());
            const auto current = wm.currentCanvases();
            if (current.size() != 1) return false;
            const auto& [canvas, display] = current.front();
            bool both = true;
            for (const auto& window : canvas->tiledWindows()) {
                if (window->windowID < 13) continue;
                const auto host = wm.model.tileHosts.host(window->windowID);
                if (!host || !host->admitted) return false;
                const Rect drawn{host->presented.minX(), display.frameFull.maxY() + 40.0 * (window->windowID - 12),
                                 host->presented.width(), host->presented.height()};
                window->stackPresentation = StackLayout::ChildPlan(window->windowID, drawn, std::nullopt, host->native,
                                                                   std::nullopt, display.frameFull, std::nullopt);
                wm.placeTile(*window, drawn, drawn, *canvas, {}, display, displays, false, false, false);
                const auto placed = wm.model.tileHosts.host(window->windowID);
                both = both && placed && placed->stackHidden;
            }
            return both;
        });
    }
    std::vector<WindowNumber> hiddenChildren() {
        return onLaneNow([&] {
            std::vector<WindowNumber> out;
            for (const auto& [canvas, display] : manager().currentCanvases())
                for (const auto& candidate : manager().hiddenStackAuditCandidates(canvas, display))
                    out.push_back(candidate.window->windowID);
            return out;
        });
    }
    SpaceId container(WindowNumber window) {
        return onLaneNow([&] { return manager().model.tileHosts.at(window).space; });
    }
    bool containerShown(WindowNumber window) {
        const SpaceId space = container(window);
        return onLaneNow([&] {
            const auto* held = world.container(space);
            return held && held->shown;
        });
    }
    /// Posted as a test client posts it; the program hears its own posts too.
    void post(const std::string& command) {
        onLaneNow([&] {
            host->workspace().postDistributed(CommandBridge::notificationName(), command);
            return true;
        });
    }
    std::vector<std::string> hiddenLines() {
        std::vector<std::string> out;
        for (const auto& line : logLines("tileHost: hidden stack visibility ")) out.push_back(line.substr(line.find("tileHost:")));
        return out;
    }
};

TEST(HiddenStackEndToEnd, AChildTheProbeShowsIsHiddenAgainAndConfirmedOrReleasedWhenItsHideIsRefused) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "HideSpaces refused" : "HideSpaces taken");
        HiddenStackProgram program;
        ASSERT_TRUE(program.logged("command bridge listening on org.kestrune.Kestrune.command"));
        ASSERT_TRUE(program.onLaneNow([&] {
            const auto& canvas = *program.manager().model.canvases.at(SpaceKey{stackDisplay, 1});
            return canvas.stackOf.size() == 4;
        })) << "one stack of four";
        if (!refused) {
            // The command line's canvas list gives a stacked window's place and what shows of it.
            const std::string listed = program.command({"canvas", "list"}).value_or("no reply");
            for (const char* field : {"\"stackID\"", "\"stackIndex\"", "\"stackCount\":4", "\"visibleFrame\""})
                EXPECT_NE(listed.find(field), std::string::npos) << field << " in " << listed;
        }
        ASSERT_TRUE(program.scrollOutBottomTwo());
        EXPECT_EQ(program.hiddenChildren(), (std::vector<WindowNumber>{13, 14}));
        for (WindowNumber child : {13u, 14u}) EXPECT_FALSE(program.containerShown(child)) << child;
        EXPECT_TRUE(program.containerShown(11));
        EXPECT_TRUE(program.containerShown(12));

        // The probe shows 13's container; the child, parked just off its
        // display, draws nothing there, so the window server is made to report
        // it on screen, as it does a hide that did not take.
        if (refused) {
            ASSERT_TRUE(program.world.addFault(
                axFault("bridge.performSync", {{"class", "SLSBridgedHideSpacesOperation"}}, "refuse:reported")));
        }
        ASSERT_TRUE(program.world.addFault(axFault("graphics.windowOnScreen", {{"window", "13"}}, "value:true")));
        program.post("stackHostProbe:hidden-show:13");
        EXPECT_TRUE(program.logged("INFO  bridge stackHostProbe:hidden-show:13"));
        EXPECT_TRUE(program.logged("stacks: host-probe exposed hidden child wid=13"));
        EXPECT_TRUE(program.containerShown(13));
        program.world.advance(0.15 + 0.01);
        ASSERT_FALSE(program.hiddenLines().empty()) << "the pass 0.15 s after the probe";
        EXPECT_EQ(program.hiddenLines().front(), std::string("tileHost: hidden stack visibility retry=") +
                                                     (refused ? "refused" : "issued") +
                                                     " wid=13 bundle=com.example.editor trigger=bridge-hidden-child\n");
        if (!refused) {
            // Hidden again: the window server no longer reports it.
            EXPECT_FALSE(program.containerShown(13));
            program.world.faults().clear("graphics.windowOnScreen");
        }
        program.world.advance(HiddenStackAudit::confirmDelay + 0.01);
        EXPECT_EQ(program.hiddenLines().back(),
                  refused ? "tileHost: hidden stack visibility refused wid=13 bundle=com.example.editor "
                            "reason=host-remains-onscreen\n"
                          : "tileHost: hidden stack visibility confirmed wid=13 bundle=com.example.editor\n");
        EXPECT_FALSE(program.containerShown(14)) << "the other child stays hidden";
        if (refused) {
            // Released from hosting: an ordinary window of Desktop 1 again.
            EXPECT_FALSE(program.onLaneNow([&] { return program.manager().model.tileHosts.at(13).admitted; }));
            EXPECT_EQ(program.onLaneNow([&] { return program.world.window(13).window->spaces; }),
                      std::vector<SpaceId>{1});
        }
    }
}

}  // namespace
}  // namespace kestrune
