// The per-window rules of one reconcile pass (admission, retention, binning)
// over a growing number of windows; each should stay linear.
#include "KestruneRules/Admission/WindowAdmission.hpp"
#include "KestruneRules/Admission/WindowRetention.hpp"
#include "KestruneRules/Membership/HostMembershipCache.hpp"
#include "KestruneRules/Membership/SpaceBinning.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

namespace admission_bench {

using namespace kestrune;

// Times the window rules over made-up windows whose properties follow from their index, so each
// run of a given size sees the same mix. Each benchmark builds its windows before the loop,
// applies its rules to every one of them inside it, and folds the answers into a number handed to
// DoNotOptimize, without which the compiler could drop the work. Admission and retention carry
// nothing from one iteration to the next, while binning keeps one cache across them.
constexpr WindowLevels kLevels{-20, 8};

struct Window {
    WindowAdmission::WindowSignals signals;
    std::int64_t layer = 0;
    std::int64_t spaceCount = 1;
    WindowRetention::Evidence evidence;
    std::vector<std::uint64_t> mapped;
};

std::vector<Window> makeWindows(std::int64_t count) {
    std::vector<Window> windows(static_cast<std::size_t>(count));
    // Different periods mix the cases. Window 0 meets every i % n == 0 test at once, so it is
    // auxiliary, main, not size-settable, on layer 3 and counted in two Spaces; window 1 is
    // standard, on layer 0 and in one.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        Window& w = windows[i];
        w.signals.kind = i % 7 == 0 ? WindowAdmission::WindowKind::auxiliary : WindowAdmission::WindowKind::standard;
        w.signals.isMain = i % 3 == 0;
        w.signals.isNormalLevel = true;
        w.signals.positionSettable = true;
        w.signals.sizeSettable = i % 11 != 0;
        w.signals.hasMinimizeButton = true;
        w.signals.hasEnabledZoomButton = i % 2 == 0;
        // Widths can run from 200 to 1099 and heights from 150 to 849, but only large runs get
        // that far: 125 windows stop at 324 and 274.
        w.signals.width = 200 + static_cast<double>(i % 900);
        w.signals.height = 150 + static_cast<double>(i % 700);
        if (i % 5 == 0) w.signals.alpha = 0.9;
        w.layer = i % 13 == 0 ? 3 : 0;
        w.spaceCount = i % 17 == 0 ? 2 : 1;
        w.evidence.seenByAX = i % 4 != 0;
        w.evidence.appHidden = i % 9 == 0;
        w.evidence.appUnreadable = i % 10 == 0;
        w.evidence.spaceMembership = static_cast<WindowRetention::SpaceMembership>(i % 3);
        // The first id serves as the home Space in binning; window 13 gets 105 and 201. The list
        // has two entries whatever spaceCount says: admission reads the count, binning the list.
        w.mapped = {100 + i % 8, 200 + i % 4};
    }
    return windows;
}

std::map<std::uint64_t, SpaceBinning::Bin> makeBins() {
    std::map<std::uint64_t, SpaceBinning::Bin> bins;
    // These are the ids makeWindows hands out, so every mapped Space has a bin: 103 gives {0, 3}
    // and 201 gives {1, 1}.
    for (std::int64_t d = 0; d < 8; ++d) bins[static_cast<std::uint64_t>(100 + d)] = {0, d};
    for (std::int64_t d = 0; d < 4; ++d) bins[static_cast<std::uint64_t>(200 + d)] = {1, d};
    return bins;
}

void BM_AdmissionPass(benchmark::State& state) {
    const auto windows = makeWindows(state.range(0));
    for (auto _ : state) {
        int eligible = 0;
        for (const Window& w : windows) {
            const auto full = WindowAdmission::axAdmission(w.signals, true, WindowAdmission::minWidth,
                                                           WindowAdmission::minHeight);
            // Has to come before lightAdmission, which takes this result as an argument.
            const auto physical = WindowAdmission::physicalTileability(w.signals.positionSettable,
                                                                       w.signals.sizeSettable, w.spaceCount);
            const auto light = WindowAdmission::lightAdmission(w.signals.kind, physical, w.spaceCount, w.layer,
                                                               w.signals.alpha, w.signals.width, w.signals.height,
                                                               kLevels);
            // A window eligible by both routes counts twice, so the total can reach twice the
            // number of windows.
            eligible += (full == WindowAdmission::PhysicalTileability::eligible) +
                        (light == WindowAdmission::PhysicalTileability::eligible);
        }
        benchmark::DoNotOptimize(eligible);
    }
    state.SetComplexityN(state.range(0));
}

void BM_RetentionPass(benchmark::State& state) {
    const auto windows = makeWindows(state.range(0));
    for (auto _ : state) {
        int removed = 0;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            // Window 5 passes 2 and 0.5, window 7 passes 1 and 1.5. The fractional argument is 0
            // just where seenByAX is false, as both follow i % 4.
            const auto v = WindowRetention::verdict(windows[i].evidence, static_cast<std::int64_t>(i % 3),
                                                    static_cast<double>(i % 4) * 0.5, 3, 1);
            removed += v == WindowRetention::Verdict::remove;
        }
        benchmark::DoNotOptimize(removed);
    }
    state.SetComplexityN(state.range(0));
}

// Binning plus the membership cache's questions, as the reconcile pass asks
// them; after the first pass every exclusivity question is a cache hit.
void BM_BinningPass(benchmark::State& state) {
    const auto windows = makeWindows(state.range(0));
    const auto bins = makeBins();
    HostMembershipCache cache;
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const auto wid = static_cast<std::uint32_t>(i);
            const std::uint64_t home = windows[i].mapped[0];
            const auto b = SpaceBinning::bin(std::nullopt, windows[i].mapped, bins, 1, 201);
            // bin can come back empty, so the result is tested before desktop is read.
            if (b) sum += b->desktop;
            sum += cache.isConfirmed(wid, home, 5, 10);
            // The callable supplies the window's Space list, here one entry equal to home: for
            // window 13 a list holding just 105. The window, home and 5 are the same in each
            // iteration, so the question repeats exactly.
            sum += cache.isExclusive(wid, home, 5,
                                     [home] { return HostMembershipCache::SpaceList(std::in_place, 1, home); });
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace admission_bench

// Complexity fits the times of the four sizes to a constant times N and reports that constant and
// the error of the fit. It does not fail the run, so faster growth has to be read from the error.
BENCHMARK(admission_bench::BM_AdmissionPass)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(admission_bench::BM_RetentionPass)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(admission_bench::BM_BinningPass)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Complexity(benchmark::oN);
