#pragma once

// A strip of one editor's windows on one display ("BENCH-1", Desktop 1), for
// the drag benchmarks: the scenario, and the canvas placed once by the manager.

#include "bench/ManagerBenchProcess.hpp"

#include "Sim/Scenario/Scenario.hpp"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace kestrune::bench {

inline const SpaceKey editorStripKey{"BENCH-1", 1};

/// Windows 100… (elements 1…) of the editor (pid 501), 700 × 600 each, on a
/// 1600 × 1000 display of the given macOS.
inline sim::Scenario editorStripScenario(std::int64_t windows, int osMajor) {
    std::string list;
    for (std::int64_t i = 0; i < windows; ++i) {
        if (i) list += ",";
        list += R"({ "id": )" + std::to_string(100 + i) + R"(, "element": )" + std::to_string(i + 1) +
                R"(, "title": "w)" + std::to_string(i) + R"(", "frame": [40, 60, 700, 600], "spaces": [1] })";
    }
    auto scenario = sim::Scenario::decode(R"({ "format": 1, "os": { "major": )" + std::to_string(osMajor) + R"( },
      "displays": [ { "id": 1, "uuid": "BENCH-1", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1],
        "current": 1 } ],
      "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [ )" +
                                              list + R"( ] } ],
      "trust": { "accessibility": ["org.kestrune.Kestrune"] } })",
                                          "bench.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

/// The editor's windows as the strip of `editorStripKey`, laid out once.
inline void placeEditorStrip(ManagerBenchProcess& process, std::int64_t windows) {
    process.now([&](WindowManager& wm) {
        auto& canvas = wm.model.canvases[editorStripKey];
        canvas = std::make_shared<Canvas>(editorStripKey);
        const auto app = wm.context().host().workspace().application(501);
        for (std::int64_t i = 0; i < windows; ++i)
            canvas->windows.push_back(ManagedWindow::create(*app, AXElement{501, static_cast<std::uint64_t>(i + 1), 0},
                                                            static_cast<WindowNumber>(100 + i), "", 700));
        const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), "BENCH-1");
        wm.applyLayout(*canvas, display, {}, false, true, std::nullopt);
    });
}

}  // namespace kestrune::bench
