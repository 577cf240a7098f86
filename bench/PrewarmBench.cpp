// Prewarming on the simulated Mac (macOS 27), one display showing Desktop 1
// of 1 to 5, N windows on each of the four Desktops not shown:
// - BM_PrewarmCandidates: the candidate gathering of a pass, 50 windows a
//   Desktop against 5: within 12x;
// - the counter "perPass", read from one whole pass before the timing, is the
//   number of windows that pass gave a host: at most 3 at any size.
// The Desktops' motion markers are windows of the program's own on the same
// Desktops: they are candidates too (the owner check turns them away), so the
// editor's windows are counted apart from them.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace prewarm_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr const char* displayUUID = "PREWARM-1";
constexpr int backgroundDesktops = 4;

Scenario mac(int perDesktop) {
    Scenario scenario;
    scenario.state.os.major = 27;
    DisplayState display;
    display.id = 1;
    display.uuid = displayUUID;
    display.frame = Rect{0, 0, 1600, 1000};
    for (int i = 0; i <= backgroundDesktops; ++i)
        display.desktops.push_back(sim::DesktopState{static_cast<SpaceId>(i + 1), sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    AppState app;
    app.pid = 501;
    app.bundle = "com.example.editor";
    app.name = "Editor";
    for (int desktop = 0; desktop < backgroundDesktops; ++desktop)
        for (int i = 0; i < perDesktop; ++i) {
            WindowState window;
            window.id = static_cast<WindowNumber>(1000 * (desktop + 2) + i);
            window.element = app.windows.size() + 1;
            window.title = "Window " + std::to_string(window.id);
            window.frame = Rect{40, 60, 700, 600};
            window.spaces = {static_cast<SpaceId>(desktop + 2)};
            app.windows.push_back(window);
        }
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

struct Program : bench::ManagerBenchProcess {
    explicit Program(int perDesktop) : ManagerBenchProcess(mac(perDesktop)) {
        // The Desktops' motion markers, as earlier passes leave them.
        const auto ensure = [this] {
            now([](WindowManager& wm) {
                const auto display = *displayInfoForUUID(wm.context().displayModel(), displayUUID);
                for (int desktop = 0; desktop < backgroundDesktops; ++desktop)
                    wm.desktopTransition().ensureMarker(display, static_cast<SpaceId>(desktop + 2));
            });
        };
        ensure();
        world.advance(0.3);
        ensure();
    }
    std::size_t hosted() {
        std::size_t n = 0;
        now([&n](WindowManager& wm) { n = wm.model.tileHosts.all().size(); });
        return n;
    }
};

void BM_PrewarmCandidates(benchmark::State& state) {
    const int perDesktop = static_cast<int>(state.range(0));
    std::size_t perPass = 0;
    std::size_t candidates = 0;
    std::size_t ownWindows = 0;
    std::set<WindowNumber> editorWindows;
    std::vector<WindowManager::PrewarmCandidate> gathered;
    for (int desktop = 0; desktop < backgroundDesktops; ++desktop)
        for (int i = 0; i < perDesktop; ++i) editorWindows.insert(static_cast<WindowNumber>(1000 * (desktop + 2) + i));
    {
        // One whole pass, outside the timing.
        Program program(perDesktop);
        program.now([](WindowManager& wm) { wm.runPrewarmPass(); });
        perPass = program.hosted();
    }
    Program program(perDesktop);
    for (auto _ : state)
        program.now([&gathered](WindowManager& wm) {
            const double now = wm.context().host().processInfo().uptime();
            gathered = wm.prewarmCandidates(now).candidates;
        });
    candidates = static_cast<std::size_t>(
        std::count_if(gathered.begin(), gathered.end(),
                      [&editorWindows](const auto& candidate) { return editorWindows.contains(candidate.wid); }));
    ownWindows = gathered.size() - candidates;
    state.counters["perPass"] = static_cast<double>(perPass);
    state.counters["candidates"] = static_cast<double>(candidates);
    state.counters["ownWindows"] = static_cast<double>(ownWindows);
    if (perPass == 0 || perPass > 3) state.SkipWithError("a pass did not host between one and three windows");
    if (candidates != static_cast<std::size_t>(backgroundDesktops * perDesktop))
        state.SkipWithError("not every background window was a candidate");
}
BENCHMARK(prewarm_bench::BM_PrewarmCandidates)->Arg(5)->Arg(50)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace prewarm_bench
