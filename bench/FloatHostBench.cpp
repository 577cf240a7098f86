// The float host's per-tick work grows with the windows no faster than
// linearly: each benchmark runs at 50 and 500, and the goal of each is that
// 500 costs at most 12 times 50 in the same run.
// - The plan of 500 desired and confirmed floats (every tenth with a move
//   pending, every seventh blocked), against 50.
// - The reading of a canned on-screen window list of 500 entries (a fifth at
//   layer 3, the rest at layer 0 with bounds), against 50; 100 readings an
//   iteration on the program's main lane.
// - The transient-overlay test of 50 floats against 500 overlays of a
//   background application above layer 100, against 50 overlays; 100 tests
//   an iteration on the main lane.
// Under callgrind (--instr-atstart=no) only the timed calls of the last round
// are counted: divide by that round's iterations.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/FloatingWindows/FloatPollTick.hpp"
#include "KestruneRules/Floating/FloatHostPlan.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <map>
#include <set>
#include <vector>

namespace float_host_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr const char* displayUUID = "DISPLAY-F";
constexpr int callsPerIteration = 100;

void BM_FloatHostPlan(benchmark::State& state) {
    const auto windows = static_cast<std::uint32_t>(state.range(0));
    FloatHostPlan::State hosted;
    FloatHostPlan::Observation observation;
    observation.spacesResolved = true;
    for (std::uint32_t wid = 1; wid <= windows; ++wid) {
        hosted.confirmed.insert(wid);
        observation.desired.insert(wid);
        if (wid % 10 == 0) hosted.pending[wid] = FloatHostPlan::Pending{FloatHostPlan::Direction::add, 1};
        if (wid % 7 == 0) observation.transientBlocked.insert(wid);
    }
    observation.focusedWindow = 3;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        auto plan = FloatHostPlan::plan(hosted, observation);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(plan);
    }
    state.SetItemsProcessed(state.iterations() * windows);
}
BENCHMARK(float_host_bench::BM_FloatHostPlan)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

Scenario oneDisplay() {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.uuid = displayUUID;
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays = {display};
    for (Pid pid : {600, 601}) {
        AppState app;
        app.pid = pid;
        app.bundle = "com.example.app" + std::to_string(pid);
        app.name = "App " + std::to_string(pid);
        scenario.state.apps.push_back(app);
    }
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

PlistValue cannedWindowList(int entries) {
    PlistArray list;
    for (int i = 0; i < entries; ++i) {
        PlistDictionary bounds{{"X", 10.0 * (i % 50)}, {"Y", 40.0 + i % 30}, {"Width", 800.0}, {"Height", 600.0}};
        list.push_back(PlistDictionary{{"kCGWindowNumber", std::int64_t{i + 1}},
                                       {"kCGWindowLayer", std::int64_t{i % 5 == 0 ? 3 : 0}},
                                       {"kCGWindowBounds", bounds},
                                       {"kCGWindowOwnerPID", std::int64_t{600}},
                                       {"kCGWindowOwnerName", "App 600"},
                                       {"kCGWindowAlpha", 1.0}});
    }
    return list;
}

void BM_WindowListRead(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    bench::ManagerBenchProcess program(oneDisplay());
    const std::optional<PlistValue> answer = cannedWindowList(entries);
    std::size_t listed = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            ProcessInfo& info = wm.context().host().processInfo();
            const WindowLevels levels = wm.context().floatWindowLevels().admission;
            CALLGRIND_START_INSTRUMENTATION;
            for (int i = 0; i < callsPerIteration; ++i) {
                auto list = FloatPollTick::WindowList::fromAnswer(answer, info, levels);
                benchmark::DoNotOptimize(list);
                listed = list ? list->overlays.size() : 0;
            }
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    if (listed != static_cast<std::size_t>(entries)) state.SkipWithError("the reading lost entries");
    state.SetItemsProcessed(state.iterations() * callsPerIteration * entries);
}
BENCHMARK(float_host_bench::BM_WindowListRead)
    ->Arg(50)
    ->Arg(500)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

void BM_TransientBlocked(benchmark::State& state) {
    const int overlayCount = static_cast<int>(state.range(0));
    constexpr WindowNumber floats = 50;
    bench::ManagerBenchProcess program(oneDisplay());
    std::set<WindowNumber> desired;
    std::map<WindowNumber, Rect> bounds;
    program.now([&](WindowManager& wm) {
        const RunningApp app = *wm.context().host().workspace().application(600);
        const auto canvas = std::make_shared<Canvas>(SpaceKey{displayUUID, 1});
        for (WindowNumber id = 1; id <= floats; ++id) {
            auto window = ManagedWindow::create(app, AXElement{600, id, 0}, id, "", 700);
            window->setFloating(true);
            canvas->windows.push_back(window);
            desired.insert(id);
            bounds[id] = Rect{20.0 * id, 30.0, 300, 200};
        }
        wm.model.canvases[canvas->key] = canvas;
    });
    std::vector<FloatPollTick::WindowList::Overlay> overlays;
    for (int i = 0; i < overlayCount; ++i)
        overlays.push_back({static_cast<WindowNumber>(1000 + i), 601, "App 601", 101, Rect{3.0 * i, 500, 40, 40}});
    std::size_t blocked = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            for (int i = 0; i < callsPerIteration; ++i) {
                auto covered = wm.transientBlockedWindows(desired, bounds, overlays, std::nullopt);
                benchmark::DoNotOptimize(covered);
                blocked = covered.size();
            }
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    // Every overlay stands below every float.
    if (blocked != 0) state.SkipWithError("an overlay covered a float");
    state.SetItemsProcessed(state.iterations() * callsPerIteration * overlayCount);
}
BENCHMARK(float_host_bench::BM_TransientBlocked)
    ->Arg(50)
    ->Arg(500)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace float_host_bench
