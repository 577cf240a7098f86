/*
 * Builds canvases by hand, removes Desktops from the simulated world and checks where the
 * re-homing pass puts the windows. Most tests follow the same path: fill the canvases, change the
 * world, run the pass, then read the strips and the focus back from the model. The world has to
 * change before the pass runs, since the model still describes the old Desktops and the pass works
 * out the difference. The last test goes through full refreshes instead, which adopt the windows
 * themselves.
 */
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// Windows of a Desktop that is removed land on the Desktop that holds them now.

namespace kestrune {
namespace {

constexpr const char* display = "EEEEEEEE-5555";

// One display with Desktops 1, 2 and 3, Desktop 1 current. The editor has
// 11 and 12 on Desktop 1, 21, 22 and 23 on 2 and 31 on 3; the terminal has
// 24 on Desktop 2. Each window's element id is its number.
constexpr const char* rehomeScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "EEEEEEEE-5555", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2, 3],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 11, "title": "a", "frame": [40, 60, 500, 600], "spaces": [1] },
        { "id": 12, "element": 12, "title": "b", "frame": [40, 60, 500, 600], "spaces": [1] },
        { "id": 21, "element": 21, "title": "c", "frame": [40, 60, 500, 600], "spaces": [2] },
        { "id": 22, "element": 22, "title": "d", "frame": [40, 60, 500, 600], "spaces": [2] },
        { "id": 23, "element": 23, "title": "e", "frame": [40, 60, 500, 600], "spaces": [2] },
        { "id": 31, "element": 31, "title": "f", "frame": [40, 60, 500, 600], "spaces": [3] } ] },
    { "pid": 502, "bundle": "com.example.terminal", "name": "Terminal",
      "windows": [ { "id": 24, "element": 24, "title": "g", "frame": [40, 60, 500, 600], "spaces": [2] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

class Rehoming : public ::testing::Test {
protected:
    // A fresh fixture is made for each test, so a Desktop removed in one is back in the next.
    ManagerProgram program{"", {}, rehomeScenario};

    /// A canvas of Desktop `space` holding these windows in this order, the one at `focused` focused.
    void manage(SpaceId space, std::initializer_list<WindowNumber> ids, std::int64_t focused = 0) {
        // Writes straight into the model without a refresh, so order and focus are exactly what
        // the test asks for. A canvas already stored under the key is replaced.
        program.run([&](WindowManager& wm) {
            auto& canvas = wm.model.canvases[SpaceKey{display, space}];
            canvas = std::make_shared<Canvas>(SpaceKey{display, space});
            for (WindowNumber id : ids) {
                // Only 24 belongs to the terminal in the scenario; the other ids are the editor's.
                // The process has to match, or the element would name a window of the wrong
                // application.
                const Pid pid = id == 24 ? 502 : 501;
                auto app = program.host->workspace().application(pid);
                canvas->windows.push_back(ManagedWindow::create(*app, AXElement{pid, id, 0}, id, "", 500));
            }
            canvas->focusedIndex = focused;
            // A canvas with this time set counts as reconciled before, unlike the one the pass
            // makes itself for a Desktop without a canvas.
            canvas->firstReconciledAt = 1.0;
            return true;
        });
    }
    void rehome() {
        // Calls the pass alone, so that a result cannot come from the adoption or reconciling that
        // a refresh does.
        program.run([](WindowManager& wm) {
            wm.rehomeMovedWindows();
            return true;
        });
    }
    /// The canvas's windows in order; none when there is no such canvas.
    std::optional<std::vector<WindowNumber>> strip(SpaceId space) {
        // No value means that the canvas is gone, an empty list that it is there without windows.
        // The tests rely on the difference when they expect an old canvas to be dropped.
        return program.run([&](WindowManager& wm) -> std::optional<std::vector<WindowNumber>> {
            const auto found = wm.model.canvases.find(SpaceKey{display, space});
            if (found == wm.model.canvases.end()) return std::nullopt;
            std::vector<WindowNumber> ids;
            for (const auto& window : found->second->windows) ids.push_back(window->windowID);
            return ids;
        });
    }
    // Gives 0 when the canvas has no focused window; the canvas itself must exist, as at() throws
    // otherwise.
    WindowNumber focusedOn(SpaceId space) {
        return program.run([&](WindowManager& wm) {
            const auto focused = wm.model.canvases.at(SpaceKey{display, space})->focusedWindow();
            return focused ? focused->windowID : WindowNumber{0};
        });
    }
};

TEST_F(Rehoming, ARemovedDesktopsWindowsLandInOrderAfterTheFocusedWindowAndItsCanvasGoes) {
    manage(1, {11, 12}, 0);
    manage(2, {21, 22, 23}, 1);
    program.run([](WindowManager& wm) {
        // Indexing is enough to create an entry under the old Desktop's key. Both entries are
        // there to show that the pass clears state kept beside the canvas as well.
        wm.refreshing.appHideViews[SpaceKey{display, 2}];
        wm.prewarm.prewarmOrderSources[SpaceKey{display, 2}] = StripPlacement::FirstVisitOrderSource::automatic;
        return true;
    });
    ASSERT_TRUE(program.world.removeDesktop(2));
    rehome();
    // Focus is at place 0, on 11, so the three arrivals go between 11 and 12 in their old order.
    // That 22 was focused on the removed Desktop has no effect.
    EXPECT_EQ(strip(1), (std::vector<WindowNumber>{11, 21, 22, 23, 12}));
    EXPECT_EQ(focusedOn(1), 11u) << "the Desktop that holds them keeps its focus";
    EXPECT_EQ(strip(2), std::nullopt);
    program.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.refreshing.appHideViews.count(SpaceKey{display, 2}));
        EXPECT_FALSE(wm.prewarm.prewarmOrderSources.count(SpaceKey{display, 2}));
        return true;
    });

    // A second run finds nothing to do.
    rehome();
    EXPECT_EQ(strip(1), (std::vector<WindowNumber>{11, 21, 22, 23, 12}));
}

