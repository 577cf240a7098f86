/*
 * Starts a whole simulated program and gives a test one live manager inside it, without running a
 * refresh. Settings and manager are made and torn down on the program's lane, and `run` is the way
 * tests reach the manager there. The scenario text fixes the displays, desktops, application and
 * window numbers that the tests built on it use as literals. `place` puts a window record on a
 * canvas by hand, for tests that need a strip without a scan.
 */
#pragma once

// A window manager on a simulated Mac with two side-by-side displays: "A"
// shows Desktop 1 and also has a full-screen Space 3, "B" shows Desktop 2.
// The program may capture the screen.

#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/WindowManager/WindowManager.hpp"

#include <memory>
#include <string>

namespace kestrune {

// Both constants must stay equal to the `uuid` values in the scenario text, because displays are
// looked up and canvas keys are built from them.
inline constexpr const char* displayA = "AAAAAAAA-1111";
inline constexpr const char* displayB = "BBBBBBBB-2222";

inline constexpr const char* managerScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25,
      "desktops": [1, { "id": 3, "type": "fullScreen" }], "current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1600, 0, 1600, 1000], "menuBar": 25, "desktops": [2], "current": 2 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 700, 600] },
        { "id": 12, "element": 2, "title": "todo.md", "frame": [800, 60, 700, 600] },
        { "id": 21, "element": 3, "title": "other.md", "frame": [1700, 60, 700, 600], "spaces": [2] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"] } })";

class ManagerProgram : public ProgramOnWorld {
public:
    explicit ManagerProgram(const std::string& config = "", const std::map<std::string, std::string>& environment = {},
                            std::string_view scenario = managerScenario)
        : ProgramOnWorld(scenario, config, environment) {
        onLane([&] {
            // Settings come first because the manager is created from a reference to them.
            settings = std::make_unique<Settings>(context->sharedConfigStore(),
                                                  host->defaults().userDefaults().standard());
            manager = WindowManager::create(*context, *settings);
            return true;
        });
    }
    ~ManagerProgram() {
        // The reverse of construction: the manager goes while the settings it was given still
        // exist. This body runs before the base class is destroyed, so the lane is still there to
        // do the work on.
        onLane([&] {
            manager.reset();
            settings.reset();
            return true;
        });
    }

    template <class F>
    auto run(F f) {
        // Dereferences `manager`, so it must not be used once a test has reset that pointer.
        return onLane([&] { return f(*manager); });
    }
    void fault(std::string on, sim::FaultSubject match, const char* effect,
               std::optional<std::uint64_t> times = std::nullopt) {
        addFault(axFault(std::move(on), std::move(match), effect, times));
    }
    std::size_t count(std::string_view method, std::size_t first = 0) const { return calls(method, first).size(); }

    /// Window `id` of the editor, on the current canvas of `display`.
    std::shared_ptr<ManagedWindow> place(WindowNumber id, std::uint64_t element, const char* display) {
        // Works only for application 501 and a display whose canvas exists, as none of the lookups
        // is checked. The window goes to the end of the strip, 700 points wide, and the caller
        // shares the very record that the canvas holds.
        return run([&](WindowManager& wm) {
            auto app = host->workspace().application(501);
            auto window = ManagedWindow::create(*app, AXElement{501, element, 0}, id, "", 700);
            auto info = displayInfoForUUID(context->displayModel(), display);
            wm.currentCanvas(*info)->first->windows.push_back(window);
            return window;
        });
    }

    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
};

}  // namespace kestrune
