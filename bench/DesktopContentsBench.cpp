// The desktop-content bookkeeping of each publication, 16 Desktops of 25
// windows against 4 (goal: at most 5×); the main thread's share of one
// publication's title reads with the background title sweep against without
// it (goal: at most a third); the language model's digest of 12 windows with
// 10 tabs each against 1 window (goal: at most 15×); and the main thread's
// time per window of a naming run's evidence against one title read (goal:
// within 3×).
#include <benchmark/benchmark.h>

#include "bench/ManagerBenchProcess.hpp"
#include "Kestrune/DesktopNaming/AutoNamer.hpp"
#include "Kestrune/DesktopNaming/TitleSweep.hpp"
#include "KestruneRules/DesktopNaming/DesktopDigest.hpp"

#include <valgrind/callgrind.h>

#include <map>
#include <string>
#include <vector>

namespace desktop_contents_bench {

using namespace kestrune;

// `desktops` Desktops of 25 windows each, the first current.
WindowManager::DesktopContents contents(int desktops) {
    WindowManager::DesktopContents out;
    for (int d = 1; d <= desktops; ++d) {
        DesktopContent& content = out[static_cast<SpaceId>(d)];
        content.isCurrent = d == 1;
        content.desktopIndex = d;
        for (int i = 0; i < 25; ++i) {
            SwitcherWindow window;
            window.windowID = static_cast<WindowNumber>(d * 100 + i);
            window.title = "Window " + std::to_string(i) + " of desktop " + std::to_string(d);
            window.appName = "App";
            window.app.bundleIdentifier = "com.example.app";
            window.width = 700;
            window.height = 500;
            content.windows.push_back(window);
        }
    }
    return out;
}

void BM_ReconcileSpaceSet(benchmark::State& state) {
    bench::ManagerBenchProcess process(bench::oneDesktopScenario(0));
    const WindowManager::DesktopContents table = contents(static_cast<int>(state.range(0)));
    SwitcherSnapshot snapshot;
    snapshot.monitors.resize(1);
    for (const auto& [space, content] : table) snapshot.monitors[0].desktops.emplace_back().spaceID = space;
    process.now([&](WindowManager& wm) {
        for (auto _ : state) wm.reconcileSpaceSet(snapshot, table);
    });
}
BENCHMARK(desktop_contents_bench::BM_ReconcileSpaceSet)->Arg(4)->Arg(16);

// 25 managed windows on the current Desktop that the snapshot lists without
// an element: without the sweep each title is read on the main thread; with
// it the main thread makes the remote elements and merges what the lane read.
// Each Accessibility call into the application takes 4 ms of the World's
// time, as a busy application's would; `main_ms` is the World's time the
// main thread spends per publication on its share (a real Mac's waits on
// other processes, which CPU time on the simulated Mac does not show).
sim::Scenario slowAppScenario() {
    sim::Scenario scenario = bench::oneDesktopScenario(25);
    scenario.state.apps.front().latency = 0.004;
    return scenario;
}

struct SweepProcess : bench::ManagerBenchProcess {
    /// Runs `f` on the main lane while the World's time may pass (the calls take some).
    template <class F>
    void timed(F f) {
        host->mainQueue().async([this, f] { f(*manager); });
        world.runUntilIdle();
    }
    SweepProcess() : ManagerBenchProcess(slowAppScenario()) {
        now([&](WindowManager& wm) {
            const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), "DISPLAY-0");
            auto canvas = wm.currentCanvas(display)->first;
            auto app = *wm.context().host().workspace().application(600);
            for (int i = 0; i < 25; ++i) {
                auto window = ManagedWindow::create(app, AXElement{600, static_cast<std::uint64_t>(i + 1), 0},
                                                    static_cast<WindowNumber>(1000 + i), "", 700);
                canvas->windows.push_back(window);
                wanted.insert(window->windowID);
                SwitcherWindow entry;
                entry.app = app;
                entry.windowID = window->windowID;
                table[1].windows.push_back(entry);
            }
            table[1].isCurrent = true;
            snapshot.monitors.resize(1);
            snapshot.monitors[0].desktops.emplace_back().spaceID = 1;
        });
    }
    SwitcherSnapshot snapshot;
    WindowManager::DesktopContents table;
    std::set<WindowNumber> wanted;
};

