// The strip selection sync across displays ("layout.sync-strips-across-displays"
// on): a strip step on the first display, and every other display's current
// desktop selects the strip at the same position. Each display (1440 × 900)
// shows one desktop of one application's 12 hosted windows in three strips of
// four (LocalHost, macOS 27, journal off). Three followers against one: at most
// 4 times. Under callgrind with --instr-atstart=no only the timed calls are
// counted, the last round alone.
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <fstream>
#include <string>

namespace strip_sync_bench {

using namespace kestrune;

constexpr int windowsPerDisplay = 12;
// Should divide windowsPerDisplay evenly: 12 / 4 gives the three strips the constructor builds.
constexpr int windowsPerStrip = 4;

// The scenario, step() and focusOn() all find a display by this string, so it must stay unique per
// display.
std::string uuidOf(int display) { return "DISPLAY-" + std::to_string(display) + "-0000"; }

// Display 1, index 8 is window 2008. Numbers stay unique while an index is below 1000, and none is
// 0, which focusOn() uses for no window.
WindowNumber windowOf(int display, int index) { return static_cast<WindowNumber>(1000 * (display + 1) + index); }

/// `displays` displays side by side, each showing its own desktop (Space
/// display + 1) with the windows of its own application (pid 600 + display).
sim::Scenario scenario(int displays) {
    sim::Scenario scenario;
    scenario.state.os = OSVersion{27, 0, 0};
    for (int d = 0; d < displays; ++d) {
        sim::DisplayState display;
        display.id = static_cast<std::uint32_t>(d + 1);
        display.uuid = uuidOf(d);
        display.frame = Rect{1440.0 * d, 0, 1440, 900};
        const auto space = static_cast<SpaceId>(d + 1);
        display.desktops.push_back(sim::DesktopState{space, sim::SpaceType::user, {}});
        // The current Space must be the one listed in desktops above and given to the windows
        // below, so that every window is on the desktop shown.
        display.current = space;
        scenario.state.displays.push_back(display);
        sim::AppState app;
        app.pid = 600 + d;
        app.bundle = "com.example.app" + std::to_string(d);
        app.name = "App " + std::to_string(d);
        for (int i = 0; i < windowsPerDisplay; ++i) {
            sim::WindowState window;
            window.id = windowOf(d, i);
            window.element = static_cast<std::uint64_t>(i + 1);
            window.title = "Window " + std::to_string(i);
            // All windows of one application share a frame inside their own display: on display 1
            // it runs from x 1480 to 2180.
            window.frame = Rect{1440.0 * d + 40, 60, 700, 600};
            window.spaces = {space};
            app.windows.push_back(window);
        }
        scenario.state.apps.push_back(app);
    }
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

struct SyncProgram : bench::ManagerBenchProcess {
    explicit SyncProgram(int displays)
        : ManagerBenchProcess(scenario(displays), [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        // The base class has already been constructed here, so the setting is picked up by the
        // reload below. The temporary stream closes at the end of this statement, so the file is
        // complete before the world advances.
        std::ofstream(root + "/config.toml") << "[layout]\nsync-strips-across-displays = true\n";
        // The manager pointer is tested first because it may still be null while the world
        // advances.
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(2.0);
        now([&](WindowManager& wm) {
            wm.context().configStore().reload();
            for (const auto& [canvas, display] : wm.currentCanvases()) {
                Canvas& c = *canvas;
                c.lanesEnabled = true;
                // Earlier lanes are dropped, so every display ends up with the same three strips
                // in the same order, which a sync by position needs.
                c.laneOrder.clear();
                c.laneOf.clear();
                c.laneSelected.clear();
                const auto tiled = c.tiledWindows();
                // Summed over all displays; with three followers the benchmark expects 48.
                tiledCount += tiled.size();
                for (int l = 0; l < windowsPerDisplay / windowsPerStrip; ++l)
                    c.laneOrder.push_back(LaneID("strip " + std::to_string(l)));
                for (std::size_t i = 0; i < tiled.size(); ++i) {
                    // Windows 0-3 go to strip 0, 4-7 to strip 1 and 8-11 to strip 2. The clamp
                    // puts any extra window in the last strip instead of indexing past the end.
                    const LaneID& lane = c.laneOrder[std::min(i / windowsPerStrip, c.laneOrder.size() - 1)];
                    c.laneOf[tiled[i]->windowID] = lane;
                    // Only the first window of a lane is stored, so the strips start out selecting
                    // indices 0, 4 and 8.
                    if (!c.laneSelected.count(lane)) c.laneSelected[lane] = tiled[i]->windowID;
                }
                // Every display starts on index 4, the first window of its second strip.
                c.focusedIndex = windowsPerStrip;
                c.recordFocusSelection();
                wm.reconcile(canvas, display, nullptr, nullptr, nullptr, std::nullopt);
            }
        });
        world.advance(1.0);
    }

    /// The first display's strip focus steps to the window at `index`, and the sync runs.
    void step(std::int64_t index) {
        now([index](WindowManager& wm) {
            for (const auto& [canvas, display] : wm.currentCanvases()) {
                if (display.uuid != uuidOf(0)) continue;
                // Read before the focus index changes, since the sync needs the lane being left as
                // well as the new one.
                const LaneID previous = canvas->activeLane();
                canvas->focusedIndex = index;
                canvas->recordFocusSelection();
                wm.syncStripSelectionAcrossDisplays(*canvas, display, previous);
            }
        });
    }

    WindowNumber focusOn(int display) {
        // Stays 0 when the display is not found or has no focused window, so the caller's
        // comparison then fails.
        WindowNumber out = 0;
        now([&](WindowManager& wm) {
            for (const auto& [canvas, shown] : wm.currentCanvases())
                if (shown.uuid == uuidOf(display))
                    if (const auto focused = canvas->focusedWindow()) out = focused->windowID;
        });
        return out;
    }

    std::size_t tiledCount = 0;
};

void BM_SyncStrips(benchmark::State& state) {
    const int followers = static_cast<int>(state.range(0));
    // One display more than there are followers, since display 0 leads.
    SyncProgram program(followers + 1);
    if (program.tiledCount != static_cast<std::size_t>((followers + 1) * windowsPerDisplay))
        state.SkipWithError("the windows were not tiled");
    // Both directions are tried before timing: index 8 must bring display 1 to window 2008, and
    // index 4 back to 2004. This also leaves the leader on the second strip, so the first timed
    // step is a real change.
    program.step(2 * windowsPerStrip);
    if (program.focusOn(1) != windowOf(1, 2 * windowsPerStrip)) state.SkipWithError("the follower did not follow");
    program.step(windowsPerStrip);
    if (program.focusOn(1) != windowOf(1, windowsPerStrip)) state.SkipWithError("the follower did not follow back");
    bool down = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        // Alternates between indices 8 and 4, so each timed step crosses to another strip;
        // repeating one index would leave the followers nothing new to select.
        program.step(down ? 2 * windowsPerStrip : windowsPerStrip);
        CALLGRIND_STOP_INSTRUMENTATION;
        down = !down;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(strip_sync_bench::BM_SyncStrips)->Arg(1)->Arg(3)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace strip_sync_bench
