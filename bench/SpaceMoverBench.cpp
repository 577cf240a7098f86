// Translating a tile host ("transformread" off) against the same facade calls
// made bare (the class lookup made at each send, then the set-transform
// operation): within 1.5x, so the gate read, the registry lock and the
// registry itself add little. Both run on the program's main lane.

#include "Kestrune/App/ProcessContext.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace space_mover_bench {

using namespace kestrune;
using namespace kestrune::sim;

// The Desktop's id 1 and `current` must agree, since `current` names the Desktop shown by its id.
Scenario oneDisplay() {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    return scenario;
}

// Members are destroyed in reverse order, so `world` is declared first: the host is built on it
// and must not outlive it.
struct Program {
    Program() : world(oneDisplay()) {
        world.journal().setEnabled(false);
        // mkdtemp writes the generated name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/kestrune-moverbench-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        ClientSetup setup;
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        onLane([&, options] {
            context = std::make_unique<ProcessContext>(*host, options);
            // 0 stands for a failed creation; both benchmarks test for it before timing.
            space = context->spaceMover().createTileHostSpace("bench.tile-host", {0, 0, 800, 600}).value_or(0);
        });
    }
    ~Program() {
        // The context goes first, on the lane it was made on and while its host still exists. The
        // directory and the descriptor it was given are released only after that.
        onLane([&] { context.reset(); });
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    // Returns once the world is idle, so `fn` may capture the caller's locals by reference.
    template <class F>
    void onLane(F fn) {
        host->mainQueue().async(std::move(fn));
        world.runUntilIdle();
    }

    World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<LocalHost> host;
    std::unique_ptr<ProcessContext> context;
    SpaceId space = 0;
};

void BM_Translate(benchmark::State& state) {
    Program program;
    if (program.space == 0) state.SkipWithError("no tile host");
    program.onLane([&] {
        SpaceMover& mover = program.context->spaceMover();
        double x = 0;
        // The whole loop is one job on the lane, so queueing is not counted per iteration. The
        // offset runs 1, 2, 3, so no call repeats the last one.
        for (auto _ : state) benchmark::DoNotOptimize(mover.translate(program.space, x += 1, 0));
    });
}
BENCHMARK(space_mover_bench::BM_Translate)->Unit(benchmark::kMicrosecond);

void BM_TranslateBareCalls(benchmark::State& state) {
    Program program;
    // The skip does not return; it makes the loop below run zero iterations.
    if (program.space == 0) state.SkipWithError("no tile host");
    program.onLane([&] {
        Bridge& bridge = program.host->bridge();
        double x = 0;
        for (auto _ : state) {
            bool sent = bridge.classExists("SLSBridgedSpaceSetTransformOperation");
            // `&=` does not short-circuit, so the operation is sent, and timed, even when the
            // lookup answers false. In the third iteration x is 3 and the transform moves by -3.
            sent &= bridge
                        .performSync(BridgedOp{"SLSBridgedSpaceSetTransformOperation",
                                               "initWithSpaceID:transform:options:",
                                               {program.space, AffineTransform::translation(-(x += 1), 0),
                                                std::uint32_t{0}}})
                        .performed;
            benchmark::DoNotOptimize(sent);
        }
    });
}
BENCHMARK(space_mover_bench::BM_TranslateBareCalls)->Unit(benchmark::kMicrosecond);

}  // namespace space_mover_bench
