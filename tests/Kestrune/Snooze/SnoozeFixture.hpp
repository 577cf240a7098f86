#pragma once

// One process of the program with a snooze controller of its own on a World:
// an editor with two windows on the shown Desktop and one on the other, and
// a viewer. The eligibility the controller asks is the test's to set.

#include "Kestrune/Snooze/WindowSnoozeController.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include <cmath>
#include <memory>
#include <string>

namespace kestrune {

inline std::string snoozeScenario(const std::string& editorBehaviour = "{ \"minimizeDelay\": 0 }") {
    return R"({ "format": 1,
  "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor", "behaviour": )" +
           editorBehaviour + R"(,
      "windows": [
        { "id": 11, "element": 7, "title": "notes.md", "frame": [40, 60, 900, 700] },
        { "id": 12, "element": 8, "title": "todo.md", "frame": [60, 80, 900, 700],
          "settable": { "AXMinimized": false } },
        { "id": 13, "element": 9, "title": "Elsewhere", "frame": [0, 30, 400, 300], "spaces": [2] } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer", "behaviour": { "minimizeDelay": 0 },
      "windows": [ { "id": 21, "element": 3, "title": "photo.png", "frame": [500, 100, 600, 500] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

inline constexpr AXElement notesElement{501, 7, 0};
inline constexpr AXElement todoElement{501, 8, 0};

class SnoozeProgram : public ProgramOnWorld {
public:
    explicit SnoozeProgram(const std::string& scenario = snoozeScenario(),
                           std::map<std::string, std::string> environment = {
                               {"KESTRUNE_SNOOZE_DEFAULTS_DOMAIN", "org.example.snoozes"}})
        : ProgramOnWorld(scenario, "", environment) {
        makeController();
    }
    ~SnoozeProgram() {
        run([&] { controller.reset(); });
    }

    void makeController() {
        run([&] {
            controller = std::make_unique<WindowSnoozeController>(*context);
            controller->restoreEligibility = [this](const WindowSnoozeIdentity&) { return eligibility; };
        });
    }
    /// A new process of the program, as after a quit: the World's windows stay.
    void relaunch() {
        run([&] { controller.reset(); });
        onLane([&] {
            context.reset();
            return true;
        });
        host.reset();
        startProcess();
        makeController();
    }

    /// Runs `fn` on the program's lane without letting time move.
    template <class F>
    void run(F fn) {
        host->mainQueue().async(std::move(fn));
        world.advance(0);
    }
    template <class F>
    auto ask(F fn) {
        std::optional<decltype(fn())> result;
        run([&] { result = fn(); });
        return *result;
    }
    WindowSnoozeReference reference() {
        return WindowSnoozeReference{host->accessibility(), context->axPrivate(), context->axClient(),
                                     host->processInfo(), host->graphics()};
    }
    WindowSnoozeIdentity identity(const AXElement& window) {
        return ask([&] { return reference().capture(window); }).value();
    }
    double now() { return WindowSnoozeController::seconds(world.wallClock()); }
    /// Snoozes the window for `seconds` from now; the refusal's text, empty on success.
    std::string snooze(const AXElement& window, double seconds) {
        const auto id = identity(window);
        return ask([&] {
            const auto outcome = controller->snooze(id, now() + seconds);
            return outcome ? std::string() : outcome.error().message;
        });
    }
    bool minimized(WindowNumber number) { return world.anyWindow(number)->minimized; }
    std::optional<PlistValue> stored() {
        return ask([&] { return host->defaults().value("org.example.snoozes", "windowSnoozes"); });
    }
    std::string storedText() {
        const auto value = stored();
        const PlistData* data = value ? value->asData() : nullptr;
        return data ? std::string(data->begin(), data->end()) : std::string("<none>");
    }

    std::unique_ptr<WindowSnoozeController> controller;
    WindowSnoozeEligibility eligibility = WindowSnoozeEligibility::eligible();
};

}  // namespace kestrune