void BM_PublicationTitlesOnMain(benchmark::State& state) {
    SweepProcess process;
    double spent = 0;
    process.timed([&](WindowManager& wm) {
        ProcessInfo& info = wm.context().host().processInfo();
        for (auto _ : state) {
            const double start = info.uptime();
            WindowManager::DesktopContents copy = process.table;
            wm.alignContentsWithCanvases(copy, [](ManagedWindow&) { return std::optional<std::string>(); });
            benchmark::DoNotOptimize(copy);
            spent += info.uptime() - start;
        }
    });
    state.counters["main_ms"] = benchmark::Counter(spent * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(desktop_contents_bench::BM_PublicationTitlesOnMain);

void BM_PublicationTitlesSwept(benchmark::State& state) {
    SweepProcess process;
    double spent = 0;
    process.timed([&](WindowManager& wm) {
        // What the lane reads, read once outside the timing.
        TitleSweep::Results results;
        for (WindowNumber id : process.wanted) results[id] = "Window";
        ProcessInfo& info = wm.context().host().processInfo();
        for (auto _ : state) {
            const double start = info.uptime();
            ++wm.model.contentGeneration;
            wm.titleSweep().start(process.snapshot, process.table, process.wanted);
            // The merge's own rebuild, without the bookkeeping both paths share.
            TitleSweep::Pending pending = std::move(*wm.titleSweep().pending);
            wm.titleSweep().pending.reset();
            const double now = wm.context().host().processInfo().uptime();
            wm.alignContentsWithCanvases(pending.contents, [&](ManagedWindow& window) {
                return std::optional<std::string>(
                    TitleSweep::sweptTitle(window, pending.known, pending.swept, results, now));
            });
            benchmark::DoNotOptimize(pending);
            spent += info.uptime() - start;
        }
    });
    state.counters["main_ms"] = benchmark::Counter(spent * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(desktop_contents_bench::BM_PublicationTitlesSwept);

std::vector<WindowSignal> browserWindows(int count) {
    std::vector<WindowSignal> out;
    for (int w = 0; w < count; ++w) {
        std::vector<std::string> tabs;
        for (int t = 0; t < 10; ++t)
            tabs.push_back("Reading about topic " + std::to_string(t) + " | Example Journal of Things " + std::to_string(w));
        out.emplace_back("com.apple.Safari", "Safari", std::nullopt, std::nullopt,
                         "https://www.example" + std::to_string(w) + ".org/articles/" + std::to_string(w),
                         "Reading about topic 0 | Example Journal of Things " + std::to_string(w), tabs);
    }
    return out;
}

void BM_DigestBuild(benchmark::State& state) {
    const std::vector<WindowSignal> windows = browserWindows(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(DesktopDigest::build(windows, std::string("Research")));
}
BENCHMARK(desktop_contents_bench::BM_DigestBuild)->Arg(1)->Arg(12);

// One window of a naming run on the main thread (an editor's: its category
// read from the cache, its document read through Accessibility) against one
// title read of the same window. The evidence of a window that needs no page
// walk is gathered in the run's own turn, without a task of its own.
void BM_HarvestWindow(benchmark::State& state) {
    bench::ManagerBenchProcess process(bench::oneDesktopScenario(1));
    process.now([&](WindowManager& wm) {
        SwitcherWindow window;
        window.app = *wm.context().host().workspace().application(600);
        window.element = AXElement{600, 1, 0};
        window.windowID = 1000;
        window.title = "Window 0";
        window.appName = "App";
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            const std::optional<std::string> uti = wm.autoNamer().applicationCategoryType(window.app);
            benchmark::DoNotOptimize(AutoNamer::startHarvest(wm.context(), window, uti));
            CALLGRIND_STOP_INSTRUMENTATION;
        }
    });
}
BENCHMARK(desktop_contents_bench::BM_HarvestWindow);

void BM_RefreshTitle(benchmark::State& state) {
    bench::ManagerBenchProcess process(bench::oneDesktopScenario(1));
    process.now([&](WindowManager& wm) {
        auto app = *wm.context().host().workspace().application(600);
        auto window = ManagedWindow::create(app, AXElement{600, 1, 0}, 1000, "", 700);
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            benchmark::DoNotOptimize(window->refreshTitle(wm.context().axClient(), wm.context().host().processInfo().uptime()));
            CALLGRIND_STOP_INSTRUMENTATION;
        }
    });
}
BENCHMARK(desktop_contents_bench::BM_RefreshTitle);

}  // namespace desktop_contents_bench
