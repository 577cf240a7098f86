// Frame recovery on the simulated Mac, as a crash leaves it:
// - BM_RecoverFrames: recoverFrames() over N records of live windows parked
//   beyond their display's right edge, each brought back inside at its
//   recorded size, 500 against 50: within 12x, with one store write a pass
//   (the counter "writes", the defaults saves of one pass read from the
//   journal before the timing);
// - BM_EmptyStorePass: a pass over a readable, empty store: no Accessibility
//   or window-server call (the counter "calls", read the same way, stays 0);
// - BM_RetryDeferredStaleFrames: the recovery instance's retry of N members a
//   stale host's clean-up deferred, their windows parked beyond the edge and
//   each of its own application, 40 against 4: within 12x.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"
#include "Kestrune/Recovery/WindowFrameRecovery.hpp"
#include "Sim/Scenario/Scenario.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace frame_recovery_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr const char* displayUUID = "RECOVER-1";
const Rect visible{0, 25, 1440, 875};
const Rect parked{1439, 100, 600, 400};

/// One display of 1440 × 900 with Desktop 1; N windows parked beyond its
/// right edge, of one application or each of its own.
Scenario mac(int windows, bool appEach) {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.uuid = displayUUID;
    display.frame = Rect{0, 0, 1440, 900};
    display.menuBar = 25;
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    for (int i = 0; i < windows; ++i) {
        if (i == 0 || appEach) {
            AppState app;
            app.pid = 501 + static_cast<Pid>(scenario.state.apps.size());
            app.bundle = "com.example.app" + std::to_string(app.pid);
            app.name = "App " + std::to_string(app.pid);
            scenario.state.apps.push_back(app);
        }
        AppState& app = scenario.state.apps.back();
        WindowState window;
        window.id = static_cast<WindowNumber>(100 + i);
        window.element = static_cast<std::uint64_t>(app.windows.size() + 1);
        window.title = "Window " + std::to_string(i);
        window.frame = parked;
        window.spaces = {1};
        app.windows.push_back(window);
    }
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

struct Program : bench::ManagerBenchProcess {
    Program(int windows, bool appEach) : ManagerBenchProcess(mac(windows, appEach)) {
        now([&](WindowManager&) {
            for (const auto& app : world.state().apps) {
                const auto running = host->workspace().application(app.pid);
                for (const auto& window : app.windows)
                    managed.push_back(
                        ManagedWindow::create(*running, AXElement{app.pid, window.element, 0}, window.id, "", 600));
            }
        });
    }
    ~Program() {
        now([&](WindowManager&) { managed.clear(); });
    }

    /// Every window beyond the edge again.
    void park() {
        for (const auto& window : managed) world.window(window->windowID).window->frame = parked;
    }
    /// As the layout engine records a window it is about to park: every
    /// record, then one write. Answers how many the store holds.
    std::size_t record() {
        std::size_t held = 0;
        now([&](WindowManager&) {
            WindowFrameRecovery& store = context->windowFrameRecovery();
            for (const auto& window : managed)
                store.recordForPass(window, {displayUUID, 1, true, Rect{200, 100, 600, 400}, visible});
            store.writeHeld();
            held = store.records().size();
        });
        return held;
    }
    /// As a stale host's clean-up remembers the members it could not read.
    void defer() {
        now([&](WindowManager& wm) {
            for (const auto& window : managed)
                wm.tileHosting.staleFramesDeferred[window->windowID] = {window->windowID, window->pid, displayUUID, 1, 0};
        });
    }
    int inside() {
        int n = 0;
        for (const auto& window : managed) n += visible.contains(world.window(window->windowID).window->frame);
        return n;
    }
    std::size_t since(std::size_t first, const std::vector<std::string>& prefixes) const {
        std::size_t n = 0;
        const auto entries = world.journal().entries(host->pid());
        for (std::size_t i = first; i < entries.size(); ++i)
            for (const std::string& prefix : prefixes) n += entries[i].method.rfind(prefix, 0) == 0;
        return n;
    }

    std::vector<std::shared_ptr<ManagedWindow>> managed;
};

void BM_RecoverFrames(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Program program(count, false);
    // One pass counted with the journal on, outside the timing.
    if (program.record() != static_cast<std::size_t>(count)) state.SkipWithError("not every window was recorded");
    program.world.journal().setEnabled(true);
    const std::size_t from = program.world.journal().entries(program.host->pid()).size();
    program.now([](WindowManager& wm) { wm.recoverFrames(); });
    const std::size_t writes = program.since(from, {"defaults.save"});
    program.world.journal().setEnabled(false);
    int inside = 0;
    for (auto _ : state) {
        state.PauseTiming();
        program.park();
        program.record();
        state.ResumeTiming();
        program.now([](WindowManager& wm) { wm.recoverFrames(); });
        state.PauseTiming();
        inside = program.inside();
        state.ResumeTiming();
    }
    state.counters["writes"] = static_cast<double>(writes);
    state.counters["inside"] = inside;
    if (inside != count) state.SkipWithError("the pass left windows beyond their display");
}
BENCHMARK(frame_recovery_bench::BM_RecoverFrames)
    ->Arg(50)
    ->Arg(500)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

void BM_EmptyStorePass(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)), false);
    program.now([](WindowManager& wm) { wm.context().windowFrameRecovery(); });
    program.world.journal().setEnabled(true);
    const std::size_t from = program.world.journal().entries(program.host->pid()).size();
    program.now([](WindowManager& wm) { wm.recoverFrames(); });
    const std::size_t calls = program.since(from, {"ax.", "ws.", "bridge.", "graphics."});
    program.world.journal().setEnabled(false);
    if (calls != 0) state.SkipWithError("a pass over an empty store asked the platform");
    for (auto _ : state) program.now([](WindowManager& wm) { wm.recoverFrames(); });
    state.counters["calls"] = static_cast<double>(calls);
}
BENCHMARK(frame_recovery_bench::BM_EmptyStorePass)->Arg(50)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_RetryDeferredStaleFrames(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Program program(count, true);
    int inside = 0;
    for (auto _ : state) {
        state.PauseTiming();
        program.park();
        program.defer();
        state.ResumeTiming();
        program.now([](WindowManager& wm) { wm.retryDeferredStaleFrames(); });
        state.PauseTiming();
        inside = program.inside();
        state.ResumeTiming();
    }
    state.counters["inside"] = inside;
    if (inside != count) state.SkipWithError("the retry left windows beyond their display");
}
BENCHMARK(frame_recovery_bench::BM_RetryDeferredStaleFrames)
    ->Arg(4)
    ->Arg(40)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace frame_recovery_bench
