// The limelight's rules run on every refresh, and its ledger payload is
// written after every change and read at launch; each should grow with the
// windows alone. Goals, by ratio in one run: 500 windows against 50 at most
// 12x for the brightness plan, the selection with app highlighting over 4
// desktops, the history's observe, and the payload's encoding and decoding;
// and the ledger store's persist (encode, defaults write, synchronise) on an
// in-process simulated Mac with its journal off.
// Each round starts the instruction count again, so a callgrind run
// (--instr-atstart=no) holds the last round's loop alone.
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Overlays/BrightnessLedgerStore.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Overlays/LimelightBrightness.hpp"
#include "KestruneRules/Overlays/LimelightBrightnessLedger.hpp"
#include "KestruneRules/Overlays/LimelightFocus.hpp"

#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace limelight_bench {

using namespace kestrune;

// Both the modulus that deals windows out in `spread` and the number of anchors the history
// benchmarks set up. Those benchmarks index the first `desktops` windows directly, so every
// argument passed to them must be at least this large.
constexpr int desktops = 4;

// Windows of a few applications spread over four desktops, one display each,
// numbered apart as the window server numbers them.
std::vector<LimelightFocus::Window> spread(int count) {
    // Neighbouring windows differ in desktop and in pid. Since 4 and 9 share no factor, each of
    // the nine pids reaches all four desktops once there are 36 windows. For i = 5 the window is
    // id 1035, pid 505, on "DISPLAY-1" with space 2.
    std::vector<LimelightFocus::Window> out;
    for (int i = 0; i < count; ++i) {
        const int desktop = i % desktops;
        out.push_back({static_cast<std::uint32_t>(1000 + i * 7), 500 + i % 9,
                       {"DISPLAY-" + std::to_string(desktop), static_cast<std::uint64_t>(desktop + 1)}});
    }
    return out;
}

// The set drops repeats, so 50 and 500 windows both give four contexts, and only the window list
// grows between the two sizes.
std::set<LimelightFocus::Context> contextsOf(const std::vector<LimelightFocus::Window>& windows) {
    std::set<LimelightFocus::Context> out;
    for (const auto& window : windows) out.insert(window.context);
    return out;
}

void BM_LimelightPlan(benchmark::State& state) {
    const auto windows = spread(static_cast<int>(state.range(0)));
    std::vector<std::uint32_t> candidates;
    std::set<std::uint32_t> dimmed;
    for (const auto& window : windows) {
        candidates.push_back(window.id);
        // Ids step by 7 from 1000, so every third window (i = 2, 5, 8, ...) is divisible by 3 and
        // starts undimmed: 16 of 50.
        if (window.id % 3 != 0) dimmed.insert(window.id);  // most already dark
    }
    // For both sizes the first and last ids (1000 and 1343 for 50 windows) are also in `dimmed`,
    // so the input holds highlighted windows that are dark as well as unhighlighted ones that are
    // not.
    const std::set<std::uint32_t> highlighted{windows.front().id, windows.back().id};
    const float level = LimelightBrightness::level(0.7);
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        auto plan = LimelightBrightness::plan(candidates, highlighted, dimmed, level, level);
        benchmark::DoNotOptimize(plan);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}
// The macro makes the benchmark's name from its argument as spelled, so results appear as
// limelight_bench::BM_LimelightPlan/50.
BENCHMARK(limelight_bench::BM_LimelightPlan)->Arg(50)->Arg(500);

void BM_LimelightSelection(benchmark::State& state) {
    const auto windows = spread(static_cast<int>(state.range(0)));
    const auto contexts = contextsOf(windows);
    LimelightFocus::History history;
    // Starts at 1 because the focused window, windows[0], stands for desktop 0. The first four
    // windows lie on four different desktops, so each emplace adds an entry.
    for (int i = 1; i < desktops; ++i) history.anchors.emplace(windows[i].context, windows[i]);
    const LimelightFocus::Focus focus{windows[0].id, windows[0].pid, windows[0].context};
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        auto selection =
            LimelightFocus::selection(contexts, {}, windows, focus, history, LimelightFocusScope::perMonitor,
                                      LimelightHighlight::app, LimelightMethod::windows);
        benchmark::DoNotOptimize(selection);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}
BENCHMARK(limelight_bench::BM_LimelightSelection)->Arg(50)->Arg(500);

void BM_LimelightHistoryObserve(benchmark::State& state) {
    const auto windows = spread(static_cast<int>(state.range(0)));
    const auto contexts = contextsOf(windows);
    LimelightFocus::History history;
    // Every desktop gets an anchor here, including the one holding the focused last window. With
    // 50 windows that is id 1343 on desktop 1, whose anchor starts as id 1007.
    for (int i = 0; i < desktops; ++i) history.anchors.emplace(windows[i].context, windows[i]);
    const auto& last = windows.back();
    const LimelightFocus::Focus focus{last.id, last.pid, last.context};
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        // The history is not reset between iterations: each call after the first starts from what
        // the previous one left, so the loop measures the repeated, unchanged observation.
        history.observe(contexts, windows, focus);
        benchmark::DoNotOptimize(history);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}
