/*
 * Sets up a simulated Mac with a Dock, a WindowManager and one editor window, and runs the Space
 * creation and removal code against it. The scenario is JSON text put together from the OS
 * version, extra keys, trust list and displays that a test passes in. MissionControlProgram hands
 * it to the World and wraps each task so that a test gets a plain result once the World is idle.
 * Faults are added after construction, and before the call they should affect.
 */
#pragma once

#include "Kestrune/AXTree/AXTree.hpp"
#include "Kestrune/SpaceCreator/SpaceCreator.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include <memory>
#include <stdexcept>
#include <string>

namespace kestrune {

inline constexpr const char* oneMissionControlDisplay =
    R"([{"id": 1, "uuid": "UUID-AAAAAAAA-1", "frame": [0, 0, 1440, 900],
         "desktops": [1, 2, {"id": 5, "type": "fullScreen"}], "current": 1}])";

// Display A holds Desktops 1 and 2 (1 current) and a full-screen Space 5;
// the Dock and WindowManager run. `top` adds top-level keys.
inline std::string missionControlScenario(int major, const std::string& top = "",
                                          const char* trusted = R"(["org.kestrune.Kestrune"])",
                                          const char* displays = oneMissionControlDisplay) {
    // `top` is pasted between two keys, so a non-empty value must end with its own comma. For
    // example, "knobs": {"cap": 2}, lands between "os" and "displays".
    return R"({"format": 1, "os": {"major": )" + std::to_string(major) + "}, " + top + R"(
      "displays": )" + displays + R"(,
      "apps": [
        {"pid": 90, "bundle": "com.apple.dock", "name": "Dock", "policy": "accessory"},
        {"pid": 91, "bundle": "com.apple.WindowManager", "name": "WindowManager", "policy": "accessory"},
        {"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
          {"id": 101, "title": "a", "frame": [10, 40, 400, 300], "spaces": [2]}]}],
      "trust": {"accessibility": )" + trusted + "}}";
}

struct MissionControlProgram : ProgramOnWorld {
    explicit MissionControlProgram(int major, const std::string& top = "",
                                   const char* trusted = R"(["org.kestrune.Kestrune"])",
                                   const char* displays = oneMissionControlDisplay)
        : ProgramOnWorld(missionControlScenario(major, top, trusted, displays)) {}

    // An empty or unknown uuid gives the first display, so tests with one display can leave it
    // out. The list must not be empty.
    DisplayInfo display(const std::string& uuid = "") {
        return onLane([&] {
            const auto all = DisplayInfo::all(context->displayModel());
            for (const auto& display : all)
                if (display.uuid == uuid) return display;
            return all.front();
        });
    }
    void openMissionControl() {
        world.exposeAwake();
        world.advance(0.5);
    }
    // Made here, it does nothing until started on the program's main queue;
    // then the World runs until it is idle.
    template <class T>
    T run(Task<T> task) {
        // The lambda returns true only to give onLane a value.
        onLane([&] {
            task.start(host->mainQueue());
            return true;
        });
        // The World is idle by now, so a task still waiting would never end. Throwing here also
        // keeps `value()` from being read without a result.
        if (!task.isDone()) throw std::runtime_error("the task did not end");
        return *task.value();
    }
    std::optional<SpaceId> create(const std::string& uuid = "") {
        return run(SpaceCreator::createDesktopInMissionControl(*context, display(uuid)));
    }
    bool remove(SpaceId space) {
        return run(SpaceCreator::removeDesktopInMissionControl(*context, display(), space));
    }
    // Lists every Space of the first display in order, full-screen ones included, so the default
    // scenario starts as 1, 2, 5.
    std::vector<SpaceId> desktops() {
        std::vector<SpaceId> out;
        for (const auto& d : world.state().displays.front().desktops) out.push_back(d.id);
        return out;
    }
    // Counts over the program's whole life. Opening and closing by notification count separately.
    std::size_t notifications() const { return calls("dock.sendNotification").size(); }
};

}  // namespace kestrune
