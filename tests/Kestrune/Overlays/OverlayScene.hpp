#pragma once

// One process of the program on a primary display of 1440 x 900 (menu bar
// 25, Dock 64 at the bottom: visible frame 0, 64, 1440 x 811 bottom-left)
// and a second of 1920 x 1080 to its right, with an editor frontmost. Work
// runs on the process's lane with the clock held (`at`): repeating timers
// would keep a run-until-idle going.

#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"

#include <optional>
#include <string>

namespace kestrune::testing {

inline std::string overlayScenario(const std::string& os = "15") {
    return R"({"format": 1, "os": {"major": )" + os + R"(, "minor": 0},
      "displays": [
        {"id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "menuBar": 25, "dock": {"edge": "bottom", "size": 64}, "desktops": [1, 2]},
        {"id": 2, "uuid": "B", "frame": [1440, 0, 1920, 1080], "menuBar": 25, "desktops": [3]}],
      "apps": [{"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
        {"id": 101, "title": "a", "frame": [10, 40, 400, 300], "spaces": [1]}]}]})";
}

struct OverlayScene : DisplayWorld {
    explicit OverlayScene(const std::string& config = "", const std::string& os = "15")
        : DisplayWorld(overlayScenario(os), config) {
        world.activate(501);
        world.setFocusedWindow(501, 101);
        world.advance(0);
    }
    /// Runs `fn` on the process's main lane now, then the turn's commit point.
    template <class F>
    auto at(F fn) {
        std::optional<decltype(fn())> result;
        host->mainQueue().async([&] { result = fn(); });
        world.advance(0);
        return *result;
    }
    void advance(double seconds) { world.advance(seconds); }
    Panels& panels() { return host->panels(); }
    DisplayInfo display(std::size_t index) { return at([&] { return DisplayInfo::all(model()).at(index); }); }
    /// The World's state of a panel.
    const sim::PanelState& state(PanelId panel) { return *world.panel(at([&] { return panels().windowNumber(panel); })); }
};

}  // namespace kestrune::testing
