// The setup gate's poll (its five statuses, the self-test included, on a
// trusted Mac of four windows) against one `requirementsMet` check in the
// same run (goal: at most 1.5×); a steady poll builds nothing. And one tick
// of the welcome card's picture with six outlines (the card rebuilt and laid
// out, what changed drawn again at 2×, as its window draws it) against
// desktop_pills_bench::RenderPillsAt2x/4 (goal: at most 2×).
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
        // Each tick is drawn once its step has eased to rest, as the window shows it.
        double clock = 0;
        ViewHost host(text, [&] { return clock; });
        shown = &host;
        host.setRoot([&] { return view.body(ViewEnvironment{}); }, WelcomeView::width);
        ViewSurface surface(Size{WelcomeView::width, 414}, 2);
        host.render(surface);
        host.takeDamage();
        const auto draw = [&](cairo_t* cr) { host.draw(cr); };
        std::vector<ViewSurface::PixelRect> region;
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            // The jump back, which the virtual clock never reaches here.
            if (view.pictureState()->focus.value_or(0) >= 11) view.pictureState()->focus = 5;
            clock += StripPicture::tickSeconds;
            CALLGRIND_START_INSTRUMENTATION;
            // What a tick does: the highlight steps, the card is built again and
            // what shows differently is drawn again, as the window's content host draws it.
            StripPicture::tick(view.pictureState(), 6, process.host->mainQueue(), [&] { host.rebuild(); });
            region.clear();
            if (const auto damage = host.takeDamage()) {
                for (const Rect& rect : *damage)
                    if (const auto pixels = surface.pixelsOf(rect); !pixels.empty()) region.push_back(pixels);
            } else {
                region.push_back(surface.pixelsOf(Rect{0, 0, WelcomeView::width, 414}));
            }
            surface.redraw(region, draw);
            CALLGRIND_STOP_INSTRUMENTATION;
            benchmark::DoNotOptimize(surface.cairo());
        }
        state.counters["rects"] = double(region.size());
    });
    process.world.advance(0);
}
BENCHMARK(setup_gate_bench::WelcomePictureTickAt2x)->Unit(benchmark::kMicrosecond);

}  // namespace setup_gate_bench
