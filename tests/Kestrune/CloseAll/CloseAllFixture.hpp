#pragma once

// A started window manager on one display of macOS 26 whose current Desktop 2
// tiles four windows: the editor's 101 and 102, its 103 without a close
// button, and Drafts' 201. Desktop 1 comes before it, full-screen Space 5
// after. The Dock and WindowManager run, so Mission Control can remove a
// Desktop. Each test runs with the World's modal calls running the main
// queue meanwhile or not (the parameter).

#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {

inline constexpr const char* closeDisplay = "DDDDDDDD-4444";

inline constexpr const char* closeScenario = R"({ "format": 1, "os": { "major": 26 },
  "displays": [
    { "id": 1, "uuid": "DDDDDDDD-4444", "frame": [0, 0, 1440, 900], "menuBar": 25,
      "desktops": [1, 2, { "id": 5, "type": "fullScreen" }], "current": 2 } ],
  "apps": [
    { "pid": 90, "bundle": "com.apple.dock", "name": "Dock", "policy": "accessory" },
    { "pid": 91, "bundle": "com.apple.WindowManager", "name": "WindowManager", "policy": "accessory" },
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [2] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [2] },
        { "id": 103, "element": 3, "title": "bare.md", "frame": [120, 100, 700, 600], "spaces": [2],
          "children": [ { "role": "AXButton", "subrole": "AXMinimizeButton" } ] } ] },
    { "pid": 502, "bundle": "com.example.drafts", "name": "Drafts",
      "windows": [ { "id": 201, "element": 1, "title": "draft", "frame": [160, 120, 700, 600], "spaces": [2] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

/// One alert as the World journalled it: its texts, quoted, and its buttons.
struct ShownAlert {
    double at = 0;
    std::string message;
    std::string informativeText;
    std::string buttons;
    friend bool operator==(const ShownAlert&, const ShownAlert&) = default;
};

class CloseProgram : public ManagerProgram {
public:
    explicit CloseProgram(bool modalRunsMain, const std::string& config = "")
        : ManagerProgram(config, {}, closeScenario) {
        world.knobs().modalRunsMain = modalRunsMain;
        run([&](WindowManager& wm) {
            wm.startup.started = true;
            wm.refresh(true, true, std::nullopt);
            return true;
        });
    }

    DisplayInfo display() {
        return run([&](WindowManager& wm) { return *displayInfoForUUID(wm.context().displayModel(), closeDisplay); });
    }
    std::vector<WindowNumber> strip(SpaceId space = 2) {
        return run([&](WindowManager& wm) {
            std::vector<WindowNumber> ids;
            if (auto found = wm.model.canvases.find(SpaceKey{closeDisplay, space}); found != wm.model.canvases.end())
                for (const auto& window : found->second->windows) ids.push_back(window->windowID);
            return ids;
        });
    }
    std::vector<ShownAlert> alerts() const {
        std::vector<ShownAlert> out;
        for (const auto& entry : world.journal().entries(host->pid()))
            if (entry.method == "panel.runAlert")
                out.push_back({entry.time, entry.arguments.at(0).text(), entry.arguments.at(1).text(),
                               entry.arguments.at(2).text()});
        return out;
    }
    std::vector<SpaceId> desktops() const {
        std::vector<SpaceId> out;
        for (const auto& desktop : world.state().displays.front().desktops) out.push_back(desktop.id);
        return out;
    }
    bool exists(WindowNumber window) { return world.window(window).window != nullptr; }
    void drafting(bool unsaved) { world.app(502)->asksToSave = unsaved; }
};

struct CloseAllTest : ::testing::TestWithParam<bool> {};

}  // namespace kestrune
