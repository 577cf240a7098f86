// A window closing on a Desktop of 40 windows of 8 applications (LocalHost,
// journal off): resolved by the close event's current-Desktop reconcile
// against a full refresh of the same Desktop finding the same window gone.
// The close path re-reads only the closing application, so it must cost less
// than the refresh; "ratio" is the median close path over the median refresh.
// Both pay for forgetting the window and laying out the strip, so the ratio
// stays well above the share of applications the close path reads. Times are
// the CPU of the whole process: the program's main lane is a thread of its own.

#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>
#include <string>

namespace close_path_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr int appCount = 8;
constexpr int windowsPerApp = 5;
constexpr Pid firstPid = 600;
constexpr std::size_t minimumJudged = 50;

Scenario oneDesktop() {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.uuid = "DISPLAY-0";
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    for (int a = 0; a < appCount; ++a) {
        AppState app;
        app.pid = firstPid + a;
        app.bundle = "com.example.app" + std::to_string(a);
        app.name = "App " + std::to_string(a);
        for (int i = 0; i < windowsPerApp; ++i) {
            WindowState window;
            window.id = static_cast<WindowNumber>(1000 * (a + 1) + i);
            window.element = static_cast<std::uint64_t>(i + 1);
            window.title = "Window " + std::to_string(i);
            window.frame = Rect{40, 60, 700, 600};
            window.spaces = {1};
            app.windows.push_back(window);
        }
        scenario.state.apps.push_back(app);
    }
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Program : bench::ManagerBenchProcess {
    Program() : ManagerBenchProcess(oneDesktop()) { refresh(); }

    void refresh() {
        now([](WindowManager& wm) { wm.refresh(false, false, std::nullopt); });
    }
    /// A new window of the middle application, adopted: the one that will close.
    WindowNumber openAndAdopt() {
        WindowState window;
        window.title = "Closing";
        window.frame = Rect{40, 60, 700, 600};
        window.spaces = {1};
        const auto id = world.openWindow(firstPid + appCount / 2, window);
        refresh();
        return id.value_or(0);
    }
    std::optional<AXElement> elementOf(WindowNumber id) {
        std::optional<AXElement> element;
        now([&](WindowManager& wm) {
            for (const auto& window : wm.allManagedWindows())
                if (window->windowID == id) element = window->element;
        });
        return element;
    }
    std::size_t managed() {
        std::size_t count = 0;
        now([&](WindowManager& wm) { count = wm.allManagedWindows().size(); });
        return count;
    }
};

void BM_ClosePathAgainstRefresh(benchmark::State& state) {
    Program program;
    // Both roads once first, untimed: what either does only the first time stays out.
    const WindowNumber warm = program.openAndAdopt();
    const auto warmElement = program.elementOf(warm);
    program.world.closeWindow(warm);
    program.now([&](WindowManager& wm) { wm.handleWindowDestroyed(*warmElement); });
    program.world.closeWindow(program.openAndAdopt());
    program.refresh();
    std::vector<double> closeTimes;
    std::vector<double> refreshTimes;
    for (auto _ : state) {
        const WindowNumber byEvent = program.openAndAdopt();
        const auto element = program.elementOf(byEvent);
        const std::size_t before = program.managed();
        program.world.closeWindow(byEvent);
        double start = processSeconds();
        program.now([&](WindowManager& wm) { wm.handleWindowDestroyed(*element); });
        const double closed = processSeconds() - start;
        if (program.managed() != before - 1) state.SkipWithError("the close path did not remove the window");

        const WindowNumber byRefresh = program.openAndAdopt();
        program.world.closeWindow(byRefresh);
        start = processSeconds();
        program.refresh();
        const double refreshed = processSeconds() - start;
        if (program.managed() != before - 1) state.SkipWithError("the refresh did not remove the window");

        closeTimes.push_back(closed);
        refreshTimes.push_back(refreshed);
        state.SetIterationTime(closed);
    }
    // Medians: a load spike on the shared machine lands on one road only.
    const auto median = [](std::vector<double> times) {
        std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
        return times[times.size() / 2];
    };
    const double close = median(closeTimes);
    const double refresh = median(refreshTimes);
    state.counters["closeMs"] = close * 1e3;
    state.counters["refreshMs"] = refresh * 1e3;
    state.counters["ratio"] = close / refresh;
    // Judged on the measured run, not on the few iterations of the estimate.
    if (closeTimes.size() >= minimumJudged && close >= refresh)
        state.SkipWithError("the close path cost no less than a full refresh");
}
BENCHMARK(close_path_bench::BM_ClosePathAgainstRefresh)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace close_path_bench
