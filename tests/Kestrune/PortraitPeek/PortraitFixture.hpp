#pragma once

// A window manager on a portrait display ("PPPPPPPP-1111", 900 × 1440 with a
// 25-point menu bar: a vertical strip) showing Desktop 1 of 2 with three
// editor windows that will not be shorter than 500 points, previews on and
// screen capture granted, refreshed once.

#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"

#include <optional>
#include <string>
#include <utility>

namespace kestrune {

inline constexpr const char* portraitDisplay = "PPPPPPPP-1111";

inline std::string portraitScenario() {
    return R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "PPPPPPPP-1111", "frame": [0, 0, 900, 1440], "menuBar": 25, "desktops": [1, 2], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 700, 600], "min": [100, 500] },
        { "id": 12, "element": 2, "title": "todo.md", "frame": [40, 700, 700, 600], "min": [100, 500] },
        { "id": 13, "element": 3, "title": "plan.md", "frame": [60, 800, 700, 600], "min": [100, 500] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"] } })";
}

class PortraitProgram : public RecordingProgram {
public:
    explicit PortraitProgram(const std::string& config = "[previews]\nenabled = true\n")
        : RecordingProgram(config, {}, portraitScenario()) {
        at([](WindowManager& wm) {
            wm.setTileHostFailed(true);
            wm.context().benchSwitches().set(BenchSwitch::snapshot, false);
            return true;
        });
        refreshNow();
    }

    /// Runs `f` on the lane with only the work due now.
    template <class F>
    auto at(F f) -> decltype(f(std::declval<WindowManager&>())) {
        std::optional<decltype(f(*manager))> result;
        host->mainQueue().async([&] { result = f(*manager); });
        world.advance(0);
        return *result;
    }
    void refreshNow() {
        at([](WindowManager& wm) {
            wm.refresh(true, true, std::nullopt);
            return true;
        });
    }
    DisplayInfo display() {
        return at([](WindowManager& wm) { return *displayInfoForUUID(wm.context().displayModel(), portraitDisplay); });
    }
    std::shared_ptr<Canvas> canvas(SpaceId space = 1) {
        return at([space](WindowManager& wm) {
            const auto found = wm.model.canvases.find(SpaceKey{portraitDisplay, space});
            return found == wm.model.canvases.end() ? nullptr : found->second;
        });
    }
    std::shared_ptr<ManagedWindow> window(WindowNumber id) {
        for (const auto& w : canvas()->windows)
            if (w->windowID == id) return w;
        return nullptr;
    }
    /// The peeked windows' ids, in order.
    std::vector<WindowNumber> peeked() {
        return at([](WindowManager& wm) {
            std::vector<WindowNumber> ids;
            for (const auto& [id, shown] : wm.portraitPeeks().panels) ids.push_back(id);
            return ids;
        });
    }
    /// Focuses the tiled window as a click on its minimap tile would.
    void focus(WindowNumber id) {
        at([id](WindowManager& wm) { return wm.minimapFocusIndex(portraitDisplay, id, nullptr, true); });
    }
    std::size_t captures(std::size_t first = 0) const { return calls("capture.window", first).size(); }
};

}  // namespace kestrune
