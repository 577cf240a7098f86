#pragma once

// The minimap's display "1A2B3C4D" tiles the editor's 101 to 105 on Desktop 1
// and holds Drafts' 201 "draft" minimised there. A restore is started on the
// lane and the clock is then moved by hand, so each placement attempt shows.

#include "tests/Kestrune/MinimapCommands/MinimapCommandsFixture.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

inline constexpr const char* minimapRestoreScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "1A2B3C4D-5555", "frame": [0, 0, 1440, 900], "menuBar": 25,
      "desktops": [1, 77], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "spaces": [1] },
        { "id": 104, "element": 4, "title": "four.md", "frame": [160, 100, 700, 600], "spaces": [1] },
        { "id": 105, "element": 5, "title": "five.md", "frame": [200, 100, 700, 600], "spaces": [1] } ] },
    { "pid": 502, "bundle": "com.example.drafts", "name": "Drafts",
      "windows": [ { "id": 201, "element": 1, "title": "draft", "frame": [160, 120, 700, 600], "spaces": [1],
                     "minimized": true } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

class RestoreProgram : public MinimapProgram {
public:
    explicit RestoreProgram(std::string_view scenario = minimapRestoreScenario) : MinimapProgram("", scenario) {}

    /// Runs `f` on the lane and then only the work due now; the clock stays.
    template <class F>
    void now(F f) {
        host->mainQueue().async([this, f] { f(*manager); });
        world.advance(0);
    }
    /// The tiled windows of the display's current canvas, in strip order.
    std::vector<WindowNumber> tiled() {
        std::vector<WindowNumber> ids;
        now([&](WindowManager& wm) {
            const auto display = displayInfoForUUID(wm.context().displayModel(), minimapDisplay);
            for (const auto& w : wm.currentCanvas(*display)->first->tiledWindows()) ids.push_back(w->windowID);
        });
        return ids;
    }
    /// Puts 201's record first or last in the canvas's list: where the
    /// reconcile pass leaves it once it is tiled again.
    void recordAt(bool front) {
        withCanvas([&](WindowManager&, Canvas& canvas) {
            auto& windows = canvas.windows;
            const auto found =
                std::find_if(windows.begin(), windows.end(), [](const auto& w) { return w->windowID == 201; });
            const auto record = *found;
            windows.erase(found);
            windows.insert(front ? windows.begin() : windows.end(), record);
            return true;
        });
    }

    /// Starts a restore of 201; attempts are timed from here.
    void restore(std::int64_t slot, bool atEnd) {
        start_ = world.now();
        journalStart_ = journalSize();
        now([=](WindowManager& wm) { wm.minimapRestoreMinimized(minimapDisplay, 201, slot, atEnd); });
    }
    /// Moves the clock one retry at a time until the strip reads `expected`;
    /// how many retries that took, none when all of them did not do.
    std::optional<int> retriesUntil(const std::vector<WindowNumber>& expected) {
        for (int retry = 0;; ++retry) {
            if (tiled() == expected) return retry;
            if (retry == WindowManager::restorePlacementRetries) return std::nullopt;
            world.advance(WindowManager::restorePlacementRetrySeconds);
        }
    }
    /// Seconds after the restore at which a reconcile pass read whether 201
    /// is minimised, each time once.
    std::vector<double> minimizedReads() const {
        std::vector<double> out;
        const auto entries = world.journal().entries(host->pid());
        for (std::size_t i = journalStart_; i < entries.size(); ++i) {
            const auto& call = entries[i];
            if (call.method != "ax.copyAttribute" ||
                call.text().find(R"(element(502, 1), "AXMinimized")") == std::string::npos)
                continue;
            const double at = call.time - start_;
            if (out.empty() || at > out.back() + 1e-9) out.push_back(at);
        }
        return out;
    }

private:
    double start_ = 0;
    std::size_t journalStart_ = 0;
};

}  // namespace kestrune
