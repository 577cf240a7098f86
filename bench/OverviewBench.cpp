// The Mission Control hand-off and restore on the simulated Mac, N hosted
// windows side by side on one Desktop (each in a container of its own, at a
// frame no neighbour touches):
// - BM_OverviewHandOff: every host handed to macOS at its overview frame,
//   40 against 4: within 12x;
// - BM_OverviewRestorePass: one restore pass putting every window back in its
//   container, 40 against 4: within 12x.
// The episode is undone (or ended) outside the timing.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace overview_bench {

using namespace kestrune;
using namespace kestrune::sim;

// The simulated display and the SpaceKey in Program both take this string; with two different ones
// the canvas would belong to no display of the scenario.
constexpr const char* displayUUID = "OVERVIEW-1";
constexpr Pid editor = 501;

// Eight columns, 198 apart and 180 wide, and rows 190 apart and 170 high, leave gaps of 18 and 20.
// Window 39 is in column 7, row 4, at (1396, 800), and ends at (1576, 970), so forty windows still
// fit the 1600 × 1000 display; a sixth row would not.
Rect gridFrame(int i) {
    const int column = i % 8, row = i / 8;
    return Rect{10.0 + column * 198, 40.0 + row * 190, 180, 170};
}

Scenario mac(int windows) {
    Scenario scenario;
    scenario.state.os.major = 27;
    DisplayState display;
    display.id = 1;
    display.uuid = displayUUID;
    display.frame = Rect{0, 0, 1600, 1000};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.desktops.push_back(sim::DesktopState{2, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    AppState app;
    app.pid = editor;
    app.bundle = "com.example.editor";
    app.name = "Editor";
    for (int i = 0; i < windows; ++i) {
        WindowState window;
        // Program works out the same number (100 + i) and element (i + 1) for its hosts, so the
        // two loops have to change together.
        window.id = static_cast<WindowNumber>(100 + i);
        window.element = static_cast<std::uint64_t>(i + 1);
        window.title = "Window " + std::to_string(i);
        window.frame = gridFrame(i);
        window.spaces = {1};
        app.windows.push_back(window);
    }
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

// The hosted state is written straight into the model, without waiting for the manager to tile
// anything, so N windows give N hosts.
struct Program : bench::ManagerBenchProcess {
    explicit Program(int windows) : ManagerBenchProcess(mac(windows)), windows(windows) {
        now([&](WindowManager& wm) {
            SpaceMover& mover = context->spaceMover();
            const SpaceKey key{displayUUID, 1};
            // A reference to the map's slot, so the assignment below puts the new canvas into the
            // model itself.
            auto& canvas = wm.model.canvases[key];
            canvas = std::make_shared<Canvas>(key);
            const auto app = host->workspace().application(editor);
            for (int i = 0; i < windows; ++i) {
                const WindowNumber id = static_cast<WindowNumber>(100 + i);
                const AXElement element{editor, static_cast<std::uint64_t>(i + 1), 0};
                canvas->windows.push_back(ManagedWindow::create(*app, element, id, "", 180));
                TileHost made;
                made.space = mover.createTileHostSpace("org.kestrune.Kestrune.tile-host.B" + std::to_string(id),
                                                       {0, 0, 1600, 1000})
                                 .value_or(0);
                mover.addWindowsToSpace(id, made.space);
                made.key = key;
                made.clip = Rect{0, 0, 1600, 1000};
                made.native = gridFrame(i);
                // The native and presented frames start equal, and the clip is the whole display,
                // so it cuts off none of the grid.
                made.presented = made.native;
                made.windowID = id;
                made.pid = editor;
                made.element = element;
                made.admitted = true;
                wm.model.tileHosts.store(made);
            }
        });
    }
    // The callback answers true every time. The result is written through a reference, so the
    // closure has to finish before now returns.
    bool handOff() {
        bool handed = false;
        now([&](WindowManager& wm) { handed = wm.handOffHostsToOverview([] { return true; }); });
        return handed;
    }
    /// Hosts stamped with the episode and out of their containers.
    int handedOff() {
        // A host counts only if it carries an overview generation and its window is on Desktop 1
        // alone; a window still listed in its container as well is left out.
        int n = 0;
        now([&](WindowManager& wm) {
            for (const auto& [window, host] : wm.model.tileHosts) {
                const auto spaces = context->spaceMover().bridgedSpacesForWindow(window);
                n += host.overviewGeneration && spaces && *spaces == std::vector<SpaceId>{1};
            }
        });
        return n;
    }
    bool restoreNow() {
        bool restored = false;
        now([&](WindowManager& wm) { restored = wm.restoreTileOverviewNow(); });
        return restored;
    }

    int windows = 0;
};

// One program serves all rounds, so each hand-off has to be restored before the next can start
// from hosted windows.
void BM_OverviewHandOff(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    int handed = 0;
    for (auto _ : state) {
        if (!program.handOff()) {
            state.SkipWithError("the hand-off declined");
            // SkipWithError does not leave a range-for loop by itself, hence the break.
            break;
        }
        state.PauseTiming();
        // Counted before the restore, which puts the windows back and would spoil the count.
        handed = program.handedOff();
        const bool restored = program.restoreNow();
        state.ResumeTiming();
        if (!restored) {
            state.SkipWithError("the restore did not complete");
            break;
        }
    }
    state.counters["handedOff"] = handed;
    // Looks at the last counted round only.
    if (handed != state.range(0)) state.SkipWithError("windows stayed in their containers");
}
// Linear cost would give a ratio of 10 between the two sizes. The qualified name makes the
// namespace part of the reported benchmark name.
BENCHMARK(overview_bench::BM_OverviewHandOff)->Arg(4)->Arg(40)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_OverviewRestorePass(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        if (!program.handOff()) {
            state.SkipWithError("the hand-off declined");
            break;
        }
        state.ResumeTiming();
        bool complete = false;
        // The only timed step: one pass over the frames, after a hand-off made with the timer
        // paused.
        program.now([&](WindowManager& wm) { complete = wm.restoreTileOverviewFrames(false); });
        state.PauseTiming();
        // The episode is ended only after a complete pass, so the next round can hand off again;
        // an incomplete one stops the benchmark at once.
        if (!complete || !program.restoreNow()) {
            state.SkipWithError("the restore pass did not complete");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(overview_bench::BM_OverviewRestorePass)
    ->Arg(4)
    ->Arg(40)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace overview_bench
