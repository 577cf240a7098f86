// SLSCopyManagedDisplaySpaces through a LocalHost grows with the Spaces no
// faster than linearly: compare the per-Space times of 1,000 and 10,000
// Spaces over four displays (within 1.5x), with the journal on as tests run it.

#include "Sim/Host/LocalHost.hpp"

#include <benchmark/benchmark.h>

namespace managed_spaces_bench {

using namespace kestrune;
using namespace kestrune::sim;

Scenario spacesOver(int spaces) {
    Scenario scenario;
    const int displays = 4;
    SpaceId next = 1;
    for (int d = 0; d < displays; ++d) {
        DisplayState display;
        display.id = static_cast<DisplayId>(d + 1);
        display.uuid = "UUID-" + std::to_string(d);
        display.frame = Rect{1512.0 * d, 0, 1512, 982};
        for (int s = 0; s < spaces / displays; ++s)
            display.desktops.push_back(sim::DesktopState{next++, s % 7 == 3 ? sim::SpaceType::fullScreen : sim::SpaceType::user, {}});
        display.current = display.desktops.front().id;
        scenario.state.displays.push_back(std::move(display));
    }
    return scenario;
}

void copyManagedDisplaySpaces(benchmark::State& state) {
    const int spaces = static_cast<int>(state.range(0));
    World world(spacesOver(spaces));
    LocalHost host(world);
    WindowServer& ws = host.windowServer();
    const Cid cid = ws.mainConnectionID();
    for (auto _ : state) {
        auto list = ws.copyManagedDisplaySpaces(cid);
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * spaces);
}

BENCHMARK(managed_spaces_bench::copyManagedDisplaySpaces)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace managed_spaces_bench
