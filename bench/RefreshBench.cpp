// The window manager's refresh on the simulated Mac (LocalHost, journal off
// while timed): a first refresh that adopts and places 3 displays x 4 and
// 3 x 40 windows (the larger may cost at most 12 times the smaller); a refresh
// that finds nothing changed, which must make no Accessibility write and cost
// at most half the first; and bursts of refresh requests within one delay,
// which must run one refresh at a cost per request that does not grow with
// the burst. Times are the CPU of the whole process: the program's main lane
// is a thread of its own. A first refresh parks most windows; each placement
// pass writes the frame recovery store once for all it parks (defaultsSyncs).
// On macOS 27 the first refresh hosts every tiled window instead: 40 windows a
// display may cost at most 12 times 4 but for the ledger writes, which grow
// with the ledger (hosted: the windows admitted into hosts afterwards; a run
// that leaves any window unhosted is an error, as it would not measure the
// goal). `BM_HostedRefreshLedgerWrites` makes the same ledger writes alone,
// one owned name per host in the order a first refresh records them, so that
// the refresh less its ledger can be read off one run.

#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace refresh_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr int displayCount = 3;

// One application per display, each with `windows` windows on that display's
// one desktop, all at the same frame so that the first refresh moves them.
Scenario threeDisplays(int windows, bool hosted = false) {
    Scenario scenario;
    if (hosted) scenario.state.os = OSVersion{27, 0, 0};
    for (int d = 0; d < displayCount; ++d) {
        DisplayState display;
        display.id = static_cast<std::uint32_t>(d + 1);
        display.uuid = "DISPLAY-" + std::to_string(d);
        display.frame = Rect{1440.0 * d, 0, 1440, 900};
        display.desktops.push_back(sim::DesktopState{static_cast<SpaceId>(d + 1), sim::SpaceType::user, {}});
        display.current = static_cast<SpaceId>(d + 1);
        scenario.state.displays.push_back(display);

        AppState app;
        app.pid = 600 + d;
        app.bundle = "com.example.app" + std::to_string(d);
        app.name = "App " + std::to_string(d);
        for (int i = 0; i < windows; ++i) {
            WindowState window;
            window.id = static_cast<WindowNumber>(1000 * (d + 1) + i);
            window.element = static_cast<std::uint64_t>(i + 1);
            window.title = "Window " + std::to_string(i);
            window.frame = Rect{1440.0 * d + 40, 60, 700, 600};
            window.spaces = {static_cast<SpaceId>(d + 1)};
            app.windows.push_back(window);
        }
        scenario.state.apps.push_back(app);
    }
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

struct Program : bench::ManagerBenchProcess {
    explicit Program(int windows, bool hosted = false) : ManagerBenchProcess(threeDisplays(windows, hosted)) {
        now([this](WindowManager& wm) {
            wm.collaborators.onStep = [this](const std::string& text) {
                if (text.rfind("refresh ", 0) == 0) refreshes += 1;
            };
        });
    }

    void refresh() {
        now([](WindowManager& wm) { wm.refresh(true, true, std::nullopt); });
    }
    std::size_t calls(std::string_view method, std::size_t from) const {
        std::size_t count = 0;
        const auto entries = world.journal().entries(host->pid());
        for (std::size_t i = from; i < entries.size(); ++i) count += entries[i].method == method;
        return count;
    }
    std::size_t journalSize() const { return world.journal().entries(host->pid()).size(); }
    std::size_t admittedHosts() {
        std::size_t count = 0;
        now([&](WindowManager& wm) {
            for (const auto& [window, host] : wm.model.tileHosts) count += host.admitted ? 1 : 0;
        });
        return count;
    }

    std::int64_t refreshes = 0;
};

void BM_FirstRefresh(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    // The writes are counted on a program of their own, so that the journal
    // stays out of the time.
    std::size_t writes = 0;
    std::size_t synchronized = 0;
    {
        Program counted(windows);
        counted.world.journal().setEnabled(true);
        const std::size_t from = counted.journalSize();
        counted.refresh();
        writes = counted.calls("ax.setAttribute", from);
        synchronized = counted.calls("defaults.synchronize", from);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>(windows);
        state.ResumeTiming();
        program->refresh();
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
    state.counters["axWrites"] = static_cast<double>(writes);
    // One write of the recovery store per placement pass that records windows.
    state.counters["defaultsSyncs"] = static_cast<double>(synchronized);
    state.SetItemsProcessed(state.iterations() * displayCount * windows);
}
BENCHMARK(refresh_bench::BM_FirstRefresh)->Arg(4)->Arg(40)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_FirstHostedRefresh(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    std::size_t hosted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>(windows, true);
        state.ResumeTiming();
        CALLGRIND_START_INSTRUMENTATION;
        program->refresh();
        CALLGRIND_STOP_INSTRUMENTATION;
        state.PauseTiming();
        hosted = program->admittedHosts();
        program.reset();
        state.ResumeTiming();
    }
    state.counters["hosted"] = static_cast<double>(hosted);
    if (hosted != static_cast<std::size_t>(displayCount * windows)) state.SkipWithError("not every window was hosted");
    state.SetItemsProcessed(state.iterations() * displayCount * windows);
}
BENCHMARK(refresh_bench::BM_FirstHostedRefresh)->Arg(4)->Arg(40)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The ledger writes of one first hosted refresh alone: an owned name recorded
// for each window, display by display, on a fresh program's ledger.
void BM_HostedRefreshLedgerWrites(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    std::size_t recorded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>(windows, true);
        state.ResumeTiming();
        CALLGRIND_START_INSTRUMENTATION;
        program->now([&](WindowManager& wm) {
            recorded = 0;
            for (int d = 0; d < displayCount; ++d)
                for (int i = 0; i < windows; ++i) {
                    const auto wid = static_cast<WindowNumber>(1000 * (d + 1) + i);
                    // A host name's length: the bundle, the infix and a UUID.
                    char uuid[40];
                    std::snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%012u", static_cast<unsigned>(wid));
                    const std::string name = std::string("org.kestrune.Kestrune.tile-host.") + uuid;
                    recorded += wm.ownedTileHostLedger().recordOwnedTileHost(
                                    name, "DISPLAY-" + std::to_string(d), static_cast<SpaceId>(d + 1), wid, 600 + d)
                                    ? 1
                                    : 0;
                }
        });
        CALLGRIND_STOP_INSTRUMENTATION;
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
    if (recorded != static_cast<std::size_t>(displayCount * windows)) state.SkipWithError("a ledger write failed");
    state.SetItemsProcessed(state.iterations() * displayCount * windows);
}
BENCHMARK(refresh_bench::BM_HostedRefreshLedgerWrites)->Arg(4)->Arg(40)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_UnchangedRefresh(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    Program program(windows);
    program.refresh();
    program.world.journal().setEnabled(true);
    const std::size_t from = program.journalSize();
    program.refresh();
    const std::size_t writes = program.calls("ax.setAttribute", from);
    program.world.journal().setEnabled(false);
    for (auto _ : state) program.refresh();
    state.counters["axWrites"] = static_cast<double>(writes);
    state.SetItemsProcessed(state.iterations() * displayCount * windows);
}
BENCHMARK(refresh_bench::BM_UnchangedRefresh)->Arg(4)->Arg(40)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Requests with the delays of window events, commands and the heal refresh,
// all made before the earliest comes due.
void BM_RefreshRequestBurst(benchmark::State& state) {
    const std::int64_t requests = state.range(0);
    Program program(4);
    program.refresh();
    std::int64_t runs = 0;
    for (auto _ : state) {
        program.now([requests](WindowManager& wm) {
            constexpr double delays[] = {0.15, 0.05, 0.5};
            for (std::int64_t i = 0; i < requests; ++i) wm.scheduleRefresh(i % 2 == 0, i % 5 == 0, delays[i % 3]);
        });
        state.PauseTiming();
        const std::int64_t before = program.refreshes;
        program.world.advance(0.6);
        runs = program.refreshes - before;
        if (runs != 1) state.SkipWithError("a burst of requests ran other than one refresh");
        state.ResumeTiming();
    }
    state.counters["refreshes"] = static_cast<double>(runs);
    state.SetItemsProcessed(state.iterations() * requests);
}
BENCHMARK(refresh_bench::BM_RefreshRequestBurst)->Arg(100)->Arg(1000)->Arg(10000)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace refresh_bench
