// The main-thread instruments' costs when they are off, and the watchdog's:
// - an Accessibility call made through the timed-call convention with
//   "navtrace" and "benchlog" off against the bare call: at most 1.05×;
// - BenchLatency.complete with nothing pending against an empty function: at most 2×;
// - the trace's record of a known site among 30 against among 3: at most 5×;
// - the watchdog's tick with a ping in flight, "benchlog" on, against off: at most 3×;
// - the watchdog's work over a second of an idle main loop against a busy
//   one: at most a fifth (a tick every 200 ms against every 20 ms).

#include "Kestrune/App/ProcessContext.hpp"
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

}  // namespace diagnostics_bench
