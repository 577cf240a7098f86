// Observer delivery: 10,000 "AXWindowMoved" notifications through the
// simulated Mac and the observer center to its receiver, on a fresh program
// (Arg 0) and on one that has already received 10,000 (Arg 10000). The cost
// per event must not grow with what was delivered before: the second within
// 1.2x the first (and after 40,000 as well). The lanes are threads under one
// baton, so on a busy machine real time is noisy; the CPU time of the whole
// process (perf stat) shows the cost plainly.

#include "Kestrune/AXObserverCenter/AXObserverCenter.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace ax_observer_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr int batch = 10000;

Scenario oneWindow() {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    AppState app;
    app.pid = 600;
    app.bundle = "com.example.editor";
    app.name = "Editor";
    WindowState window;
    window.id = 1;
    window.element = 1;
    window.frame = Rect{40, 60, 800, 600};
    window.spaces = {1};
    app.windows.push_back(window);
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

// One program process with an observer center that counts what it receives.
struct Program {
    Program() : world(oneWindow()) {
        world.journal().setEnabled(false);
        char pattern[] = "/tmp/kestrune-axobserve-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        ClientSetup setup;
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        host->mainQueue().async([&, options] {
            context = std::make_unique<ProcessContext>(*host, options);
            center = std::make_unique<AXObserverCenter>(*context);
            center->onEvent = [this](const AXEvent&) { ++received; };
            center->observeWindow(AXElement{600, 1, 0}, 600);
        });
        world.runUntilIdle();
    }
    ~Program() {
        host->mainQueue().async([&] {
            center.reset();
            context.reset();
        });
        world.runUntilIdle();
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    // In batches, so that what waits on the lane is the same each time.
    void deliver(int count) {
        for (int done = 0; done < count; done += batch) {
            for (int i = done; i < std::min(count, done + batch); ++i) world.notifyWindow(600, 1, "AXWindowMoved");
            world.runUntilIdle();
        }
    }

    World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<LocalHost> host;
    std::unique_ptr<ProcessContext> context;
    std::unique_ptr<AXObserverCenter> center;
    long received = 0;
};

void BM_ObserverDelivery(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>();
        program->deliver(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        program->deliver(batch);
        state.PauseTiming();
        if (program->received != state.range(0) + batch) state.SkipWithError("events were lost");
        program.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
// The lanes are threads of their own, so the time that counts is real time.
BENCHMARK(ax_observer_bench::BM_ObserverDelivery)->Arg(0)->Arg(batch)->Arg(4 * batch)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace ax_observer_bench
