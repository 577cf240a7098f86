// Snoozed windows on the simulated Mac (LocalHost, journal off while timed),
// in the program started on 50 windows:
// - a check over 200 records that all wait for a deadline an hour ahead, with
//   the timer it arms firing, which makes no Accessibility call and leaves one
//   timer armed, against one refresh of the 50 windows in the same run: at
//   most a hundredth;
// - the deadline of a snoozed window among 500 records against 50: at most 12
//   times, observing only the record of that window and process;
// - loading and saving 1000 records against 100: at most 12 times.
// Under callgrind with --instr-atstart=no only the timed calls are counted.
#include "Kestrune/Snooze/WindowSnoozeController.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <string>
#include <vector>

namespace snooze_bench {

using namespace kestrune;

struct SnoozeProgram : bench::StartedProgram {
    SnoozeProgram() : StartedProgram(50) {}
    /// `count` scheduled records an hour ahead, for windows of process 600
    /// that are not on the Mac; the first, when `real`, is window 1000's own.
    void plant(int count, bool real) {
        now([&](WindowManager& wm) {
            const double deadline = WindowSnoozeController::seconds(std::chrono::system_clock::now()) + 3600;
            WindowSnoozeIdentity made;
            if (real) {
                const WindowSnoozeReference reference{host->accessibility(), context->axPrivate(),
                                                      context->axClient(), host->processInfo(),
                                                      host->graphics()};
                if (const auto captured = reference.capture(AXElement{600, 1, 0})) made = captured.value();
            }
            for (int i = 0; i < count; ++i) {
                WindowSnoozeRecord record;
                record.id = UUID::random();
                record.identity = i == 0 && real ? made
                                                 : WindowSnoozeIdentity{"boot", "session", 600, 1, 0,
                                                                        static_cast<WindowNumber>(5000 + i), {1, 2, 3}};
                record.deadline = deadline;
                const AXElement element{600, i == 0 && real ? 1 : static_cast<std::uint64_t>(5000 + i), 0};
                wm.snoozes().insertForTesting(std::move(record), element);
            }
            saved = !wm.snoozes().dirty();
        });
        world.advance(0.05);
    }
    /// The same records straight into the store, the controller unaware.
    void store(int count) {
        now([&](WindowManager& wm) {
            std::vector<WindowSnoozeRecord> records;
            for (int i = 0; i < count; ++i) {
                WindowSnoozeRecord record;
                record.id = UUID::random();
                record.identity = WindowSnoozeIdentity{"boot", "session", 600, 1, 0,
                                                       static_cast<WindowNumber>(5000 + i), {1, 2, 3}};
                record.deadline = 1.9e9;
                records.push_back(std::move(record));
            }
            saved = wm.snoozes().store.save(records).ok();
        });
    }
    bool saved = false;
};

void BM_CheckAllWaiting(benchmark::State& state) {
    SnoozeProgram program;
    program.plant(200, false);
    if (!program.saved) state.SkipWithError("the records were not stored");
    std::size_t records = 0;
    program.now([&](WindowManager& wm) { records = wm.snoozes().records().size(); });
    if (records != 200) state.SkipWithError("the records were not loaded");
    program.world.journal().setEnabled(true);
    const std::size_t from = program.journalSize();
    program.now([](WindowManager& wm) { wm.snoozes().check(true); });
    program.world.advance(0.02);
    const std::size_t calls = program.platformCalls(from, {"ax."});
    bool armed = false;
    program.now([&](WindowManager& wm) { armed = wm.snoozes().timerDeadline().has_value(); });
    program.world.journal().setEnabled(false);
    if (calls != 0) state.SkipWithError("the check made Accessibility calls");
    if (!armed) state.SkipWithError("no timer was left armed");
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([](WindowManager& wm) { wm.snoozes().check(true); });
        program.world.advance(0.02);
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.counters["axCalls"] = static_cast<double>(calls);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(snooze_bench::BM_CheckAllWaiting)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_Refresh(benchmark::State& state) {
    SnoozeProgram program;
    program.now([](WindowManager& wm) { wm.refresh(true, true, std::nullopt); });
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        program.now([](WindowManager& wm) { wm.refresh(true, true, std::nullopt); });
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(snooze_bench::BM_Refresh)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_Deadline(benchmark::State& state) {
    SnoozeProgram program;
    program.plant(static_cast<int>(state.range(0)), true);
    bool found = false;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            found = wm.snoozes().deadline(1000, 600).has_value();
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    if (!found) state.SkipWithError("the snoozed window's deadline was not found");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(snooze_bench::BM_Deadline)->Arg(50)->Arg(500)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_LoadAndSave(benchmark::State& state) {
    SnoozeProgram program;
    program.store(static_cast<int>(state.range(0)));
    std::size_t loaded = 0;
    bool saved = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            auto records = wm.snoozes().store.load();
            if (records) saved = wm.snoozes().store.save(records.value()).ok() && saved;
            CALLGRIND_STOP_INSTRUMENTATION;
            loaded = records ? records.value().size() : 0;
        });
    }
    if (loaded != static_cast<std::size_t>(state.range(0)) || !saved) state.SkipWithError("the records did not load and save");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(snooze_bench::BM_LoadAndSave)->Arg(100)->Arg(1000)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace snooze_bench