TEST_F(Rehoming, TwoRemovedDesktopsQueueBehindTheSameFocusedWindowAndAnUnvisitedTargetRetainsThem) {
    manage(2, {21, 22}, 0);
    manage(3, {31}, 0);
    // Desktop 1 has no canvas yet: it is made, and keeps the arrivals for its first visit.
    ASSERT_TRUE(program.world.removeDesktop(2));
    ASSERT_TRUE(program.world.removeDesktop(3));
    rehome();
    // The windows of Desktop 2 come first and 31 queues behind them; a second group put in front
    // of the first would give 31, 21, 22.
    EXPECT_EQ(strip(1), (std::vector<WindowNumber>{21, 22, 31}));
    EXPECT_EQ(strip(2), std::nullopt);
    EXPECT_EQ(strip(3), std::nullopt);
    program.run([](WindowManager& wm) {
        const auto& target = *wm.model.canvases.at(SpaceKey{display, 1});
        // The retained set names all three arrivals, and no window starts with a missed pass
        // counted against it.
        EXPECT_EQ(target.prewarmRetainedWindows, (Canvas::WindowSet{21, 22, 31}));
        for (const auto& window : target.windows) EXPECT_EQ(window->missingPasses, 0);
        return true;
    });
}

TEST_F(Rehoming, AWindowOfAQuitApplicationIsForgottenNotMoved) {
    // Focus is on 12, the last window, so arrivals are appended. On Desktop 2 the focused window
    // is 24, the very one whose application quits.
    manage(1, {11, 12}, 1);
    manage(2, {21, 24, 22}, 1);
    ASSERT_TRUE(program.world.quit(502));
    ASSERT_TRUE(program.world.removeDesktop(2));
    rehome();
    // 21 and 22 close up over the place 24 had, and keep their order.
    EXPECT_EQ(strip(1), (std::vector<WindowNumber>{11, 12, 21, 22}));
    EXPECT_EQ(focusedOn(1), 12u);
    EXPECT_EQ(strip(2), std::nullopt);
    program.run([](WindowManager& wm) {
        EXPECT_TRUE(wm.model.removedState.count(24)) << "forgotten as a vanished window is";
        return true;
    });
}

TEST_F(Rehoming, AWindowInNativeFullScreenKeepsTheOldCanvas) {
    manage(1, {11}, 0);
    manage(2, {21, 22, 23}, 2);
    program.run([](WindowManager& wm) {
        // Place 1 of 21, 22, 23 is window 22. Only the manager's flag is set; the simulated window
        // is not put in full screen.
        wm.model.canvases.at(SpaceKey{display, 2})->windows[1]->nativeFullscreenSuspended = true;
        return true;
    });
    ASSERT_TRUE(program.world.removeDesktop(2));
    rehome();
    // One canvas can be split by the pass: 21 and 23 move while 22 stays, and the old canvas lives
    // on as long as it holds a window.
    EXPECT_EQ(strip(1), (std::vector<WindowNumber>{11, 21, 23}));
    EXPECT_EQ(strip(2), (std::vector<WindowNumber>{22})) << "tried again at the next refresh";
}

TEST_F(Rehoming, DesktopListsThatCannotBeTrustedMoveNothing) {
    manage(1, {11}, 0);
    manage(2, {21}, 0);
    // With its lists intact this removal would send 21 to Desktop 1, as in the tests above;
    // clearing the list is what holds it back.
    ASSERT_TRUE(program.world.removeDesktop(2));
    // A display listing no Desktop makes every Space's ownership unknown.
    program.world.state().displays[0].desktops.clear();
    rehome();
    EXPECT_EQ(strip(1), (std::vector<WindowNumber>{11}));
    EXPECT_EQ(strip(2), (std::vector<WindowNumber>{21}));
}

// Through the refresh: the windows are re-homed before the current Desktop is
// reconciled, so none is adopted twice and the layout stays sound.
TEST_F(Rehoming, ARefreshAfterARemovalKeepsEveryWindowOnceAndTheLayoutSound) {
    // Adopts the windows of Desktop 1. Those of Desktop 2 are adopted by the second refresh, once
    // that Desktop is current.
    program.run([](WindowManager& wm) {
        wm.refresh(true, true, std::nullopt);
        return true;
    });
    ASSERT_TRUE(program.world.switchDesktop(2));
    program.run([](WindowManager& wm) {
        wm.refresh(true, true, std::nullopt);
        return true;
    });
    ASSERT_EQ(strip(2)->size(), 4u);
    ASSERT_TRUE(program.world.removeDesktop(2));
    program.run([](WindowManager& wm) {
        wm.refresh(true, true, std::nullopt);
        return true;
    });
    EXPECT_EQ(strip(2), std::nullopt);
    const auto onOne = strip(1);
    ASSERT_TRUE(onOne);
    // A set hides duplicates, so this line only proves that no window was lost or added. The count
    // of 6 below proves that none is there twice.
    EXPECT_EQ(std::set<WindowNumber>(onOne->begin(), onOne->end()), (std::set<WindowNumber>{11, 12, 21, 22, 23, 24}));
    EXPECT_EQ(onOne->size(), 6u);
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.layoutViolations(); }).empty());
}

}  // namespace
}  // namespace kestrune
