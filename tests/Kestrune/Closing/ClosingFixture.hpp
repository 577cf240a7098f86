#pragma once

// The recording manager on two displays where windows close. "A" shows
// Desktop 1 (Desktop 5 behind it) with the terminal's windows 42 (no title),
// 43 "T" and 44 "U" and the editor's 51; "B" shows Desktop 2 with the
// terminal's 46. The manager is not started unless a test starts it, so a
// close reaches it only as the test hands it on.

#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrune {

inline constexpr Pid terminalPid = 501;
inline constexpr Pid closingEditorPid = 502;

inline constexpr const char* closingScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 5], "current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1600, 0, 1600, 1000], "menuBar": 25, "desktops": [2], "current": 2 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.terminal", "name": "Terminal",
      "windows": [
        { "id": 42, "element": 1, "title": "", "frame": [40, 60, 700, 600] },
        { "id": 43, "element": 2, "title": "T", "frame": [80, 80, 700, 600] },
        { "id": 44, "element": 3, "title": "U", "frame": [120, 100, 700, 600] },
        { "id": 46, "element": 4, "title": "W", "frame": [1700, 60, 700, 600], "spaces": [2] } ] },
    { "pid": 502, "bundle": "com.example.editor", "name": "Editor",
      "windows": [ { "id": 51, "element": 1, "title": "notes.md", "frame": [160, 120, 700, 600] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

class ClosingProgram : public RecordingProgram {
public:
    explicit ClosingProgram(const std::string& config = "") : RecordingProgram(config, {}, closingScenario) {
        refresh();
    }

    /// Runs `f` on the lane with only the work due now, and hands back its result.
    template <class F>
    auto read(F f) {
        std::optional<decltype(f(*manager))> out;
        now([&](WindowManager& wm) { out = f(wm); });
        if (!out) throw std::runtime_error("the lane did not run");
        return std::move(*out);
    }
    /// The window ids of the display's current canvas, with only the work due now.
    std::vector<WindowNumber> stripNow(const char* display) {
        return read([display](WindowManager& wm) {
            std::vector<WindowNumber> ids;
            for (const auto& window :
                 wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), display))->first->windows)
                ids.push_back(window->windowID);
            return ids;
        });
    }
    std::shared_ptr<ManagedWindow> window(WindowNumber id) {
        return read([id](WindowManager& wm) {
            for (const auto& window : wm.allManagedWindows())
                if (window->windowID == id) return window;
            return std::shared_ptr<ManagedWindow>();
        });
    }
    /// The window leaves the simulated Mac and its destroyed notification
    /// reaches the manager, as the dispatcher hands it on.
    void close(WindowNumber id) {
        const AXElement element = window(id)->element;
        ASSERT_TRUE(world.closeWindow(id));
        now([element](WindowManager& wm) { wm.handleWindowDestroyed(element); });
    }
    WindowManager::PendingCloses pending() {
        return read([](WindowManager& wm) { return wm.refreshing.pendingCloses; });
    }
    std::optional<double> closeDeadline() {
        return read([](WindowManager& wm) { return wm.refreshing.closeReconcileDeadline; });
    }
    /// The layout was applied to Desktop `space` since step `from`.
    bool laidOut(SpaceId space, std::size_t from) const {
        for (std::size_t i = from; i < steps.size(); ++i)
            if (steps[i].text == "refreshPortraitPeeks " + std::to_string(space)) return true;
        return false;
    }
};

}  // namespace kestrune
