// The tour's steady work while the user practises: one poll of the practice
// Strip (50 tiled windows on the current Desktop, 4 or 16 Desktops of 50
// windows each; goals: /16 at most 1.5× /4, and at most a twentieth of
// BM_PracticeLayoutApply, one layout apply of the practice canvas, in the
// same run), one release check while a trigger waits for the keys (goal: at
// most a hundredth of a poll), and the warm-up's targets from 50 and 500
// window-list rows over 16 Desktops (goal: /500 at most 12× /50). And one
// chord typed into the coach's recorder judged (the bindings, the reserved
// lists with the symbolic hot keys read from the defaults, the Option
// table), against ShortcutValidation::check over the same catalogue: the
// chord's owner among every binding and the full reserved list (goal: at
// most 2×, same run).
#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Kestrune/Onboarding/OnboardingCoordinator.hpp"
#include "Kestrune/Onboarding/SystemSymbolicHotKeys.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "KestruneRules/Chords/ShortcutValidation.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>

namespace tour_poll_bench {

using namespace kestrune;

/// A tour started on the first of `desktops` Desktops of `perDesktop` windows each.
struct TourBench {
    TourBench(int desktops, int perDesktop) : process(bench::spreadScenario(desktops * perDesktop, desktops, true)) {
        process.world.state().pointer = Point{720, 450};
        process.now([&](WindowManager& wm) {
            wm.desktopTransition().suspended = true;
            wm.refresh(true, true, std::nullopt);
            coordinator = std::make_shared<OnboardingCoordinator>(
                process.manager, KeybindingStore::create(process.context->sharedConfigStore()),
                SwitcherController::make(process.context.get()), std::make_shared<OnboardingBackdrop>(*process.context));
            coordinator->startOrResume(true);
        });
    }
    ~TourBench() {
        process.now([&](WindowManager&) {
            coordinator->stop();
            coordinator.reset();
        });
    }
    std::size_t tiled() {
        std::size_t count = 0;
        process.now([&](WindowManager& wm) { count = wm.currentCanvases().front().first->tiledWindows().size(); });
        return count;
    }

    bench::ManagerBenchProcess process;
    std::shared_ptr<OnboardingCoordinator> coordinator;
};

void BM_TourPoll(benchmark::State& state) {
    TourBench tour(static_cast<int>(state.range(0)), 50);
    if (tour.tiled() != 50 || tour.coordinator->inWarmup || !tour.coordinator->machine.plan())
        state.SkipWithError("the tour did not start on 50 tiled windows");
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    // The whole loop in one turn of the main queue: a turn costs more than a poll.
    tour.process.now([&](WindowManager&) {
        for (auto _ : state) tour.coordinator->poll();
    });
    CALLGRIND_STOP_INSTRUMENTATION;
    if (!tour.coordinator->machine.plan() || tour.coordinator->inWarmup) state.SkipWithError("the poll changed the step");
}
BENCHMARK(tour_poll_bench::BM_TourPoll)->Arg(4)->Arg(16)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// What the poll is measured against: one layout apply of the practice canvas.
void BM_PracticeLayoutApply(benchmark::State& state) {
    TourBench tour(4, 50);
    bool forward = true;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        tour.process.now([forward](WindowManager& wm) {
            auto [canvas, display] = wm.currentCanvases().front();
            canvas->setScrollOffset(canvas->scrollOffset() + (forward ? 700 : -700));
            wm.applyLayout(*canvas, display, {}, false, true, std::nullopt);
        });
        forward = !forward;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}
BENCHMARK(tour_poll_bench::BM_PracticeLayoutApply)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// A release check while the command's key is still held.
void BM_TourReleaseTick(benchmark::State& state) {
    TourBench tour(4, 50);
    const LessonTrigger trigger = tour.coordinator->machine.plan()->halves[0].trigger;
    const std::string id = tour.coordinator->machine.plan()->halves[0].commandID;
    tour.process.now([&](WindowManager&) {
        tour.process.context->hotkeys().heldKeys.press(id);
        tour.coordinator->pendingTrigger = trigger;
    });
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    tour.process.now([&](WindowManager&) {
        for (auto _ : state) tour.coordinator->releaseTick(tour.coordinator->generation, trigger);
    });
    CALLGRIND_STOP_INSTRUMENTATION;
    if (tour.coordinator->machine.halvesDone() != 0) state.SkipWithError("the held key was credited");
}
BENCHMARK(tour_poll_bench::BM_TourReleaseTick)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// The warm-up's targets from a window list of 50 or 500 rows over 16 Desktops.
void BM_WarmupTargets(benchmark::State& state) {
    bench::ManagerBenchProcess process(bench::spreadScenario(static_cast<int>(state.range(0)), 16, true));
    process.world.state().pointer = Point{720, 450};
    std::shared_ptr<OnboardingCoordinator> coordinator;
    process.now([&](WindowManager& wm) {
        wm.desktopTransition().suspended = true;
        wm.refresh(true, true, std::nullopt);
        coordinator = std::make_shared<OnboardingCoordinator>(
            process.manager, KeybindingStore::create(process.context->sharedConfigStore()),
            SwitcherController::make(process.context.get()), std::make_shared<OnboardingBackdrop>(*process.context));
    });
    std::size_t found = 0;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) process.now([&](WindowManager&) { found = coordinator->findWarmupTargets().size(); });
    CALLGRIND_STOP_INSTRUMENTATION;
    if (found == 0) state.SkipWithError("no warm-up target");
    process.now([&](WindowManager&) { coordinator.reset(); });
}
BENCHMARK(tour_poll_bench::BM_WarmupTargets)->Arg(50)->Arg(500)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// A chord no command and no system shortcut holds: ⌃⌥⌘K.
const KeyChord judgedChord{40, KeyModifiers::controlBit | KeyModifiers::optionBit | KeyModifiers::commandBit};

void BM_TourChordJudge(benchmark::State& state) {
    TourBench tour(4, 50);
    bool applies = false;
    tour.process.now([&](WindowManager&) {
        tour.coordinator->recordingCommand = CommandIdentity::fromID("scrollRight");
        for (auto _ : state) {
            auto judged = tour.coordinator->judgeChord(judgedChord, false);
            applies = std::holds_alternative<OnboardingCoordinator::RecordingJudgement::Applies>(judged.value);
            benchmark::DoNotOptimize(judged);
        }
        tour.coordinator->recordingCommand.reset();
    });
    if (!applies) state.SkipWithError("the chord was not judged free");
}
BENCHMARK(tour_poll_bench::BM_TourChordJudge)->Unit(benchmark::kMicrosecond);

void BM_TourShortcutCheck(benchmark::State& state) {
    TourBench tour(4, 50);
    tour.process.now([&](WindowManager&) {
        std::vector<ReservedChord> reserved = ReservedChords::macOS();
        for (auto& entry : systemSymbolicHotKeys(tour.process.context->host().defaults())) reserved.push_back(std::move(entry));
        const auto command = *CommandIdentity::fromID("scrollRight");
        for (auto _ : state) {
            std::optional<std::string> owner;
            for (const auto& [other, chords] : tour.coordinator->keybindings->allBindings())
                if (other != command && std::find(chords.begin(), chords.end(), judgedChord) != chords.end()) {
                    owner = other.id();
                    break;
                }
            benchmark::DoNotOptimize(ShortcutValidation::check(judgedChord, false, owner, reserved));
        }
    });
}
BENCHMARK(tour_poll_bench::BM_TourShortcutCheck)->Unit(benchmark::kMicrosecond);

}  // namespace tour_poll_bench
