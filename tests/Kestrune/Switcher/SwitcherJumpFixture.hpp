#pragma once

// A switcher on a process over a World of one display with two Desktops:
// Safari's, Mail's and Notes' "Recipes" windows on Desktop 1, Notes'
// "Groceries" on Desktop 2. It records the commits and closes it tells, and
// keys go through the World's keyboard to its key panel.

#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::testing {

// Keys of the ANSI layout.
inline constexpr std::uint16_t jumpKeyA = 0, jumpKeyS = 1, jumpKeyD = 2, jumpKeyF = 3, jumpKeyJ = 38, jumpKeyQ = 12, jumpKey2 = 19, jumpKeyP = 35;
inline constexpr std::uint16_t jumpKeyReturn = 36, jumpKeyDelete = 51, jumpKeyEscape = 53;
inline constexpr std::uint32_t jumpHeldOption = 2048, jumpHeldCommand = 256, jumpHeldShift = 512, jumpHeldControl = 4096;

/// `extra` adds members to the scenario.
inline std::string jumpScenario(const std::string& extra = "") {
    return R"({"format": 1, "displays": [
        {"id": 1, "uuid": "AAAA1111-0000", "frame": [0, 0, 1440, 900], "menuBar": 25,
         "dock": {"edge": "bottom", "size": 70}, "desktops": [1, 2], "current": 1}],
      "apps": [
        {"pid": 601, "bundle": "com.apple.Safari", "name": "Safari", "windows": [
          {"id": 61, "element": 1, "title": "Apple", "frame": [40, 60, 900, 700], "spaces": [1]}]},
        {"pid": 602, "bundle": "com.apple.mail", "name": "Mail", "windows": [
          {"id": 62, "element": 1, "title": "Inbox", "frame": [80, 80, 900, 700], "spaces": [1]}]},
        {"pid": 603, "bundle": "com.apple.Notes", "name": "Notes", "windows": [
          {"id": 64, "element": 2, "title": "Recipes", "frame": [120, 80, 600, 500], "spaces": [1]},
          {"id": 63, "element": 1, "title": "Groceries", "frame": [80, 80, 600, 500], "spaces": [2]}]}],
      "trust": {"accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"]})" +
           extra + "}";
}

// A switcher on the process, opened in jump mode, recording what it commits and closes.
struct JumpSwitcher {
    explicit JumpSwitcher(const std::string& config = "", const std::string& extra = "")
        : process({}, config, jumpScenario(extra)) {
        process.world->activate(601);
        lane([&] {
            controller = SwitcherController::make(process.context.get());
            SwitcherController& c = *controller;
            c.quickJumpTargetIsValid = [](const SwitcherTarget&) { return true; };
            c.onCommit = [this](const SwitcherTarget& target) { told.push_back("commit " + std::to_string(target.window.windowID)); };
            c.onClosed = [this](bool) { told.push_back("closed"); };
        });
    }
    ~JumpSwitcher() {
        lane([&] { controller.reset(); });
    }
    void lane(const std::function<void()>& fn) {
        sim::onLane(*process.host, [&] {
            fn();
            return true;
        }, 0);
    }
    void open(bool jump = true) {
        lane([&] { controller->show(jump, false, false); });
    }
    void down(std::uint16_t key) {
        process.world->keyDown(key);
        process.world->advance(0.01);
    }
    void up(std::uint16_t key) {
        process.world->keyUp(key);
        process.world->advance(0.01);
    }
    void press(std::uint16_t key, std::uint32_t modifiers = 0) {
        process.world->pressKey(key, modifiers);
        process.world->advance(0.01);
    }
    std::map<WindowNumber, std::string> labels() const { return controller->model.jumpLabels(); }
    std::optional<SwitcherItemID> cursor() const { return controller->model.selectedID(); }
    std::vector<std::string> activations() const {
        std::vector<std::string> out;
        for (const auto& entry : process.world->journal().entries(process.host->pid()))
            if (entry.method == "workspace.activate") out.push_back(entry.text());
        return out;
    }

    SwitcherProcess process;
    std::shared_ptr<SwitcherController> controller;
    std::vector<std::string> told;
};

}  // namespace kestrune::testing
