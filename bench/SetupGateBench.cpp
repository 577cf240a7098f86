// The setup gate's poll (its five statuses, the self-test included, on a
// trusted Mac of four windows) against one `requirementsMet` check in the
// same run (goal: at most 1.5×); a steady poll builds nothing. And one tick
// of the welcome card's picture with six outlines, rebuilt, laid out and
// drawn at 2×, against desktop_pills_bench::RenderPillsAt2x/4 (goal: at most 2×).
#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Kestrune/Onboarding/SetupGateController.hpp"
#include "Kestrune/Onboarding/WelcomeView.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

namespace setup_gate_bench {

using namespace kestrune;

void GatePoll(benchmark::State& state) {
    bench::ManagerBenchProcess process(bench::oneDesktopScenario(4));
    std::shared_ptr<OnboardingBackdrop> backdrop;
    std::unique_ptr<SetupGateController> gate;
    process.host->mainQueue().async([&] {
        backdrop = std::make_shared<OnboardingBackdrop>(*process.context);
        gate = std::make_unique<SetupGateController>(*process.context, *process.settings, backdrop, [] {}, [] {});
        gate->show();
    });
    process.world.advance(0);
    process.host->mainQueue().async([&] {
        const std::uint64_t builds = gate->hosting()->view().builds();
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            gate->poll();
            CALLGRIND_STOP_INSTRUMENTATION;
        }
        if (gate->hosting()->view().builds() != builds) state.SkipWithError("a steady poll built the gate again");
        gate.reset();
        backdrop.reset();
    });
    process.world.advance(0);
}
BENCHMARK(setup_gate_bench::GatePoll)->Unit(benchmark::kMicrosecond);

void RequirementsMet(benchmark::State& state) {
    bench::ManagerBenchProcess process(bench::oneDesktopScenario(4));
    process.host->mainQueue().async([&] {
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            bool met = SetupGateController::requirementsMet(*process.context);
            benchmark::DoNotOptimize(met);
            CALLGRIND_STOP_INSTRUMENTATION;
        }
    });
    process.world.advance(0);
}
BENCHMARK(setup_gate_bench::RequirementsMet)->Unit(benchmark::kMicrosecond);

void WelcomePictureTickAt2x(benchmark::State& state) {
    bench::ManagerBenchProcess process(bench::oneDesktopScenario(1));
    process.host->mainQueue().async([&] {
        TextSystem text;
        WelcomeView::Inputs inputs;
        for (int i = 0; i < 6; ++i) inputs.outlines.push_back(WelcomeWindowOutline{i, "Editor " + std::to_string(i), 150});
        inputs.setScratchpadEnabled = [](bool) { return true; };
        inputs.storedScratchpadEnabled = [] { return false; };
        ViewHost* shown = nullptr;
        WelcomeView view(std::move(inputs), process.host->mainQueue(), [&] {
            if (shown) shown->rebuild();
        });
        ViewHost host(text, [] { return 0.0; });
        shown = &host;
        host.setRoot([&] { return view.body(ViewEnvironment{}); }, WelcomeView::width);
        ViewSurface surface(Size{WelcomeView::width, 414}, 2);
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            // The jump back, which the virtual clock never reaches here.
            if (view.pictureState()->focus.value_or(0) >= 11) view.pictureState()->focus = 5;
            CALLGRIND_START_INSTRUMENTATION;
            // What a tick does: the highlight steps and the card is built again and drawn.
            StripPicture::tick(view.pictureState(), 6, process.host->mainQueue(), [&] { host.rebuild(); });
            host.render(surface);
            CALLGRIND_STOP_INSTRUMENTATION;
            benchmark::DoNotOptimize(surface.cairo());
        }
    });
    process.world.advance(0);
}
BENCHMARK(setup_gate_bench::WelcomePictureTickAt2x)->Unit(benchmark::kMicrosecond);

}  // namespace setup_gate_bench
