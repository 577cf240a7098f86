// The menu bar's desktop strip and quick jump's snapshot on the simulated Mac.
// A full publish for 3 displays of 4 Desktops with 40 windows on each current
// Desktop may cost at most 12 times one with 4 windows; the icon refresh after
// an apply that changes nothing at most a third of a full publish of the 40
// window state; quick-jump targets for 100 windows at most 12 times for 10.
// Times are the CPU of the whole process; the program's main lane is a thread
// of its own.

#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace menu_bar_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr int displayCount = 3;
constexpr int desktopsPerDisplay = 4;

std::string benchUUID(int display) { return "MENUBAR-BENCH-" + std::to_string(display); }

Scenario displaysWithDesktops(int displays) {
    Scenario scenario;
    for (int d = 0; d < displays; ++d) {
        DisplayState display;
        display.id = static_cast<DisplayId>(d + 1);
        display.uuid = benchUUID(d);
        display.frame = Rect{1440.0 * d, 0, 1440, 900};
        for (int s = 0; s < desktopsPerDisplay; ++s)
            display.desktops.push_back(sim::DesktopState{static_cast<SpaceId>(d * 10 + s + 1), sim::SpaceType::user, {}});
        display.current = static_cast<SpaceId>(d * 10 + 1);
        scenario.state.displays.push_back(display);
    }
    AppState app;
    app.pid = 600;
    app.bundle = "com.example.app";
    app.name = "App";
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

/// `windows` windows on each display's current Desktop, in a strip.
struct Program : bench::ManagerBenchProcess {
    Program(int displays, int windows) : ManagerBenchProcess(displaysWithDesktops(displays)) {
        now([displays, windows](WindowManager& wm) {
            const auto app = *wm.context().host().workspace().application(600);
            for (int d = 0; d < displays; ++d) {
                auto [canvas, info] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), benchUUID(d)));
                for (int i = 0; i < windows; ++i) {
                    const auto id = static_cast<WindowNumber>(1000 * (d + 1) + i);
                    auto window = ManagedWindow::create(app, AXElement{600, id, 0}, id, "Window " + std::to_string(i), 700);
                    window->canvasX = 710.0 * i;
                    window->lastKnownTitle = "Window " + std::to_string(i);
                    canvas->windows.push_back(window);
                }
            }
        });
    }
};

void BM_MenuBarPublish(benchmark::State& state) {
    Program program(displayCount, static_cast<int>(state.range(0)));
    for (auto _ : state) program.now([](WindowManager& wm) { wm.publishMenuBarState(); });
}

void BM_IconRefreshUnchanged(benchmark::State& state) {
    Program program(displayCount, static_cast<int>(state.range(0)));
    program.now([](WindowManager& wm) { wm.publishMenuBarState(); });
    for (auto _ : state) {
        program.now([](WindowManager& wm) {
            const auto display = *displayInfoForUUID(wm.context().displayModel(), benchUUID(0));
            wm.refreshMenuBarAppIcons(*wm.currentCanvas(display)->first, display);
        });
    }
}

void BM_QuickJumpTargets(benchmark::State& state) {
    Program program(1, static_cast<int>(state.range(0)));
    std::set<int> keys;
    for (int i = 0; i < 30; ++i) keys.insert(i);
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            benchmark::DoNotOptimize(wm.quickJumpTargets(benchUUID(0), 1, keys, {}, [] { return true; }));
        });
    }
}

BENCHMARK(menu_bar_bench::BM_MenuBarPublish)->Arg(4)->Arg(40)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_IconRefreshUnchanged)->Arg(40)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_QuickJumpTargets)->Arg(10)->Arg(100)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace menu_bar_bench
