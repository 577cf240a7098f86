/*
 * Gives tests of window capture a running program: captureScenario writes the JSON of the
 * simulated Mac, and CaptureProgram builds the capture service and the radius cache on the context
 * started from it. Both objects are made and torn down through onLane, and the tests reach the
 * cache the same way. A test adds its faults first, then runs a task or asks the cache, and last
 * reads the recorded calls and log lines.
 */
#pragma once

// The window capture service and the corner-radius cache on a simulated Mac
// of one display at scale 2 with screen-capture trust: an editor's windows
// 4 (corners of 13 pt, which the fit measures exactly at scale 2), 5
// (square), 6 (10 pt, which it measures 9.95) and a browser's 9.

#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Previews/WindowCaptureService.hpp"
#include "Kestrune/Previews/WindowCornerRadiusCache.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

// The parameters serve two of the sampler's refusals: osMajor 15 is too old for it, and trusted
// false leaves out the whole screenCapture key, comma included, so the JSON stays valid and
// accessibility is still granted.
inline std::string captureScenario(int osMajor = 27, bool trusted = true) {
    return R"({ "format": 1, "os": { "major": )" + std::to_string(osMajor) + R"( },
  "displays": [ { "id": 1, "uuid": "AAAA-1", "frame": [0, 0, 1600, 1000], "scale": 2, "desktops": [1], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 4, "element": 1, "title": "a", "frame": [100, 100, 400, 300], "spaces": [1], "cornerRadius": 13 },
        { "id": 5, "element": 2, "title": "b", "frame": [600, 100, 400, 300], "spaces": [1] },
        { "id": 6, "element": 3, "title": "c", "frame": [100, 500, 400, 300], "spaces": [1], "cornerRadius": 10 } ] },
    { "pid": 502, "bundle": "com.example.browser", "name": "Browser",
      "windows": [ { "id": 9, "element": 1, "title": "d", "frame": [600, 500, 400, 300], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"])" +
           (trusted ? R"(, "screenCapture": ["org.kestrune.Kestrune"])" : "") + " } }";
}

class CaptureProgram : public ProgramOnWorld {
public:
    explicit CaptureProgram(const std::string& scenario = captureScenario()) : ProgramOnWorld(scenario) {
        onLane([&] {
            Host& h = context->host();
            service = std::make_unique<WindowCaptureService>(h.capture(), h.mainQueue(), context->benchSwitches(),
                                                             context->logger(), h.graphics());
            cache = std::make_unique<WindowCornerRadiusCache>(*context);
            return true;
        });
    }
    // The cache goes before the service, the reverse of their making. Left to the members' own
    // destructors, both would go outside onLane.
    ~CaptureProgram() {
        onLane([&] {
            cache.reset();
            service.reset();
            return true;
        });
    }

    /// Runs the task on the main queue until the World is idle; its result.
    template <class T>
    std::optional<T> run(Task<T> task) {
        // Starting and reading are separate lane calls, since the work has to run in between. For
        // a task whose T is itself an optional, the result is nested: the outer level says the
        // task finished, the inner one whether it found anything.
        onLane([&] {
            task.start(host->mainQueue());
            return true;
        });
        return onLane([&] { return task.value(); });
    }
    WindowCaptureService::CornerSampler sampler() { return WindowCaptureService::CornerSampler::of(*context); }
    // The scenario must hold this window under this pid, because the lookup's result is
    // dereferenced here.
    AXElement element(Pid pid, WindowNumber window) {
        return *onLane([&] { return context->axClient().windowElement(pid, window); });
    }
    void fault(const std::string& on, WindowNumber window, const char* effect,
               std::optional<std::uint64_t> times = std::nullopt) {
        addFault(axFault(on, {{"window", std::to_string(window)}}, effect, times));
    }
    std::vector<std::string> logLines(std::string_view text) const {
        std::vector<std::string> out;
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }

    std::unique_ptr<WindowCaptureService> service;
    std::unique_ptr<WindowCornerRadiusCache> cache;
};

}  // namespace kestrune
