// The remote-token probe over 4096 element ids against the same facade calls
// (token create, time-out set, window number, and "AXRole" where the probe
// reads it) made for the same ids in a bare loop: within 1.5x. The probe
// looks for eight windows, as callers look for the few the window server
// lists and "AXWindows" lacks; the last is at the end, so every id is tried.
// And imageSymbolAddress over images of 10,000 and 100,000 symbols, the name
// sought last: linear (equal time per symbol).

#include "Kestrune/AXPrivate/AXPrivate.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/WindowServer/MachOImage.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <set>
#include <string>

namespace ax_private_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr std::uint64_t idCount = 4096;
constexpr Pid appPid = 600;

// One application whose 4095 windows (no buttons, so no children) have element ids 1 to 4095.
Scenario manyWindows() {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops = {sim::DesktopState{1, sim::SpaceType::user, {}}, sim::DesktopState{2, sim::SpaceType::user, {}}};
    display.current = 1;
    scenario.state.displays.push_back(display);
    AppState app;
    app.pid = appPid;
    app.bundle = "com.example.many";
    app.name = "Many";
    for (std::uint64_t i = 1; i < idCount; ++i) {
        WindowState window;
        window.id = static_cast<WindowNumber>(i);
        window.element = i;
        window.subrole = "AXDialog";
        window.frame = Rect{double(i % 800), 30, 400, 300};
        window.spaces = {i % 2 ? SpaceId{1} : SpaceId{2}};
        app.windows.push_back(window);
    }
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

struct Probing {
    Probing() : world(manyWindows()), host(world), ax(AXPrivateServices{host.accessibility(), host.windowServer(), host.processInfo()}) {
        world.journal().setEnabled(false);
        for (WindowNumber n = 511; n < idCount; n += 512) wanted.insert(n);
    }
    World world;
    LocalHost host;
    AXPrivate ax;
    std::set<WindowNumber> wanted;
};

void BM_RemoteTokenProbe(benchmark::State& state) {
    Probing p;
    for (auto _ : state) {
        auto result = p.ax.windowElementsByRemoteToken(appPid, p.wanted, 0, idCount, p.world.now() + 1000);
        if (result.windows.size() != p.wanted.size()) state.SkipWithError("windows were missed");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(idCount));
}
BENCHMARK(ax_private_bench::BM_RemoteTokenProbe)->Unit(benchmark::kMillisecond);

void BM_RemoteTokenBareCalls(benchmark::State& state) {
    Probing p;
    Accessibility& ax = p.host.accessibility();
    for (auto _ : state) {
        std::size_t windows = 0;
        for (std::uint64_t id = 0; id < idCount; ++id) {
            const auto element = ax.createWithRemoteToken(remoteToken(appPid, id));
            if (!element) continue;
            ax.setMessagingTimeout(*element, 0.25);
            const WindowNumber number = ax.windowNumber(*element).number;
            if (number % 512 != 511) continue;
            windows += ax.copyAttribute(*element, "AXRole").value.has_value();
        }
        benchmark::DoNotOptimize(windows);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(idCount));
}
BENCHMARK(ax_private_bench::BM_RemoteTokenBareCalls)->Unit(benchmark::kMillisecond);

void BM_ImageSymbolAddress(benchmark::State& state) {
    const auto count = static_cast<std::uint64_t>(state.range(0));
    std::vector<MachOSymbol> symbols;
    for (std::uint64_t i = 0; i < count; ++i)
        symbols.push_back({"__ZL" + std::to_string(i) + "SLSOperationP" + std::to_string(i * 7919), MachOImage::textAddress + i});
    const std::string sought = symbols.back().name;
    World world;
    LocalHost host(world);
    world.journal().setEnabled(false);
    host.localWindowServer().addImage(MachOImage::loaded("/x/Big", symbols, 0x10000));
    AXPrivate ax(AXPrivateServices{host.accessibility(), host.windowServer(), host.processInfo()});
    for (auto _ : state) {
        auto address = ax.imageSymbolAddress("/x/Big", sought);
        if (!address) state.SkipWithError("the symbol was not found");
        benchmark::DoNotOptimize(address);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ax_private_bench::BM_ImageSymbolAddress)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace ax_private_bench
