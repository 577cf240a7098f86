#pragma once

// One process of the program on a display of 1512 × 945 with an editor of
// two windows, Screen Recording granted unless asked otherwise. Work runs on
// the process's lane with the clock held (`at`): a capture stream's frames
// and the HUD's timer would keep a run-until-idle going.

#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/TileFrameMeter.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::testing {

inline std::string meterScenario(bool screenCapture) {
    return std::string(R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "displays": [
    { "id": 1, "uuid": "M1", "frame": [0, 0, 1512, 945], "menuBar": 25, "desktops": [1], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [100, 120, 600, 600] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [760, 120, 600, 600] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"])") +
           (screenCapture ? R"(, "screenCapture": ["org.kestrune.Kestrune"])" : "") + "} }";
}

struct MeterWorld : ProgramOnWorld {
    explicit MeterWorld(bool screenCapture = true, const std::map<std::string, std::string>& environment = {})
        : ProgramOnWorld(meterScenario(screenCapture), "", environment) {}

    template <class F>
    auto at(F fn) {
        std::optional<decltype(fn())> result;
        host->mainQueue().async([&] { result = fn(); });
        world.advance(0);
        if (!result) throw std::runtime_error("the lane did not run");
        return *result;
    }
    void advance(double seconds) { world.advance(seconds); }
    TileFrameMeter& meter() { return context->tileFrameMeter(); }

    /// Starts a measurement of the display whose texts land in `reports`.
    void measure(double seconds, bool includeOwnWindows = false, const std::string& label = "fast") {
        at([&] {
            meter().beginMeasurement(*host, {1, 945.0 / 1512, label, includeOwnWindows, seconds,
                                             [this](std::string text) { reports.push_back(std::move(text)); }});
            return true;
        });
    }
    /// The editor moves its window right by `step` points a frame, `frames` times.
    void slide(WindowNumber window, double step, int frames) {
        Rect frame = world.window(window).window->frame;
        for (int i = 0; i < frames; ++i) {
            frame.origin.x += step;
            world.selfMove(window, frame);
            advance(1.0 / 60);
        }
    }

    std::vector<std::string> reports;
};

}  // namespace kestrune::testing
