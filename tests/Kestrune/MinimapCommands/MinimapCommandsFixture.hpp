/*
 * Brings up a manager over the scripted world, settles it, then lets tests send minimap commands
 * and read back plain values. The helpers that look at the manager go through run, while current,
 * keyDowns and stepped read the world or the recorded steps directly. The constructor empties the
 * wakes and the steps last, so what a test finds there comes from its own commands.
 */
#pragma once

// A started window manager whose display "1A2B3C4D" holds ten Desktops (1
// current, 77 second, 11 tenth) and tiles the editor's 101, 102 and 103 and
// Drafts' 201 on Desktop 1; display "5E6F7A8B" holds Desktop 12. A minimap
// controller without panels records the wakes.

#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {

inline constexpr const char* minimapDisplay = "1A2B3C4D-5555";

inline constexpr const char* minimapCommandsScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "1A2B3C4D-5555", "frame": [0, 0, 1440, 900], "menuBar": 25,
      "desktops": [1, 77, 3, 4, 5, 6, 8, 9, 10, 11], "current": 1 },
    { "id": 2, "uuid": "5E6F7A8B-6666", "frame": [1440, 0, 1440, 900], "menuBar": 25,
      "desktops": [12], "current": 12 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "spaces": [1] } ] },
    { "pid": 502, "bundle": "com.example.drafts", "name": "Drafts",
      "windows": [ { "id": 201, "element": 1, "title": "draft", "frame": [160, 120, 700, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

class MinimapProgram : public ManagerProgram {
public:
    // The order matters: the minimap has to be in place before the refresh that may wake it, and a
    // manager that has not started ignores a Desktop choice.
    explicit MinimapProgram(const std::string& config = "", std::string_view scenario = minimapCommandsScenario)
        : ManagerProgram(config, {}, scenario) {
        run([&](WindowManager& wm) {
            // The hook captures this, so the fixture must stay at its address while the manager
            // can still report steps.
            wm.collaborators.onStep = [this](const std::string& text) { steps.push_back(text); };
            wm.collaborators.minimap = std::make_shared<MinimapController>();
            wm.startup.started = true;
            wm.refresh(true, true, std::nullopt);
            // The refresh's focus report may wake the minimap; the tests count their own wakes.
            wm.collaborators.minimap->wakes.clear();
            return true;
        });
        // Drops what the refresh reported; otherwise stepped could match a start-up step.
        steps.clear();
    }

    /// Runs `f` with the current canvas of the minimap's display.
    template <class F>
    auto withCanvas(F f) {
        // Both lookups are dereferenced unchecked: the display must be known and must have a
        // current canvas. The canvas is looked up anew on each call, so it follows a Desktop
        // switch.
        return run([&](WindowManager& wm) {
            const auto display = displayInfoForUUID(wm.context().displayModel(), minimapDisplay);
            return f(wm, *wm.currentCanvas(*display)->first);
        });
    }
    std::shared_ptr<ManagedWindow> window(WindowNumber id) {
        return withCanvas([&](WindowManager&, Canvas& canvas) {
            for (const auto& w : canvas.windows)
                if (w->windowID == id) return w;
            // Null when the canvas has no such window. The type is spelled out because both
            // returns of the lambda must deduce the same one.
            return std::shared_ptr<ManagedWindow>();
        });
    }
    std::optional<WindowNumber> focused() {
        return withCanvas([](WindowManager&, Canvas& canvas) {
            const auto w = canvas.focusedWindow();
            return w ? std::optional(w->windowID) : std::nullopt;
        });
    }
    /// Counts content refresh requests and publications.
    std::int64_t contentGeneration() {
        return run([](WindowManager& wm) { return wm.model.contentGeneration; });
    }
    bool woken() {
        return run([](WindowManager& wm) { return wm.collaborators.minimap->wakes.count(minimapDisplay) == 1; });
    }
    // Still 0 after construction, which the tests of refused commands rely on.
    std::uint64_t generation() {
        return run([](WindowManager& wm) { return wm.focus.nativeSelectionGeneration; });
    }
    // Read from the simulated world, not from the manager's model, so it shows a switch that
    // happened rather than one requested. The minimap's display is the first in the scenario.
    SpaceId current() const { return world.state().displays.front().current; }
    // rfind with position 0 tests only the start of a step, so text further in does not match.
    bool stepped(std::string_view prefix) const {
        for (const auto& step : steps)
            if (step.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Key-down events posted at the HID location, in order; key-ups are left out, so one press
    // gives one entry. `first` skips events posted earlier.
    std::vector<std::uint16_t> keyDowns(std::size_t first = 0) const {
        std::vector<std::uint16_t> out;
        const auto& posted = world.postedEvents();
        for (std::size_t i = first; i < posted.size(); ++i)
            if (posted[i].location == EventTapLocation::hid && posted[i].event.type == cgEventType::keyDown)
                out.push_back(static_cast<std::uint16_t>(posted[i].event.keyCode));
        return out;
    }
    // Call it before the command under test, since the route is chosen when the switch is made.
    void withoutBridge() {
        addFault(axFault("bridge.classExists", {{"class", "SLSBridgedMoveWindowsToManagedSpaceOperation"}},
                         "missing"));
    }

    std::vector<std::string> steps;
};

}  // namespace kestrune
