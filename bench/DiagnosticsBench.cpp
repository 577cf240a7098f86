// The main-thread instruments' costs when they are off, and the watchdog's:
// - an Accessibility call made through the timed-call convention with
//   "navtrace" and "benchlog" off against the bare call: at most 1.05×;
// - BenchLatency.complete with nothing pending against an empty function: at most 2×;
// - the trace's record of a known site among 30 against among 3: at most 5×;
// - the watchdog's tick with a ping in flight, "benchlog" on, against off: at most 3×;
// - the watchdog's work over a second of an idle main loop against a busy
//   one: at most a fifth (a tick every 200 ms against every 20 ms);
// - a diagnostics command of an unknown text against an empty function: at
//   most 50× (a dozen prefix tests and one log line);
// - "bench:" with 16 Desktops on one display against one: at most 2× (only
//   each display's current Desktop is laid out again); with four displays
//   against one: at most 5×.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/DiagnosticsCommands.hpp"
#include "Kestrune/Diagnostics/MainThreadWatchdog.hpp"
#include "Kestrune/Diagnostics/NavTrace.hpp"
#include "Kestrune/Diagnostics/TimedPlatformCall.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace diagnostics_bench {

using namespace kestrune;

// A simulated process with its context, on the main lane; its stack is never
// captured, so a long stall only samples labels.
struct DiagnosticsBenchProcess {
    sim::World world;
    std::string root;
    int nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;

