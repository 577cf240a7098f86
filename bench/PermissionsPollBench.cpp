// The Permissions pane's poll once the Accessibility self-test has passed
// (trusted, the verdict cached: every row asked, nothing reassigned) against
// one self-test over 20 applications of one window each, in the same run
// (goal: a fiftieth at most).

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/Onboarding/PermissionsSettingsView.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>

namespace kestrune::permissions_poll_bench {

// Times two operations with callgrind inside blocks on the simulated main queue, over 20
// applications with pids 600 to 619 and one window each, numbered 1000 to 1019. PollProcess builds
// the rows on that queue and drains it before a benchmark starts. Each benchmark then queues one
// block that holds its whole timing loop, with instrumentation switched on only around the
// measured call.
sim::Scenario twentyApplications() {
    sim::Scenario scenario = bench::oneDesktopScenario(0);
    scenario.state.apps.clear();
    for (int a = 0; a < 20; ++a) {
        sim::AppState app;
        app.pid = 600 + a;
        app.bundle = "com.example.app" + std::to_string(a);
        app.name = "App " + std::to_string(a);
        sim::WindowState window;
        window.id = static_cast<WindowNumber>(1000 + a);
        window.element = static_cast<std::uint64_t>(a + 1);
        window.title = "Window " + std::to_string(a);
        window.frame = Rect{40, 60, 700, 600};
        window.spaces = {1};
        app.windows.push_back(window);
        scenario.state.apps.push_back(app);
    }
    return scenario;
}

struct PollProcess : bench::ManagerBenchProcess {
    PollProcess() : ManagerBenchProcess(twentyApplications()) {
        // The block captures this, and the constructor drains the queue before it returns, so rows
        // is set by the time a benchmark reads it.
        host->mainQueue().async([this] {
            rows = std::make_unique<PermissionRows>(
                *context, std::make_shared<Settings>(context->sharedConfigStore(),
                                                     host->defaults().userDefaults().standard()));
        });
        world.runUntilIdle();
    }
    ~PollProcess() {
        // The rows go on the queue they were made on, while the base class still holds the context
        // and host they were built from.
        host->mainQueue().async([this] { rows.reset(); });
        world.advance(0);
    }
    template <class F>
    void onLane(F body) {
        // Drains the queue before returning, which lets the benchmarks pass lambdas that capture
        // their locals by reference.
        host->mainQueue().async(body);
        world.runUntilIdle();
    }
    std::unique_ptr<PermissionRows> rows;
};

void BM_SteadyPoll(benchmark::State& state) {
    PollProcess process;
    process.onLane([&] {
        // After SkipWithError the loop below runs no iteration, so a poll in another state is
        // never reported as the steady one.
        if (process.rows->lastHealth != AXClient::AXHealth::ok) state.SkipWithError("the self-test did not pass");
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            process.rows->refresh();
            CALLGRIND_STOP_INSTRUMENTATION;
        }
    });
}
BENCHMARK(permissions_poll_bench::BM_SteadyPoll)->Unit(benchmark::kMicrosecond);

void BM_SelfTest(benchmark::State& state) {
    PollProcess process;
    process.onLane([&] {
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            benchmark::DoNotOptimize(process.context->axClient().selfTestWindowCounts());
            CALLGRIND_STOP_INSTRUMENTATION;
        }
    });
}
BENCHMARK(permissions_poll_bench::BM_SelfTest)->Unit(benchmark::kMicrosecond);

}  // namespace kestrune::permissions_poll_bench
