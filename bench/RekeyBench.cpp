// Re-keying the canvases after a display change on the simulated Mac
// (LocalHost, journal off): display B with 16 Desktops is unplugged, so its
// Desktops now belong to display A, and each of B's 16 canvases moves there.
// Half of them land on a Desktop whose canvas on A already holds windows and
// are merged into it; the other half are re-keyed. Run with 4 and 40 windows
// per canvas (64 and 640 in all): the time per window ("perWindow") stays
// about the same, so the cost is linear in windows. Times are the CPU of the
// whole process: the program's main lane is a thread of its own.

#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace rekey_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr int canvasCount = 16;
constexpr SpaceId firstMovedDesktop = 100;
constexpr const char* displayA = "DISPLAY-A";
constexpr const char* displayB = "DISPLAY-B";

Scenario twoDisplays() {
    Scenario scenario;
    DisplayState a;
    a.id = 1;
    a.uuid = displayA;
    a.frame = Rect{0, 0, 1440, 900};
    a.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    a.current = 1;
    DisplayState b;
    b.id = 2;
    b.uuid = displayB;
    b.frame = Rect{1440, 0, 1440, 900};
    for (int i = 0; i < canvasCount; ++i)
        b.desktops.push_back(sim::DesktopState{firstMovedDesktop + static_cast<SpaceId>(i), sim::SpaceType::user, {}});
    b.current = firstMovedDesktop;
    scenario.state.displays = {a, b};
    AppState app;
    app.pid = 600;
    app.bundle = "com.example.app";
    app.name = "App";
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

struct Program : bench::ManagerBenchProcess {
    Program() : ManagerBenchProcess(twoDisplays()) { world.removeDisplay(2); }

    // B's canvases with `windows` windows each, and for every other Desktop a
    // canvas on A with two windows of its own (one of them also on B's).
    void layOut(int windows) {
        now([windows](WindowManager& wm) {
            wm.model.canvases.clear();
            const RunningApp app = *wm.context().host().workspace().application(600);
            WindowNumber next = 1;
            const auto window = [&](WindowNumber id) {
                return ManagedWindow::create(app, AXElement{600, id, 0}, id, "", 700);
            };
            for (int i = 0; i < canvasCount; ++i) {
                const SpaceId space = firstMovedDesktop + static_cast<SpaceId>(i);
                auto moving = std::make_shared<Canvas>(SpaceKey{displayB, space});
                const WindowNumber first = next;
                for (int w = 0; w < windows; ++w) moving->windows.push_back(window(next++));
                wm.model.canvases[moving->key] = moving;
                if (i % 2 != 0) continue;
                auto there = std::make_shared<Canvas>(SpaceKey{displayA, space});
                there->windows = {window(first), window(100000 + static_cast<WindowNumber>(i))};
                wm.model.canvases[there->key] = there;
            }
        });
    }
};

void BM_RekeyAfterUnplug(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    Program program;
    for (auto _ : state) {
        state.PauseTiming();
        program.layOut(windows);
        state.ResumeTiming();
        program.now([](WindowManager& wm) { wm.rekeyCanvases(); });
    }
    program.now([&](WindowManager& wm) {
        std::size_t left = 0;
        for (const auto& [key, canvas] : wm.model.canvases) left += key.displayUUID == displayB;
        if (left != 0) state.SkipWithError("a canvas of the unplugged display was left behind");
    });
    const double total = static_cast<double>(canvasCount * windows);
    state.counters["windows"] = total;
    state.counters["perWindow"] =
        benchmark::Counter(total, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * canvasCount * windows);
}
BENCHMARK(rekey_bench::BM_RekeyAfterUnplug)->Arg(4)->Arg(40)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace rekey_bench
