// The coach panel of the tour in a lesson of two halves, the first done:
// one render (the card rebuilt, laid out and drawn at 2×), and one layout of
// the panel (its measure and placement) with the render, each against
// desktop_pills_bench::RenderPillsAt2x/4 in the same run (goals: at most 2×
// and at most 3×).
#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Kestrune/Onboarding/OnboardingCoordinator.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

namespace coach_panel_bench {

using namespace kestrune;

/// Runs `loop` on the main queue with a coach panel shown in a two-half lesson.
template <class Loop>
void withCoach(Loop loop) {
    bench::ManagerBenchProcess process(bench::oneDesktopScenario(1));
    std::shared_ptr<OnboardingBackdrop> backdrop;
    std::shared_ptr<OnboardingCoordinator> coordinator;
    process.host->mainQueue().async([&] {
        backdrop = std::make_shared<OnboardingBackdrop>(*process.context);
        coordinator = std::make_shared<OnboardingCoordinator>(
            process.manager, KeybindingStore::create(process.context->sharedConfigStore()),
            SwitcherController::make(process.context.get()), backdrop);
        CoachModel& model = coordinator->model();
        const std::uint32_t optionCommand = KeyModifiers::optionBit | KeyModifiers::commandBit;
        model.setTitle("Move along the Strip");
        model.setInstruction("Go to the next window, then come back.");
        model.setHalfChords({KeyChord{124, optionCommand}, KeyChord{123, optionCommand}});
        model.setHalvesDone(1);
        model.setTotal(5);
        coordinator->showCoachPanel();
    });
    process.world.advance(0);
    process.host->mainQueue().async([&] {
        loop(*coordinator);
        coordinator.reset();
        backdrop.reset();
    });
    process.world.advance(0);
}

void CoachRenderAt2x(benchmark::State& state) {
    withCoach([&](OnboardingCoordinator& coordinator) {
        ViewWindowHost& host = *coordinator.host();
        ViewSurface surface(Size{CoachView::width, 200}, 2);
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            host.view().rebuild();
            host.view().render(surface);
            CALLGRIND_STOP_INSTRUMENTATION;
            benchmark::DoNotOptimize(surface.cairo());
        }
    });
}
BENCHMARK(coach_panel_bench::CoachRenderAt2x)->Unit(benchmark::kMicrosecond);

void CoachLayoutAndRenderAt2x(benchmark::State& state) {
    withCoach([&](OnboardingCoordinator& coordinator) {
        ViewWindowHost& host = *coordinator.host();
        ViewSurface surface(Size{CoachView::width, 200}, 2);
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            coordinator.layoutCoachPanel();
            host.view().rebuild();
            host.view().render(surface);
            CALLGRIND_STOP_INSTRUMENTATION;
            benchmark::DoNotOptimize(surface.cairo());
        }
    });
}
BENCHMARK(coach_panel_bench::CoachLayoutAndRenderAt2x)->Unit(benchmark::kMicrosecond);

}  // namespace coach_panel_bench
