#pragma once

// A started window manager on two displays with separate Spaces. Display
// "1A2B3C4D" holds Desktops 4 and 9 (9 current, tiling the editor's 101, 102
// and 103, the last without a close button) and a full-screen Space 6;
// display "5E6F7A8B" holds only Desktop 7 (Drafts' 201) and a full-screen
// Space 98, so the next Space the World makes is 99. The Dock and
// WindowManager run, so Mission Control can add and remove Desktops.

#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {

inline constexpr const char* leftDisplay = "1A2B3C4D-5555";
inline constexpr const char* rightDisplay = "5E6F7A8B-6666";

inline std::string desktopLifecycleScenario(int major) {
    return R"({ "format": 1, "os": { "major": )" + std::to_string(major) + R"( },
  "displays": [
    { "id": 1, "uuid": "1A2B3C4D-5555", "frame": [0, 0, 1440, 900], "menuBar": 25,
      "desktops": [4, 9, { "id": 6, "type": "fullScreen" }], "current": 9 },
    { "id": 2, "uuid": "5E6F7A8B-6666", "frame": [1440, 0, 1440, 900], "menuBar": 25,
      "desktops": [7, { "id": 98, "type": "fullScreen" }], "current": 7 } ],
  "apps": [
    { "pid": 90, "bundle": "com.apple.dock", "name": "Dock", "policy": "accessory" },
    { "pid": 91, "bundle": "com.apple.WindowManager", "name": "WindowManager", "policy": "accessory" },
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [9] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [9] },
        { "id": 103, "element": 3, "title": "bare.md", "frame": [120, 100, 700, 600], "spaces": [9],
          "children": [ { "role": "AXButton", "subrole": "AXMinimizeButton" } ] } ] },
    { "pid": 502, "bundle": "com.example.drafts", "name": "Drafts",
      "windows": [ { "id": 201, "element": 1, "title": "draft", "frame": [1500, 120, 700, 600], "spaces": [7] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

class DesktopProgram : public ManagerProgram {
public:
    explicit DesktopProgram(int major = 26, bool start = true, const std::string& config = "")
        : DesktopProgram(desktopLifecycleScenario(major), start, config) {}
    /// The same program on another simulated Mac.
    DesktopProgram(const std::string& scenario, bool start, const std::string& config = "")
        : ManagerProgram(config, {}, scenario) {
        run([&](WindowManager& wm) {
            wm.collaborators.onStep = [this](const std::string& text) { steps.push_back(text); };
            wm.collaborators.minimap = std::make_shared<MinimapController>();
            // An idle transition driver polls for its whole life, which every
            // run to idleness would otherwise play out in full.
            wm.desktopTransition().suspended = true;
            wm.startup.started = start;
            wm.refresh(true, true, std::nullopt);
            return true;
        });
        steps.clear();
    }

    std::vector<SpaceId> desktops(std::size_t display = 0) const {
        std::vector<SpaceId> out;
        for (const auto& desktop : world.state().displays.at(display).desktops) out.push_back(desktop.id);
        return out;
    }
    SpaceId current(std::size_t display = 0) const { return world.state().displays.at(display).current; }
    /// Counts content refresh requests and publications.
    std::int64_t contentGeneration() {
        return run([](WindowManager& wm) { return wm.model.contentGeneration; });
    }
    bool creating() {
        return run([](WindowManager& wm) { return wm.desktops.creatingDesktop; });
    }
    std::vector<std::string> alertMessages() const {
        std::vector<std::string> out;
        for (const auto& entry : world.journal().entries(host->pid()))
            if (entry.method == "panel.runAlert") out.push_back(entry.arguments.at(0).text());
        return out;
    }
    bool stepped(std::string_view prefix) const {
        for (const auto& step : steps)
            if (step.rfind(prefix, 0) == 0) return true;
        return false;
    }
    bool exists(WindowNumber window) { return world.window(window).window != nullptr; }

    std::vector<std::string> steps;
};

}  // namespace kestrune
