#pragma once

// A window manager not yet started on a simulated Mac with two displays, each
// showing the first of two Desktops: "A" shows 1 (5 behind it), "B" shows 2
// (4 behind it). The editor's windows are on Desktop 1, the viewer's only
// window on Desktop 4, and a palette is an accessory application whose one
// window cannot be resized (so it floats). Calls into
// features that come later are recorded with their virtual times.

#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/WindowManager/WindowManager.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kestrune {

inline constexpr const char* startupDisplayB = "BBBBBBBB-2222";
inline constexpr Pid editorPid = 501;
inline constexpr Pid viewerPid = 502;
inline constexpr Pid palettePid = 503;

/// `osMajor` above zero names the macOS the scenario runs (strips need 27).
inline std::string startupScenario(bool trusted, const std::string& viewerWindows = "", int osMajor = 0) {
    return std::string(R"({ "format": 1,)") +
           (osMajor > 0 ? R"( "os": { "major": )" + std::to_string(osMajor) + " }," : std::string()) + R"(
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [{ "id": 1, "uuid": "S1" }, { "id": 5, "uuid": "S5" }], "current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1600, 0, 1600, 1000], "menuBar": 25, "desktops": [{ "id": 2, "uuid": "S2" }, { "id": 4, "uuid": "S4" }], "current": 2 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 700, 600] },
        { "id": 12, "element": 2, "title": "todo.md", "frame": [800, 60, 700, 600] } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [ )" +
           (viewerWindows.empty()
                ? R"({ "id": 41, "element": 1, "title": "photo", "frame": [1700, 60, 700, 600], "spaces": [4] })"
                : viewerWindows) +
           R"( ] },
    { "pid": 503, "bundle": "com.example.palette", "name": "Palette", "policy": "accessory",
      "windows": [ { "id": 31, "element": 1, "title": "Colours", "frame": [1000, 100, 300, 300],
                     "settable": { "AXSize": false } } ] } ],
  "trust": { "accessibility": [)" +
           (trusted ? R"("org.kestrune.Kestrune")" : "") + R"(] } })";
}

struct StartupStep {
    double at = 0;
    std::string text;
};

class StartupProgram : public ProgramOnWorld {
public:
    explicit StartupProgram(bool trusted = true, const std::string& config = "",
                            const std::string& viewerWindows = "", int osMajor = 0)
        : ProgramOnWorld(startupScenario(trusted, viewerWindows, osMajor), config) {
        onLane([&] {
            settings =
                std::make_unique<Settings>(context->sharedConfigStore(), host->defaults().userDefaults().standard());
            manager = WindowManager::create(*context, *settings);
            manager->collaborators.onStep = [this](const std::string& text) { steps.push_back({world.now(), text}); };
            // A delivered menu-bar state is a step too.
            manager->collaborators.onMenuBarState = [this](const std::vector<MenuBarStrip::Segment>&) {
                steps.push_back({world.now(), "publishMenuBarState"});
            };
            manager->collaborators.onStarted = [this] { ++startedCalls; };
            return true;
        });
    }
    ~StartupProgram() {
        onLane([&] {
            manager.reset();
            settings.reset();
            return true;
        });
    }

    template <class F>
    auto run(F f) {
        return onLane([&] { return f(*manager); });
    }
    /// Runs `f` on the lane and then only the work due now; the clock stays.
    template <class F>
    void now(F f) {
        host->mainQueue().async([this, f] { f(*manager); });
        world.advance(0);
    }
    /// The float poll the start begins is stopped: runs to idleness would
    /// never outlast it. Tests of the poll tick it themselves.
    void startNow() {
        now([](WindowManager& wm) {
            wm.awaitAccessibilityTrust();
            if (wm.floats.floatPollWork) wm.floats.floatPollWork->cancel();
        });
    }

    std::vector<std::string> stepsStarting(std::string_view prefix, std::size_t first = 0) const {
        std::vector<std::string> out;
        for (std::size_t i = first; i < steps.size(); ++i)
            if (steps[i].text.rfind(prefix, 0) == 0) out.push_back(steps[i].text);
        return out;
    }
    std::vector<double> stepTimes(std::string_view prefix, std::size_t first = 0) const {
        std::vector<double> out;
        for (std::size_t i = first; i < steps.size(); ++i)
            if (steps[i].text.rfind(prefix, 0) == 0) out.push_back(steps[i].at);
        return out;
    }

    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
    std::vector<StartupStep> steps;
    int startedCalls = 0;
};

}  // namespace kestrune
