// Smart Strips on the simulated Mac (LocalHost, macOS 27, journal off), one
// Desktop in four strips, the first of them the Smart Strip "Inbox" holding a
// tenth of the windows as members:
// - keeping memberships in step with the strips (`syncSmartMembership`) and
//   seating the members (`placeSmartStripMembers`), each as one reconcile
//   pass asks them, on 500 windows (50 members) against 50 (5): at most 12
//   times;
// - one held ask of the routing (the probe, one read of an application
//   without latency, 20 routes, then the decision to hold), against
//   refresh_bench's BM_UnchangedRefresh/40 of the same run: at most a fifth.
// Under callgrind with --instr-atstart=no only the timed calls are counted.
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <string>

namespace smart_strip_bench {

using namespace kestrune;

constexpr const char* inbox = "0f9e8d7c-1111-4222-8333-444455556661";
constexpr int stripCount = 4;

/// Twenty routes of the benchmark's application, none of whose titles match.
std::string configuration() {
    std::string text = std::string("[[smart-strips]]\nid = \"") + inbox + "\"\nname = \"Inbox\"\n";
    for (int r = 0; r < 20; ++r)
        text += std::string("[[smart-strip-routes]]\nstrip = \"") + inbox +
                "\"\n[[smart-strip-routes.match]]\nbundle-id = \"com.example.app\"\ntitle-contains = \"Inbox " +
                std::to_string(r) + "\"\n";
    return text;
}

struct SmartProgram : bench::ManagerBenchProcess {
    explicit SmartProgram(int windows)
        : ManagerBenchProcess(bench::oneDesktopScenario(windows, OSVersion{27, 0, 0}), [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(2.0);
        now([this](WindowManager& wm) {
            FILE* file = std::fopen((root + "/config.toml").c_str(), "w");
            std::fputs(configuration().c_str(), file);
            std::fclose(file);
            wm.context().configStore().reload();
            host->defaults().userDefaults().standard()->setBool("labsSmartStripsEnabled", true);
            wm.smartStripsSwitched();

            const auto on = wm.currentCanvases();
            if (on.empty()) return;
            Canvas& c = *on.front().first;
            c.lanesEnabled = true;
            c.laneOrder.clear();
            c.laneOf.clear();
            c.laneOrder.push_back(LaneID(inbox));
            for (int l = 1; l < stripCount; ++l) c.laneOrder.push_back(LaneID("strip " + std::to_string(l)));
            const auto tiled = c.tiledWindows();
            for (std::size_t i = 0; i < tiled.size(); ++i) {
                // Every tenth window is a member, seated in the Smart Strip; the rest fill the others in turn.
                const bool member = i % 10 == 0;
                c.laneOf[tiled[i]->windowID] = member ? c.laneOrder[0] : c.laneOrder[1 + i % (stripCount - 1)];
                if (member) wm.smartStrips.smartMembers[tiled[i]->windowID] = inbox;
            }
            tiledCount = tiled.size();
            members = wm.smartStrips.smartMembers.size();
        });
    }
    std::size_t tiledCount = 0;
    std::size_t members = 0;
};

void checked(benchmark::State& state, const SmartProgram& program, std::size_t windows) {
    if (program.tiledCount != windows || program.members == 0)
        state.SkipWithError("the windows were not tiled in strips with members");
    state.counters["members"] = static_cast<double>(program.members);
}

void BM_SyncSmartMembership(benchmark::State& state) {
    SmartProgram program(static_cast<int>(state.range(0)));
    checked(state, program, static_cast<std::size_t>(state.range(0)));
    program.now([&](WindowManager& wm) {
        auto [canvas, display] = wm.currentCanvases().front();
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (auto _ : state) wm.syncSmartMembership(*canvas, {});
        CALLGRIND_STOP_INSTRUMENTATION;
        if (wm.smartStrips.smartMembers.size() != program.members) state.SkipWithError("a membership changed");
    });
}
BENCHMARK(smart_strip_bench::BM_SyncSmartMembership)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_PlaceSmartStripMembers(benchmark::State& state) {
    SmartProgram program(static_cast<int>(state.range(0)));
    checked(state, program, static_cast<std::size_t>(state.range(0)));
    program.now([&](WindowManager& wm) {
        auto [canvas, display] = wm.currentCanvases().front();
        wm.placeSmartStripMembers(*canvas, display);  // seated once; every later pass finds them in place
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (auto _ : state) wm.placeSmartStripMembers(*canvas, display);
        CALLGRIND_STOP_INSTRUMENTATION;
    });
}
BENCHMARK(smart_strip_bench::BM_PlaceSmartStripMembers)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_HeldAsk(benchmark::State& state) {
    SmartProgram program(40);
    checked(state, program, 40);
    program.now([&](WindowManager& wm) {
        const auto located = wm.locateWindow(1001);
        if (!located || !located->window) return state.SkipWithError("no window 1001");
        const ManagedWindow& window = *located->window;
        SmartRoute::Intake intake = SmartRoute::Intake::ordinary;
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (auto _ : state) {
            // A window never asked about before: its first ask probes and holds.
            wm.smartStrips.smartRouteFirstSeen.erase(1001);
            wm.smartStrips.smartRoutePending.erase(1001);
            intake = wm.placeBySmartStripRules(1001, window.element, window.app);
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        if (intake != SmartRoute::Intake::hold) state.SkipWithError("the ask did not hold the window");
    });
}
BENCHMARK(smart_strip_bench::BM_HeldAsk)->Unit(benchmark::kMicrosecond);

/// Sort This Desktop with one more route that sends every window of the
/// application to the Smart Strip: each sort reads each window's title once
/// (the title routes ask for it), plans, and applies the plan that keeps the
/// sorted windows where the first sort put them.
void BM_SortThisDesktop(benchmark::State& state) {
    SmartProgram program(static_cast<int>(state.range(0)));
    checked(state, program, static_cast<std::size_t>(state.range(0)));
    program.now([&](WindowManager& wm) {
        FILE* file = std::fopen(wm.context().configStore().path().c_str(), "a");
        std::fputs((std::string("[[smart-strip-routes]]\nstrip = \"") + inbox +
                    "\"\n[[smart-strip-routes.match]]\nbundle-id = \"com.example.app\"\n")
                       .c_str(),
                   file);
        std::fclose(file);
        wm.context().configStore().reload();
        const SpaceKey key = wm.currentCanvases().front().first->key;
        if (!wm.sortThisDesktop(std::nullopt, key)) return state.SkipWithError("the first sort was refused");
        bool sorted = true;
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (auto _ : state) sorted = wm.sortThisDesktop(std::nullopt, key) && sorted;
        CALLGRIND_STOP_INSTRUMENTATION;
        if (!sorted) state.SkipWithError("a sort was refused");
    });
}
BENCHMARK(smart_strip_bench::BM_SortThisDesktop)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

/// The strip menu's state, asked each time a menu opens, for a member of the
/// Smart Strip on the 50-window desktop; against config_bench's
/// BM_EffectiveOfFullConfiguration.
void BM_StripMenuState(benchmark::State& state) {
    SmartProgram program(50);
    checked(state, program, 50);
    program.now([&](WindowManager& wm) {
        const WindowNumber member = wm.smartStrips.smartMembers.begin()->first;
        bool shown = true;
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (auto _ : state) {
            const auto menu = wm.stripMenuState(member);
            shown = shown && menu.has_value();
            benchmark::DoNotOptimize(menu);
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        if (!shown) state.SkipWithError("no strip menu for a member");
    });
}
BENCHMARK(smart_strip_bench::BM_StripMenuState)->Unit(benchmark::kMicrosecond);

}  // namespace smart_strip_bench
