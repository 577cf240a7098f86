#pragma once

// A window manager on a simulated Mac of macOS 27, where tile hosting is
// available: display "H" (1600 × 1000) shows Desktop 1 and has Desktop 2.
// The editor (501) has 11 and 12 on Desktop 1 and 13 on Desktop 2, 14
// minimised; the viewer (502) has 21 on Desktop 1. The steps the manager
// calls into features not built yet are collected in `steps`.

#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace kestrune {

inline constexpr const char* hostDisplay = "HHHHHHHH-7777";

inline constexpr const char* tileHostingScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 800, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "todo.md", "frame": [860, 60, 700, 600], "spaces": [1] },
        { "id": 13, "element": 3, "title": "other.md", "frame": [40, 60, 700, 600], "spaces": [2] },
        { "id": 14, "element": 4, "title": "min.md", "frame": [40, 60, 700, 600], "spaces": [1],
          "minimized": true } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [ { "id": 21, "element": 1, "title": "photo", "frame": [100, 100, 600, 500], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

class TileHostingProgram : public ManagerProgram {
public:
    explicit TileHostingProgram(const std::map<std::string, std::string>& environment = {},
                                std::string_view scenario = tileHostingScenario)
        : ManagerProgram("", environment, scenario) {
        run([&](WindowManager& wm) {
            wm.collaborators.onStep = [this](const std::string& step) { steps.push_back(step); };
            // An idle transition driver polls for its whole life, which no
            // run to idleness would outlast: transitions stay off unless a
            // test turns them on and advances by bounded amounts.
            wm.desktopTransition().suspended = true;
            return true;
        });
    }

    double uptime() { return onLane([&] { return host->processInfo().uptime(); }); }
    /// Runs `f` on the lane with only the work due now: timers (polls, a
    /// hold's time-out) wait for the test to advance the World.
    template <class F>
    auto now(F f) {
        std::optional<decltype(f(*manager))> out;
        host->mainQueue().async([&] { out = f(*manager); });
        world.advance(0);
        return *out;
    }
    /// The steps from `first` on that start with `prefix`.
    std::vector<std::string> stepsStarting(std::string_view prefix, std::size_t first = 0) const {
        std::vector<std::string> out;
        for (std::size_t i = first; i < steps.size(); ++i)
            if (steps[i].rfind(prefix, 0) == 0) out.push_back(steps[i]);
        return out;
    }
    /// Each logged back-off as "backOffUnconfirmedPlacement <window> <reason>",
    /// each pause as "pauseSpaceHosting <space> <reason>", in order.
    std::vector<std::string> backOffsLogged(std::string_view prefix = "") const {
        std::vector<std::string> out;
        const auto take = [&](const std::string& line, std::string_view marker, const char* name) {
            const auto at = line.find(marker);
            if (at == std::string::npos) return;
            const std::string rest = line.substr(at + marker.size());
            const auto reason = rest.find(" reason=");
            const auto retry = rest.rfind(" retry=");
            if (reason == std::string::npos || retry == std::string::npos) return;
            const std::string text = std::string(name) + " " + rest.substr(0, reason) + " " +
                                     rest.substr(reason + 8, retry - reason - 8);
            if (text.rfind(prefix, 0) == 0) out.push_back(text);
        };
        for (const auto& line : context->logger().tailSnapshot()) {
            take(line, "tileHost: unconfirmed placement backed off wid=", "backOffUnconfirmedPlacement");
            take(line, "tileHost: unconfirmed placement paused hosting space=", "pauseSpaceHosting");
        }
        return out;
    }
    /// A canvas of Desktop 1 of display H with the editor's windows `ids`.
    std::shared_ptr<Canvas> canvasWith(std::initializer_list<WindowNumber> ids) {
        return run([&](WindowManager& wm) {
            auto& canvas = wm.model.canvases[SpaceKey{hostDisplay, 1}];
            if (!canvas) canvas = std::make_shared<Canvas>(SpaceKey{hostDisplay, 1});
            for (WindowNumber id : ids) {
                const Pid pid = id >= 20 ? 502 : 501;
                auto app = host->workspace().application(pid);
                canvas->windows.push_back(
                    ManagedWindow::create(*app, AXElement{pid, id >= 20 ? id - 20 : id - 10, 0}, id, "", 800));
            }
            return canvas;
        });
    }

    std::vector<std::string> steps;
};

}  // namespace kestrune
