// One switcher snapshot capture (desktop-contents inputs) on 3 displays of 4
// Desktops each, with 10 and 100 windows spread over every Desktop, through
// LocalHost with the journal off. The capture should grow linearly.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace switcher_snapshot_bench {

using namespace kestrune;
using namespace kestrune::sim;

// Measures one capture against a simulated world: a scenario is built in plain data, a program
// context is started on it through the host's main queue, and each timed pass posts a capture to
// that queue and runs the world until idle. The context is created, used and destroyed only in
// blocks on that queue, so each post must be followed by a run before its result is read.
constexpr int displayCount = 3;
constexpr int desktopsPerDisplay = 4;
constexpr int appCount = 5;

Scenario threeDisplays(int windows) {
    Scenario scenario;
    for (int d = 0; d < displayCount; ++d) {
        DisplayState display;
        display.id = static_cast<DisplayId>(d + 1);
        display.uuid = "DISPLAY-" + std::to_string(d);
        display.frame = Rect{1440.0 * d, 0, 1440, 900};
        // Space ids are d * 10 + s + 1, so the third display's second desktop is 22. They stay
        // distinct across displays only up to ten desktops per display.
        for (int s = 0; s < desktopsPerDisplay; ++s)
            display.desktops.push_back(sim::DesktopState{static_cast<SpaceId>(d * 10 + s + 1), sim::SpaceType::user, {}});
        display.current = static_cast<SpaceId>(d * 10 + 1);
        scenario.state.displays.push_back(display);
    }
    for (int a = 0; a < appCount; ++a) {
        AppState app;
        app.pid = 600 + a;
        app.bundle = "com.example.app" + std::to_string(a);
        app.name = "App " + std::to_string(a);
        scenario.state.apps.push_back(app);
    }
    for (int i = 0; i < windows; ++i) {
        const int d = i % displayCount;
        // The display changes with every window and the desktop after each round of displays:
        // window 7 gets d = 1 and s = 2, hence space 13. Twelve windows fill every desktop once;
        // with 10, the last desktop of the second and third displays stays empty.
        const int s = (i / displayCount) % desktopsPerDisplay;
        WindowState window;
        window.id = static_cast<WindowNumber>(i + 1);
        window.title = "Window " + std::to_string(i);
        window.frame = Rect{1440.0 * d + (i % 400), 40, 600, 400};
        window.spaces = {static_cast<SpaceId>(d * 10 + s + 1)};
        scenario.state.apps[static_cast<std::size_t>(i % appCount)].windows.push_back(window);
    }
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

struct Program {
    explicit Program(Scenario scenario) : world(std::move(scenario)) {
        world.journal().setEnabled(false);
        // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
        // literal.
        char pattern[] = "/tmp/kestrune-snapbench-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        ClientSetup setup;
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        // The options are copied into the block, the rest is captured by reference; the run below
        // executes it before the constructor returns.
        host->mainQueue().async([&, options] { context = std::make_unique<ProcessContext>(*host, options); });
        world.runUntilIdle();
    }
    ~Program() {
        // The context refers to the host, so it goes first, on the queue; only then can the host,
        // the log directory and the descriptor go.
        host->mainQueue().async([&] { context.reset(); });
        world.runUntilIdle();
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }

    // Declared first so that it outlives the host built on it.
    World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<LocalHost> host;
    std::unique_ptr<ProcessContext> context;
};

void BM_SwitcherSnapshotCapture(benchmark::State& state) {
    Program program(threeDisplays(static_cast<int>(state.range(0))));
    const SwitcherSnapshot::Inputs inputs;
    std::size_t listed = 0;
    for (auto _ : state) {
        SwitcherSnapshot snapshot;
        program.host->mainQueue().async([&] { snapshot = SwitcherSnapshot::capture(*program.context, inputs); });
        program.world.runUntilIdle();
        for (const auto& monitor : snapshot.monitors)
            for (const auto& desktop : monitor.desktops) listed += desktop.windows.size();
        benchmark::DoNotOptimize(snapshot);
    }
    // The mean per capture, equal to the window count when each window is listed once.
    state.counters["listed"] = static_cast<double>(listed) / static_cast<double>(state.iterations());
    // Items are windows, so linear growth shows as a steady rate between the two sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(switcher_snapshot_bench::BM_SwitcherSnapshotCapture)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace switcher_snapshot_bench
