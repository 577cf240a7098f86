// The switcher's jump labels on an in-process simulated Mac with the "us"
// layout: a controller whose model was rebuilt from a prepared snapshot of one
// display with n windows over d Desktops, ten on the first (current) one and
// the rest dealt over the others.
// - BM_BuildJumpMap/n/d: the layout read, the targets frozen, the banks, the
//   labels and the sequence with its first publication; 500 windows at most
//   12× 50 (16 Desktops), 16 Desktops at most 5× 4 (500 windows).
// - BM_LabelKey/n/d: one label key-down (the sequence step, the cursor moved
//   to the window, the labels, matches and prefix published); 500 labels at
//   most 12× 50, and within an eighth of a 120 Hz frame (1.04 ms). The typed
//   key is cleared after each, untimed work of a few stores.
// Both run on the program's main lane, so the times are wall times.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "KestruneRules/Switcher/SpatialJump.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace switcher_jump_bench {

using namespace kestrune;

struct JumpProgram {
    std::string root;
    int nullFD = -1;
    std::unique_ptr<sim::World> world;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;
    std::shared_ptr<SwitcherController> switcher;

    JumpProgram(int windows, int desktops) {
        char pattern[] = "/tmp/kestrune-jump-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        nullFD = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        sim::Scenario scenario;
        sim::DisplayState display;
        display.id = 1;
        display.uuid = "DISPLAY-0";
        display.frame = Rect{0, 0, 1440, 900};
        for (int d = 1; d <= desktops; ++d)
            display.desktops.push_back(sim::DesktopState{static_cast<SpaceId>(d), sim::SpaceType::user, {}});
        display.current = 1;
        scenario.state.displays.push_back(display);
        world = std::make_unique<sim::World>(scenario);
        world->journal().setEnabled(false);
        sim::ClientSetup setup;
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<sim::LocalHost>(*world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        now([&] {
            context = std::make_unique<ProcessContext>(*host, options);
            switcher = SwitcherController::make(context.get());
            SwitcherSnapshot snapshot;
            SwitcherMonitor monitor;
            monitor.display = DisplayInfo::all(context->displayModel()).front();
            monitor.index = 1;
            for (int d = 1; d <= desktops; ++d) {
                SwitcherDesktop desktop;
                desktop.spaceID = static_cast<SpaceId>(d);
                desktop.index = d;
                desktop.isCurrent = d == 1;
                monitor.desktops.push_back(std::move(desktop));
            }
            for (int i = 0; i < windows; ++i) {
                SwitcherWindow window;
                window.windowID = static_cast<WindowNumber>(1000 + i);
                window.app.pid = 600;
                window.title = "Window " + std::to_string(i);
                window.appName = "App";
                // Ten on the current Desktop, each reached by one key; the rest dealt over the others.
                const int desktop = i < 10 || desktops == 1 ? 0 : 1 + (i - 10) % (desktops - 1);
                monitor.desktops[static_cast<std::size_t>(desktop)].windows.push_back(window);
            }
            snapshot.monitors.push_back(std::move(monitor));
            switcher->rebuild(std::move(snapshot), false);
            switcher->model.setMode(SwitcherJump::Mode::jump);
            switcher->visible = true;
        });
    }
    ~JumpProgram() {
        now([&] {
            switcher.reset();
            context.reset();
        });
        host.reset();
        std::filesystem::remove_all(root);
        ::close(nullFD);
    }
    template <class F>
    void now(F f) {
        host->mainQueue().async(f);
        world->advance(0);
    }
};

void BM_BuildJumpMap(benchmark::State& state) {
    JumpProgram program(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t labels = 0;
    for (auto _ : state) {
        program.now([&] {
            program.switcher->buildJumpMap("DISPLAY-0", SpaceId{1});
            labels += program.switcher->model.jumpLabels().size();
        });
    }
    state.counters["labels"] = static_cast<double>(labels) / static_cast<double>(state.iterations());
}
BENCHMARK(switcher_jump_bench::BM_BuildJumpMap)
    ->Args({50, 16})
    ->Args({500, 16})
    ->Args({500, 4})
    ->Unit(benchmark::kMicrosecond);

void BM_LabelKey(benchmark::State& state) {
    JumpProgram program(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PanelEvent event;
    event.kind = PanelEvent::Kind::keyDown;
    program.now([&] {
        program.switcher->buildJumpMap("DISPLAY-0", SpaceId{1});
        // The first label of the current Desktop: one key alone.
        for (const auto& entry : program.switcher->jumpSequence->entries)
            if (entry.tokens.size() == 1)
                if (const auto* key = std::get_if<SwitcherJump::Direct>(&entry.tokens.front())) {
                    event.keyCode = static_cast<std::uint16_t>(SpatialJump::keyCodes[static_cast<std::size_t>(key->key)]);
                    break;
                }
    });
    std::size_t completed = 0;
    for (auto _ : state) {
        program.now([&] {
            SwitcherController& switcher = *program.switcher;
            benchmark::DoNotOptimize(switcher.handleJumpKey(event));
            completed += switcher.pendingJumpID.has_value();
            switcher.jumpDown.erase(event.keyCode);
            switcher.pendingJumpID = std::nullopt;
            switcher.jumpSequence->clear();
        });
    }
    state.counters["completed"] = static_cast<double>(completed) / static_cast<double>(state.iterations());
}
BENCHMARK(switcher_jump_bench::BM_LabelKey)->Args({50, 16})->Args({500, 16})->Unit(benchmark::kMicrosecond);

}  // namespace switcher_jump_bench
