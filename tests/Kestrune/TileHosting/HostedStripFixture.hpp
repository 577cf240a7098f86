/*
 * Provides the scenario and program that the hosted strip tests build on. Reads and changes of the
 * manager's model go through run, so they happen on its lane, and the results are handed back to
 * the test. Nothing is hosted by construction alone: a test first calls refresh, or fills a canvas
 * and calls apply.
 */
#pragma once

// A hosted strip: macOS 27, display "H" (1600 × 1000) on Desktop 1 of two,
// the editor (501) with four windows on Desktop 1, driven by direct refreshes.

#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>
#include <vector>

namespace kestrune {

// Window 11 + i starts at (40 + 40 i, 60 + 20 i), so window 14 is at (160, 120) and the windows
// overlap until a layout spreads them. Elements are numbered id - 10, which other set-up code
// relies on.
inline constexpr const char* hostedStripScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },
        { "id": 13, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "spaces": [1] },
        { "id": 14, "element": 4, "title": "four.md", "frame": [160, 120, 700, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

struct HostedStripProgram : TileHostingProgram {
    explicit HostedStripProgram(std::string_view scenario = hostedStripScenario,
                                const std::map<std::string, std::string>& environment = {})
        : TileHostingProgram(environment, scenario) {}

    void refresh() {
        run([](WindowManager& wm) {
            wm.refresh(true, true, std::nullopt);
            return true;
        });
    }
    // Looks a canvas up without making one, so it must already exist. The pointer is shared with
    // the model: changes made through it are seen by the manager.
    std::shared_ptr<Canvas> canvas(SpaceId space = 1) {
        return run([&](WindowManager& wm) { return wm.model.canvases.at(SpaceKey{hostDisplay, space}); });
    }
    DisplayInfo display() {
        return run([&](WindowManager&) { return *displayInfoForUUID(context->displayModel(), hostDisplay); });
    }
    // Empty when the window has no host. Otherwise a copy, and changes to it count only after
    // being stored in the registry.
    std::optional<TileHost> host(WindowNumber window) {
        return run([&](WindowManager& wm) { return wm.model.tileHosts.host(window); });
    }
    /// Applies the canvas's layout as a scroll tick (no read-back) or in full.
    void apply(bool tick) {
        run([&](WindowManager& wm) {
            auto [canvas, display] = *wm.currentCanvas(hostDisplay);
            // The two flags are always opposites: a tick passes true and false, a full apply false
            // and true.
            wm.applyLayout(*canvas, display, {}, tick, !tick, std::nullopt);
            return true;
        });
    }
    std::vector<std::string> logLines(std::string_view text) const {
        std::vector<std::string> out;
        // Searches a snapshot of the log's tail and keeps the order of its lines.
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }
};

}  // namespace kestrune
