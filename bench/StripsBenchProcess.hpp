#pragma once

// The program started on hosted windows (macOS 27) laid out in strips of
// consecutive windows, the focus in the middle of the second strip (of the
// only one, when there is one), for the strip, stack and selection benchmarks.

#include "bench/ManagerBenchProcess.hpp"

#include <string>

namespace kestrune::bench {

constexpr const char* stripsDisplay = "DISPLAY-0";
constexpr int stripCount = 4;

/// The program started on `windows` hosted windows, laid out in four strips of
/// consecutive windows, the focus in the middle of the second.
struct StripsProgram : ManagerBenchProcess {
    explicit StripsProgram(int windows, int strips = stripCount)
        : ManagerBenchProcess(oneDesktopScenario(windows, OSVersion{27, 0, 0}),
                              [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }),
          windowCount(windows) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(2.0);
        now([this, strips](WindowManager& wm) {
            const auto on = wm.currentCanvases();
            if (on.empty()) return;
            auto [canvas, display] = on.front();
            Canvas& c = *canvas;
            c.lanesEnabled = true;
            c.laneOrder.clear();
            c.laneOf.clear();
            c.laneSelected.clear();
            const auto tiled = c.tiledWindows();
            const std::size_t per = (tiled.size() + strips - 1) / strips;
            for (int l = 0; l < strips; ++l) c.laneOrder.push_back(LaneID("strip " + std::to_string(l)));
            for (std::size_t i = 0; i < tiled.size(); ++i) {
                const LaneID& lane = c.laneOrder[i / per];
                c.laneOf[tiled[i]->windowID] = lane;
                if (!c.laneSelected.count(lane)) c.laneSelected[lane] = tiled[i]->windowID;
            }
            const std::size_t at = strips > 1 ? per + per / 2 : tiled.size() / 2;
            focused = tiled.size() > at ? tiled[at]->windowID : 0;
            c.focusedIndex = static_cast<std::int64_t>(at);
            c.recordFocusSelection();
            tiledCount = tiled.size();
            wm.reconcile(canvas, display, nullptr, nullptr, nullptr, std::nullopt);
        });
        // Commands act on the window the system focuses.
        world.setFocusedWindow(600, focused);
        world.activate(600);
        world.advance(1.0);
    }
    /// Reconciles the canvas now, so the next call finds it fresh.
    void reconcile() {
        now([](WindowManager& wm) {
            for (const auto& [canvas, display] : wm.currentCanvases())
                wm.reconcile(canvas, display, nullptr, nullptr, nullptr, std::nullopt);
        });
    }
    std::string activeLane() {
        std::string out;
        now([&](WindowManager& wm) { out = wm.currentCanvases().front().first->activeLane().raw; });
        return out;
    }

    int windowCount;
    std::size_t tiledCount = 0;
    WindowNumber focused = 0;
};

}  // namespace kestrune::bench
