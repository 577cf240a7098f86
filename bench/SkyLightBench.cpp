// Window-server reads through LocalHost with the journal off: twenty reads of
// the managed display spaces inside one pass snapshot against twenty without
// (4 displays of 4 Spaces), and the Desktop numbers of 4 × 4 and 16 × 16
// Spaces, whose time per Space should stay flat. Each loop runs on the
// program's main lane, where the snapshots are consulted.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace sky_light_bench {

using namespace kestrune;

// Space ids run on across displays and stay unique: with 4 × 4 the first display has 1 to 4, the
// second 5 to 8, and the last ends at 16.
sim::Scenario displaysOfSpaces(int displays, int spaces) {
    sim::Scenario scenario;
    scenario.state.separateSpaces = true;
    SpaceId next = 1;
    for (int d = 0; d < displays; ++d) {
        sim::DisplayState display;
        display.id = static_cast<std::uint32_t>(d + 1);
        display.uuid = "UUID-" + std::to_string(d);
        // Displays stand side by side without overlap; the third starts at 2880.
        display.frame = Rect{1440.0 * d, 0, 1440, 900};
        for (int s = 0; s < spaces; ++s) display.desktops.push_back(sim::DesktopState{next++, sim::SpaceType::user, {}, 0});
        // The first Space is the current one, so spaces must be at least 1.
        display.current = display.desktops.front().id;
        scenario.state.displays.push_back(display);
    }
    return scenario;
}

struct Program {
    explicit Program(sim::Scenario scenario) : world(std::move(scenario)) {
        world.journal().setEnabled(false);
        // mkdtemp writes the name over the X's in place, so this has to be a writable array.
        char pattern[] = "/tmp/kestrune-slbench-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        sim::ClientSetup setup;
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<sim::LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        // Waits for the context to be built, so the references captured here stay valid.
        onMain([&, options] { context = std::make_unique<ProcessContext>(*host, options); });
    }
    // The context goes first, on the main lane, which needs the host; the directory and the
    // descriptor handed to it go after both.
    ~Program() {
        onMain([&] { context.reset(); });
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    // Returns once the world is idle, with fn already run, so callers may capture locals by
    // reference.
    void onMain(std::function<void()> fn) {
        host->mainQueue().async(std::move(fn));
        world.runUntilIdle();
    }

    // Declared first so that it outlives the host built on it.
    sim::World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;
};

constexpr int reads = 20;

void BM_TwentyDisplaySpacesReads(benchmark::State& state) {
    Program program(displaysOfSpaces(4, 4));
    const bool snapshot = state.range(0) != 0;
    // The whole loop is one job on the lane, so queueing is not timed.
    program.onMain([&] {
        SkyLight& sl = program.context->skyLight();
        const auto twenty = [&] {
            for (int i = 0; i < reads; ++i) benchmark::DoNotOptimize(sl.managedDisplaySpaces());
        };
        for (auto _ : state) {
            if (snapshot) {
                // A new snapshot is opened in every iteration, so its cost is counted and shared
                // by the twenty reads.
                sl.withManagedDisplaySpacesSnapshot(twenty);
            } else {
                twenty();
            }
        }
    });
    state.SetLabel(snapshot ? "inside one snapshot" : "without");
}
BENCHMARK(sky_light_bench::BM_TwentyDisplaySpacesReads)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The argument serves as both displays and Spaces per display: 4 gives 16 Spaces, 16 gives 256.
void BM_DesktopNumbers(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Program program(displaysOfSpaces(side, side));
    program.onMain([&] {
        for (auto _ : state) benchmark::DoNotOptimize(SpacesService::desktopNumbers(*program.context));
    });
    // The inverted rate is time per Space: an iteration of 512 µs over 256 Spaces shows as 2 µs.
    state.counters["perSpace"] = benchmark::Counter(static_cast<double>(side * side),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(sky_light_bench::BM_DesktopNumbers)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace sky_light_bench
