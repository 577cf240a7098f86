#pragma once

// A window manager on a macOS 27 Mac with one display ("AAAAAAAA-1111",
// 1440 × 925 with a 25-point menu bar and no Dock: a visible frame 900
// points high) showing Desktop 1 with three editor windows, previews on,
// screen capture granted and tile hosting unavailable, refreshed once.

#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/SnapshotScrollController.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"

#include <string>
#include <utility>

namespace kestrune {

inline std::string snapshotScenario(int major = 27) {
    return R"({ "format": 1, "os": { "major": )" + std::to_string(major) + R"( },
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1440, 925], "menuBar": 25, "desktops": [1, 2], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 700, 600] },
        { "id": 12, "element": 2, "title": "todo.md", "frame": [800, 60, 700, 600] },
        { "id": 13, "element": 3, "title": "plan.md", "frame": [900, 80, 700, 600] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"] } })";
}

inline constexpr const char* snapshotConfig = "[previews]\nenabled = true\n";

class SnapshotProgram : public RecordingProgram {
public:
    explicit SnapshotProgram(const std::string& config = snapshotConfig, int major = 27, bool refreshNow = true)
        : RecordingProgram(config, {}, snapshotScenario(major)) {
        at([](WindowManager& wm) {
            wm.setTileHostFailed(true);
            return true;
        });
        if (refreshNow) refreshNow_();
    }

    /// Runs `f` on the lane with only the work due now; the clock stays (a
    /// warm-up, a capture or a settle waits for the test to advance it).
    template <class F>
    auto at(F f) -> decltype(f(std::declval<WindowManager&>())) {
        std::optional<decltype(f(*manager))> result;
        host->mainQueue().async([&] { result = f(*manager); });
        world.advance(0);
        return *result;
    }
    void refreshNow_() {
        at([](WindowManager& wm) {
            wm.refresh(true, true, std::nullopt);
            return true;
        });
    }

    std::vector<std::string> callsWith(std::string_view method, std::string_view text, std::size_t first = 0) const {
        std::vector<std::string> out;
        for (const auto& call : calls(method, first))
            if (call.find(text) != std::string::npos) out.push_back(call);
        return out;
    }
    SnapshotScrollController& snapshot() { return manager->snapshotScroll(); }
    /// Runs `f` on the lane, or at once when already there.
    template <class F>
    auto here(F f) -> decltype(f(std::declval<WindowManager&>())) {
        if (host->mainQueue().isCurrent()) return f(*manager);
        return at(f);
    }
    DisplayInfo display() {
        return here([](WindowManager& wm) { return *displayInfoForUUID(wm.context().displayModel(), displayA); });
    }
    /// Desktop 1's canvas.
    std::shared_ptr<Canvas> canvas() {
        return here([](WindowManager& wm) {
            std::shared_ptr<Canvas>& held = wm.model.canvases[SpaceKey{displayA, 1}];
            if (!held) held = std::make_shared<Canvas>(SpaceKey{displayA, 1});
            return held;
        });
    }
    std::shared_ptr<SnapshotScrollController::Scene> scene(SpaceId space = 1) {
        const auto found = snapshot().scenes.find(SpaceKey{displayA, space});
        return found == snapshot().scenes.end() ? nullptr : found->second;
    }
    /// Runs the warm-up's capture to its end.
    void warm() {
        at([&](WindowManager& wm) {
            wm.snapshotScroll().scheduleWarm(canvas(), display());
            return true;
        });
        world.advance(1);
    }
    bool begin(bool continuous = false) {
        return at([&](WindowManager& wm) { return wm.snapshotScroll().begin(canvas(), display(), continuous); });
    }
    /// Moves the canvas's offset and focus as a navigation would, and offers it.
    bool navigate(double offset, std::int64_t focus, bool continuous = false) {
        return at([&](WindowManager& wm) {
            auto c = canvas();
            c->setScrollOffset(offset);
            c->focusedIndex = focus;
            return wm.snapshotScroll().begin(c, display(), continuous);
        });
    }
};

}  // namespace kestrune