    DiagnosticsBenchProcess() {
        char pattern[] = "/tmp/kestrune-diagnostics-bench-XXXXXX";
        root = mkdtemp(pattern);
        sim::ClientSetup setup;
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        setup.environment["KESTRUNE_STALL_STACK_MS"] = "1e9";
        host = std::make_unique<sim::LocalHost>(world, setup);
        onMain([&] {
            ProcessContextOptions options;
            options.sessionLog = SessionLogSettings::inDirectory(root);
            options.sessionLog->installCrashMarker = false;
            options.stderrFD = nullFD;
            context = std::make_unique<ProcessContext>(*host, options);
        });
    }
    ~DiagnosticsBenchProcess() {
        host->mainQueue().async([&] { context.reset(); });
        world.runUntilIdle();
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    // Runs `fn` on the main lane and drives the World `seconds` on.
    void onMain(std::function<void()> fn, double seconds = 0) {
        host->mainQueue().async(std::move(fn));
        if (seconds > 0)
            world.advance(seconds);
        else
            world.runUntilIdle();
    }
};

__attribute__((noinline)) void diagnosticsBenchEmpty() { benchmark::ClobberMemory(); }

// The call both arms make: the simulated Mac's answer to an Accessibility
// read of the system-wide element, made off any lane.
void BM_BareCall(benchmark::State& state) {
    DiagnosticsBenchProcess process;
    Accessibility& ax = process.host->accessibility();
    const AXElement element = ax.systemWide();
    for (auto _ : state) benchmark::DoNotOptimize(ax.copyAttribute(element, "AXFocusedApplication"));
}
BENCHMARK(BM_BareCall);

void BM_InstrumentedCallTraceOff(benchmark::State& state) {
    DiagnosticsBenchProcess process;
    ProcessContext& context = *process.context;
    const TimedCallServices services{context.benchSwitches(), context.navTrace(), context.operationLabels(),
                                     process.host->processInfo(), process.host->mainQueue()};
    Accessibility& ax = process.host->accessibility();
    const AXElement element = ax.systemWide();
    for (auto _ : state)
        benchmark::DoNotOptimize(timedPlatformCall(services, NavTrace::Kind::ax, "AXFocusedApplication",
                                                   [&] { return ax.copyAttribute(element, "AXFocusedApplication"); }));
}
BENCHMARK(BM_InstrumentedCallTraceOff);

void BM_EmptyFunction(benchmark::State& state) {
    for (auto _ : state) diagnosticsBenchEmpty();
}
BENCHMARK(BM_EmptyFunction);

void BM_CompleteNothingPending(benchmark::State& state) {
    DiagnosticsBenchProcess process;
    BenchLatency& latency = process.context->benchLatency();
    for (auto _ : state) {
        latency.complete();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CompleteNothingPending);

// The last of `sites` sites, the longest search.
void BM_RecordKnownSite(benchmark::State& state) {
    NavTrace::State trace;
    const int sites = static_cast<int>(state.range(0));
    for (int i = 0; i < sites; ++i) trace.record("SLSSite" + std::to_string(i), NavTrace::Kind::ws, true, 0.00002);
    const std::string known = "SLSSite" + std::to_string(sites - 1);
    for (auto _ : state) {
        trace.record(known, NavTrace::Kind::ws, true, 0.00004);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RecordKnownSite)->Arg(3)->Arg(30);

// A ping out for 50 ms, the main lane stalled under two labels; the tick
// called alone, off any lane.
void BM_WatchdogTickInFlight(benchmark::State& state) {
    DiagnosticsBenchProcess process;
    ProcessContext& context = *process.context;
    const bool benchlog = state.range(0) != 0;
    context.benchSwitches().set(BenchSwitch::benchlog, true);
    process.onMain(
        [&] {
            context.operationLabels().push("cmd:scrollLeft");
            context.operationLabels().push("ax:AXSetPosition");
            process.world.scheduler().spend(1e6);
        },
        0.001);
    context.benchSwitches().set(BenchSwitch::benchlog, benchlog);
    MainThreadWatchdog& watchdog = context.mainThreadWatchdog();
    watchdog.tick();  // sends the ping
    process.world.advance(0.05);
    for (auto _ : state) watchdog.tick();
    process.world.advance(1e6);
}
BENCHMARK(BM_WatchdogTickInFlight)->Arg(0)->Arg(1);

// One simulated second a round, of a main lane waiting (0) or busy (1); the
// counter is the ticks a second.
void BM_WatchdogSecond(benchmark::State& state) {
    DiagnosticsBenchProcess process;
    const bool busy = state.range(0) != 0;
    MainThreadWatchdog& watchdog = process.context->mainThreadWatchdog();
    process.onMain([&] { watchdog.start(); }, 1.5);
    int ticks = 0;
    for (auto _ : state) {
        const int before = watchdog.ticks();
        if (busy)
            process.onMain([&] { process.world.scheduler().spend(1.0); }, 1.0);
        else
            process.world.advance(1.0);
        ticks += watchdog.ticks() - before;
    }
    state.counters["ticks"] = benchmark::Counter(ticks, benchmark::Counter::kAvgIterations);
    // The process goes with its watchdog; its lane is ended there.
}
// The lanes are threads of their own: the process's time counts them.
BENCHMARK(BM_WatchdogSecond)->Arg(0)->Arg(1)->MeasureProcessCPUTime();

// A started manager on `displays` displays of `desktops` Desktops each, six
// windows on the first Desktop of each, on macOS 27 (every tile hosted).
sim::Scenario commandScenario(int displays, int desktops) {
    sim::Scenario scenario = bench::oneDesktopScenario(0, OSVersion{27, 0, 0});
    scenario.state.displays.clear();
    sim::AppState& app = scenario.state.apps.front();
    SpaceId space = 1;
    for (int d = 0; d < displays; ++d) {
        sim::DisplayState display;
        display.id = static_cast<std::uint32_t>(d + 1);
        display.uuid = "DISPLAY-" + std::to_string(d);
        display.frame = Rect{1440.0 * d, 0, 1440, 900};
        for (int k = 0; k < desktops; ++k)
            display.desktops.push_back(sim::DesktopState{space++, sim::SpaceType::user, {}});
        display.current = display.desktops.front().id;
        for (int i = 0; i < 6; ++i) {
            sim::WindowState window;
            window.id = static_cast<WindowNumber>(1000 + 10 * d + i);
            window.element = static_cast<std::uint64_t>(10 * d + i + 1);
            window.title = "Window " + std::to_string(d) + "." + std::to_string(i);
            window.frame = Rect{1440.0 * d + 40, 60, 700, 600};
            window.spaces = {display.current};
            app.windows.push_back(window);
        }
        scenario.state.displays.push_back(display);
    }
    return scenario;
}

struct CommandProcess : bench::ManagerBenchProcess {
    CommandProcess(int displays, int desktops)
        : ManagerBenchProcess(commandScenario(displays, desktops), [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(2);
    }
};

void BM_UnknownCommand(benchmark::State& state) {
    CommandProcess process(1, 1);
    process.now([&](WindowManager& wm) {
        for (auto _ : state) performDiagnosticsCommand("nothing:at:all", wm);
    });
}
BENCHMARK(BM_UnknownCommand);

// An inert switch: the line and the layouts applied again.
void BM_BenchSwitch(benchmark::State& state) {
    CommandProcess process(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    process.now([&](WindowManager& wm) {
        for (auto _ : state) performDiagnosticsCommand("bench:zoompassthrough:on", wm);
    });
}
BENCHMARK(BM_BenchSwitch)->Args({1, 1})->Args({1, 16})->Args({4, 1});

}  // namespace diagnostics_bench
