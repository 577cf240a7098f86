// Computer-use compatibility on the simulated Mac: the occlusion and pin
// decisions a host-all pass makes for every host of a strip (the mute
// follow-up of a move that keeps each host where it is, then the empty-clip
// pin), over 40 hosts against 4, two of them shown. Within 12x: the work grows
// with the hosts, no faster; a host that stays inside its clip makes no
// occlusion call.

#include "bench/ManagerBenchProcess.hpp"

#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace background_capture_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr const char* display = "CAPTURE-1";

Scenario hostedStrip(int hosts) {
    Scenario scenario;
    scenario.state.os.major = 27;
    DisplayState screen;
    screen.id = 1;
    screen.uuid = display;
    screen.frame = Rect{0, 0, 1600, 1000};
    screen.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    screen.current = 1;
    scenario.state.displays.push_back(screen);
    AppState app;
    app.pid = 501;
    app.bundle = "com.example.editor";
    app.name = "Editor";
    for (int i = 0; i < hosts; ++i) {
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
    explicit Program(int hosts) : ManagerBenchProcess(hostedStrip(hosts)) {
        now([](WindowManager& wm) { wm.refresh(true, true, std::nullopt); });
        world.runUntilIdle();
    }
};

void BM_HostAllDecisions(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    const SpaceKey key{display, 1};
    std::int64_t hosts = 0;
    const auto pass = [&] {
        program.now([&](WindowManager& wm) {
            const auto canvas = wm.model.canvases.at(key);
            const DisplayInfo info = *displayInfoForUUID(wm.context().displayModel(), display);
            hosts = 0;
            for (const auto& [window, stored] : wm.model.tileHosts.all()) {
                TileHost host = stored;
                wm.updateOcclusionMute(host, host.presented);
                wm.pinEmptyClipTransform(host, *canvas, info, 1);
                hosts += 1;
            }
        });
    };
    // One pass counted with the journal on, outside the timing: a host that
    // stays where it is makes no occlusion call.
    pass();
    program.world.journal().setEnabled(true);
    const std::size_t from = program.world.journal().entries(program.host->pid()).size();
    pass();
    std::size_t occlusionCalls = 0;
    const auto entries = program.world.journal().entries(program.host->pid());
    for (std::size_t i = from; i < entries.size(); ++i)
        occlusionCalls += entries[i].method == "ws.packagesEnableWindowOcclusionNotifications";
    program.world.journal().setEnabled(false);
    if (hosts == 0) state.SkipWithError("no host to decide on");
    if (occlusionCalls != 0) state.SkipWithError("a host that stayed put made an occlusion call");
    for (auto _ : state) pass();
    state.counters["hosts"] = static_cast<double>(hosts);
    state.counters["occlusionCalls"] = static_cast<double>(occlusionCalls);
}
BENCHMARK(background_capture_bench::BM_HostAllDecisions)
    ->Arg(4)
    ->Arg(40)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace background_capture_bench
