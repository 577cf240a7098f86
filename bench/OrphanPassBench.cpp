// The orphan tile-host pass on the simulated Mac, as a crash leaves it:
// - BM_OrphanPass: N host Spaces of one window each, recorded in the ledger,
//   cleared in one pass (each hidden, its window handed back to its Desktop,
//   its destruction submitted), 40 against 4: within 12x;
// - BM_NothingOwnedPass: a pass with nothing owned over N Desktops, 500
//   against 50: within 12x, and no bridged operation (the counter "bridged",
//   read from the journal of one pass before the timing, stays 0).

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/TileHosting/OwnedTileHostLedger.hpp"
#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace orphan_pass_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr const char* displayUUID = "ORPHAN-1";
const std::string hostPrefix = "org.kestrune.Kestrune.tile-host.";

Scenario mac(int windows, int desktops) {
    Scenario scenario;
    scenario.state.os.major = 27;
    DisplayState display;
    display.id = 1;
    display.uuid = displayUUID;
    display.frame = Rect{0, 0, 1600, 1000};
    for (int i = 0; i < desktops; ++i)
        display.desktops.push_back(sim::DesktopState{static_cast<SpaceId>(i + 1), sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    AppState app;
    app.pid = 501;
    app.bundle = "com.example.editor";
    app.name = "Editor";
    for (int i = 0; i < windows; ++i) {
        WindowState window;
        window.id = static_cast<WindowNumber>(100 + i);
        window.element = static_cast<std::uint64_t>(i + 1);
        window.title = "Window " + std::to_string(i);
        window.frame = Rect{40, 60, 780, 600};
        window.spaces = {1};
        app.windows.push_back(window);
    }
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

struct Program : bench::ManagerBenchProcess {
    Program(int windows, int desktops) : ManagerBenchProcess(mac(windows, desktops)), windows(windows) {}

    /// One recorded host Space per window, each holding its window, as a
    /// killed instance leaves them.
    void leaveHosts() {
        now([&](WindowManager& wm) {
            SpaceMover& mover = context->spaceMover();
            for (int i = 0; i < windows; ++i) {
                const WindowNumber window = static_cast<WindowNumber>(100 + i);
                const std::string name = hostPrefix + std::to_string(generation) + "-" + std::to_string(i);
                const auto space = mover.createTileHostSpace(name, {0, 0, 1600, 1000});
                if (!space) continue;
                mover.addWindowsToSpace(window, *space);
                mover.removeWindowsFromSpaces(window, 1);
                wm.ownedTileHostLedger().recordOwnedTileHost(name, displayUUID, 1, window, 501);
            }
        });
        generation += 1;
    }
    /// The windows back on Desktop 1 alone.
    int handedBack() {
        int n = 0;
        now([&](WindowManager&) {
            for (int i = 0; i < windows; ++i) {
                const auto spaces = context->spaceMover().bridgedSpacesForWindow(static_cast<WindowNumber>(100 + i));
                n += spaces && *spaces == std::vector<SpaceId>{1};
            }
        });
        return n;
    }
    std::size_t bridgedSince(std::size_t first) const {
        std::size_t n = 0;
        const auto entries = world.journal().entries(host->pid());
        for (std::size_t i = first; i < entries.size(); ++i) n += entries[i].method.rfind("bridge.", 0) == 0;
        return n;
    }

    int windows = 0;
    int generation = 0;
};

void BM_OrphanPass(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)), 2);
    int handedBack = 0;
    for (auto _ : state) {
        state.PauseTiming();
        program.leaveHosts();
        state.ResumeTiming();
        program.now([](WindowManager& wm) { wm.adoptOrphanTileHosts(false); });
        state.PauseTiming();
        handedBack = program.handedBack();
        // The destructions' confirmation, and the retry that forgets the names.
        program.world.advance(5.0);
        state.ResumeTiming();
    }
    state.counters["handedBack"] = handedBack;
    if (handedBack != state.range(0)) state.SkipWithError("the pass left windows in their host Spaces");
}
BENCHMARK(orphan_pass_bench::BM_OrphanPass)->Arg(4)->Arg(40)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_NothingOwnedPass(benchmark::State& state) {
    Program program(2, static_cast<int>(state.range(0)));
    // One pass counted with the journal on, outside the timing.
    program.world.journal().setEnabled(true);
    const std::size_t from = program.world.journal().entries(program.host->pid()).size();
    program.now([](WindowManager& wm) { wm.adoptOrphanTileHosts(false); });
    const std::size_t bridged = program.bridgedSince(from);
    program.world.journal().setEnabled(false);
    if (bridged != 0) state.SkipWithError("a pass with nothing owned made a bridged call");
    for (auto _ : state) program.now([](WindowManager& wm) { wm.adoptOrphanTileHosts(false); });
    state.counters["bridged"] = static_cast<double>(bridged);
}
BENCHMARK(orphan_pass_bench::BM_NothingOwnedPass)
    ->Arg(50)
    ->Arg(500)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace orphan_pass_bench