BENCHMARK(limelight_bench::BM_LimelightHistoryObserve)->Arg(50)->Arg(500);

LimelightBrightnessLedger::Payload payloadOf(int count) {
    LimelightBrightnessLedger::Payload payload{"0C1A7E2B-5F6D-4E3A-9B8C-7D6E5F4A3B2C:1F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9",
                                               {},
                                               {}};
    // Ids are distinct, so `recorded` and `identities` hold the same `count` keys. The stamp
    // varies with the window id, not the pid: windows 1000 and 1063 share pid 500 but get
    // 1766001000 and 1766001063.
    for (const auto& window : spread(count)) {
        payload.recorded.insert(window.id);
        payload.identities.emplace(window.id, LimelightBrightnessLedger::Identity{
                                                  window.pid, ProcessStamp{1766000000u + window.id, 250000}, {}});
    }
    return payload;
}

void BM_LimelightPayloadEncode(benchmark::State& state) {
    const auto payload = payloadOf(static_cast<int>(state.range(0)));
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        auto text = encodeRecord(payload);
        if (!text) state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(text);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}
BENCHMARK(limelight_bench::BM_LimelightPayloadEncode)->Arg(50)->Arg(500);

void BM_LimelightPayloadDecode(benchmark::State& state) {
    const auto text = encodeRecord(payloadOf(static_cast<int>(state.range(0))));
    // SkipWithError does not leave the function, and the loop below dereferences `text`, so the
    // return is needed.
    if (!text) {
        state.SkipWithError("encoding failed");
        return;
    }
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        auto payload = decodeRecord<LimelightBrightnessLedger::Payload>(*text);
        if (!payload) state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(payload);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}
BENCHMARK(limelight_bench::BM_LimelightPayloadDecode)->Arg(50)->Arg(500);

}  // namespace limelight_bench

namespace limelight_bench {

// One program process on a one-display World, its context made on its main lane.
struct PersistProgram {
    PersistProgram() : world(scenario()) {
        world.journal().setEnabled(false);
        char pattern[] = "/tmp/kestrune-limelightbench-XXXXXX";
        // mkdtemp fills in the local array and returns a pointer to it; the assignment copies the
        // path into `root`, which outlives the constructor.
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        sim::ClientSetup setup;
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<sim::LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        // The block only runs once the world is driven, which the next line does, so `context` is
        // set by the time the constructor returns.
        host->mainQueue().async([&, options] { context = std::make_unique<ProcessContext>(*host, options); });
        world.runUntilIdle();
    }
    // Teardown reverses construction. The context goes first, on the lane it was made on and while
    // its host still exists; the directory and the descriptor it was given are released only after
    // the host is gone.
    ~PersistProgram() {
        host->mainQueue().async([&] { context.reset(); });
        world.runUntilIdle();
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    // Static because the constructor calls it to initialise `world`, before any other member
    // exists. `current` has to name the id of a desktop in the list, here 1.
    static sim::Scenario scenario() {
        sim::Scenario out;
        sim::DisplayState display;
        display.id = 1;
        display.frame = Rect{0, 0, 1440, 900};
        display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
        display.current = 1;
        out.state.displays.push_back(display);
        return out;
    }

    // Declared first so that it is built before the host that runs on it and destroyed after it.
    sim::World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;
};

void BM_LimelightPersist(benchmark::State& state) {
    PersistProgram program;
    const auto windows = spread(static_cast<int>(state.range(0)));
    program.host->mainQueue().async([&] {
        BrightnessLedgerStore& store = program.context->brightnessLedgerStore();
        // Filling the ledger stays outside the instruction count. The scenario has no windows of
        // its own, so the ids and pids come from `spread` alone, all with one stamp.
        store.withLedger([&](BrightnessLedgerStore::BrightnessLedger& ledger) {
            for (const auto& window : windows)
                ledger.state.record(window.id, window.pid, [] { return std::optional(ProcessStamp{1767000000, 250000}); });
        });
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (auto _ : state) {
            // Nothing changes the ledger between iterations, so each persist handles the same
            // entries.
            const bool stored = store.withLedger([&](BrightnessLedgerStore::BrightnessLedger&) { return store.persist(); });
            benchmark::DoNotOptimize(stored);
        }
        CALLGRIND_STOP_INSTRUMENTATION;
    });
    // Runs the queued block, timed loop included. The block captures locals by reference, so it
    // must finish before this function returns.
    program.world.runUntilIdle();
}
BENCHMARK(limelight_bench::BM_LimelightPersist)->Arg(50)->Arg(500);

}  // namespace limelight_bench
