// Reading a display's Spaces, a Desktop number and the recovery observation
// grows linearly with the Spaces: compare the per-Space times of 4 displays x
// 4 Spaces and 16 x 16 (the items are Spaces), through LocalHost with the
// journal off, each loop run on the program's main lane.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace desktops_bench {

using namespace kestrune;
using namespace kestrune::sim;

// Builds a simulated Mac with a chosen number of displays and Spaces, starts a process context on
// it and times three queries. The context is created, used and destroyed on the host's main lane,
// and a posted task runs only when the World is driven, so each post is followed by a run until
// idle. Every benchmark pays for this setup before its loop and reports displays times Spaces as
// items per iteration.
Scenario displaysWithSpaces(int displays, int spaces) {
    Scenario scenario;
    SpaceId next = 1;
    for (int d = 0; d < displays; ++d) {
        DisplayState display;
        display.id = static_cast<DisplayId>(d + 1);
        display.uuid = "UUID-" + std::to_string(d);
        display.frame = Rect{1512.0 * d, 0, 1512, 982};
        for (int s = 0; s < spaces; ++s) {
            // Every fifth Space of a display is full screen: none with 4 Spaces, but s = 4, 9 and
            // 14 with 16. The id is used here and advanced on the next line, so a Space's uuid
            // carries its own id.
            sim::DesktopState desktop{next, s % 5 == 4 ? sim::SpaceType::fullScreen : sim::SpaceType::user, {}};
            desktop.uuid = "S-" + std::to_string(next++);
            display.desktops.push_back(desktop);
        }
        // Needs at least one Space per display, since front() of an empty list is undefined. Ids
        // run on across displays, so with 4 x 4 the current Spaces are 1, 5, 9 and 13.
        display.current = display.desktops.front().id;
        scenario.state.displays.push_back(std::move(display));
    }
    return scenario;
}

// Owns the World, the host, the context and a temporary directory for one benchmark. The World is
// declared first because the host is built on it, and the context in turn refers to the host.
struct DesktopProgram {
    DesktopProgram(int displays, int spaces) : world(displaysWithSpaces(displays, spaces)) {
        world.journal().setEnabled(false);
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/kestrune-desktopbench-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        ClientSetup setup;
        // The config path and the session log both lie in the fresh directory, so runs share no
        // files and the destructor can remove everything at once.
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        host->mainQueue().async([&, options] { context = std::make_unique<ProcessContext>(*host, options); });
        // Runs the posted task; until this returns the context is still null.
        world.runUntilIdle();
    }
    ~DesktopProgram() {
        // The context ends on the lane where it was made, and the queue is drained before the host
        // it refers to is released. The directory and the descriptor go last, as the context was
        // given both.
        host->mainQueue().async([&] { context.reset(); });
        world.runUntilIdle();
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    template <class Body>
    void onLane(Body body) {
        // The benchmarks' bodies capture their locals by reference, so the task must have run
        // before this returns.
        host->mainQueue().async(body);
        world.runUntilIdle();
    }

    World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<LocalHost> host;
    std::unique_ptr<ProcessContext> context;
};

void BM_SpacesOfDisplay(benchmark::State& state) {
    const int displays = static_cast<int>(state.range(0));
    const int spaces = static_cast<int>(state.range(1));
    DesktopProgram program(displays, spaces);
    // The display created last: "UUID-3" of 4, "UUID-15" of 16.
    const std::string last = "UUID-" + std::to_string(displays - 1);
    program.onLane([&] {
        for (auto _ : state) benchmark::DoNotOptimize(program.context->spaceMover().spacesOfDisplay(last));
    });
    // Counts 16 items per iteration for 4 x 4 and 256 for 16 x 16, so equal item rates mean linear
    // growth.
    state.SetItemsProcessed(state.iterations() * displays * spaces);
}
BENCHMARK(desktops_bench::BM_SpacesOfDisplay)->Args({4, 4})->Args({16, 16})->Unit(benchmark::kMicrosecond);

void BM_DesktopNumber(benchmark::State& state) {
    const int displays = static_cast<int>(state.range(0));
    const int spaces = static_cast<int>(state.range(1));
    DesktopProgram program(displays, spaces);
    // The last Desktop: the walk passes every Space.
    const SpaceId last = static_cast<SpaceId>(displays * spaces - 1);
    program.onLane([&] {
        for (auto _ : state) benchmark::DoNotOptimize(program.context->spaceMover().desktopNumber(last));
    });
    state.SetItemsProcessed(state.iterations() * displays * spaces);
}
BENCHMARK(desktops_bench::BM_DesktopNumber)->Args({4, 4})->Args({16, 16})->Unit(benchmark::kMicrosecond);

void BM_CurrentSpacesByDisplay(benchmark::State& state) {
    const int displays = static_cast<int>(state.range(0));
    const int spaces = static_cast<int>(state.range(1));
    DesktopProgram program(displays, spaces);
    program.onLane([&] {
        // Takes no display: one call covers the whole context.
        for (auto _ : state) benchmark::DoNotOptimize(SpacesService::currentSpacesByDisplay(*program.context));
    });
    state.SetItemsProcessed(state.iterations() * displays * spaces);
}
BENCHMARK(desktops_bench::BM_CurrentSpacesByDisplay)->Args({4, 4})->Args({16, 16})->Unit(benchmark::kMicrosecond);

}  // namespace desktops_bench
