// The simulated key path: a chord pressed and released through the World to
// the hot-key handler of its owner, with one hot key registered (Arg 1) and
// with 300 (Arg 300), about as many as every bound command and every Quick
// Jump slot. Finding the owner is by chord, so the second stays within 1.5x
// the first.

#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

namespace sim_hot_key_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr std::uint32_t modifiers = carbonModifier::command | carbonModifier::option;

void BM_HotKeyPress(benchmark::State& state) {
    World world;
    world.journal().setEnabled(false);
    LocalHost host(world);
    std::uint64_t delivered = 0;
    host.hotKeys().installHandler({{eventClassKeyboard, hotKeyEventKind::pressed}, {eventClassKeyboard, hotKeyEventKind::released}},
                                  [&delivered](const HotKeyEvent&) {
                                      ++delivered;
                                      return noErr;
                                  });
    const auto count = static_cast<std::uint32_t>(state.range(0));
    for (std::uint32_t i = 0; i < count; ++i) {
        // Key codes 0-127 with every combination of the four modifiers but the pressed one first.
        const std::uint32_t mods = i == 0 ? modifiers : ((i / 128) + 1) << 8;
        host.hotKeys().registerHotKey(i % 128, mods, {fourCharCode("TKVH"), i + 1}, true);
    }
    world.holdModifiers(modifiers);
    for (auto _ : state) {
        world.keyDown(0);
        world.keyUp(0);
        world.runUntilIdle();
    }
    if (delivered != 2 * static_cast<std::uint64_t>(state.iterations())) state.SkipWithError("events lost");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(sim_hot_key_bench::BM_HotKeyPress)->Arg(1)->Arg(300);

}  // namespace sim_hot_key_bench
