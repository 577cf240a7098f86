// The limelight's rules run on every refresh, and its ledger payload is
// written after every change and read at launch; each should grow with the
// windows alone. Goals, by ratio in one run: 500 windows against 50 at most
// 12x for the brightness plan, the selection with app highlighting over 4
// desktops, the history's observe, and the payload's encoding and decoding.
// Each round starts the instruction count again, so a callgrind run
// (--instr-atstart=no) holds the last round's loop alone.
#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Overlays/LimelightBrightness.hpp"
#include "KestruneRules/Overlays/LimelightBrightnessLedger.hpp"
#include "KestruneRules/Overlays/LimelightFocus.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <string>
#include <vector>

namespace limelight_bench {

using namespace kestrune;

constexpr int desktops = 4;

// Windows of a few applications spread over four desktops, one display each,
// numbered apart as the window server numbers them.
std::vector<LimelightFocus::Window> spread(int count) {
    std::vector<LimelightFocus::Window> out;
    for (int i = 0; i < count; ++i) {
        const int desktop = i % desktops;
        out.push_back({static_cast<std::uint32_t>(1000 + i * 7), 500 + i % 9,
                       {"DISPLAY-" + std::to_string(desktop), static_cast<std::uint64_t>(desktop + 1)}});
    }
    return out;
}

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
        if (window.id % 3 != 0) dimmed.insert(window.id);  // most already dark
    }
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
BENCHMARK(limelight_bench::BM_LimelightPlan)->Arg(50)->Arg(500);

void BM_LimelightSelection(benchmark::State& state) {
    const auto windows = spread(static_cast<int>(state.range(0)));
    const auto contexts = contextsOf(windows);
    LimelightFocus::History history;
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
    for (int i = 0; i < desktops; ++i) history.anchors.emplace(windows[i].context, windows[i]);
    const auto& last = windows.back();
    const LimelightFocus::Focus focus{last.id, last.pid, last.context};
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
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
