// One step of the Limelight & Border tab's intensity slider on the program
// started over 20 windows: the write, `onLimelightChanged` re-applying the
// limelight as the application's hook does, and the pane's rebuild. Goal:
// within a quarter of a 120 Hz frame (2.1 ms), so a drag at 60 Hz keeps up.
// Each round starts the instruction count again, so a callgrind run
// (--instr-atstart=no) holds the last round's steps alone.

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/Overlays/LimelightController.hpp"
#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <fstream>
#include <memory>

namespace kestrune::intensity_step_bench {

using Tab = PreferencesWindowController::Tab;

struct FocusTabProcess : bench::StartedProgram {
    FocusTabProcess() : StartedProgram(20) {
        std::ofstream(root + "/config.toml") << "[limelight]\nintensity = 0.5\n";
        host->mainQueue().async([this] {
            context->sharedConfigStore()->reload();
            limelight = std::make_shared<LimelightController>(*context);
            std::weak_ptr<WindowManager> weak = manager;
            limelight->focusCandidates = [weak] {
                const auto held = weak.lock();
                return held ? held->limelightFocusCandidates() : LimelightController::Candidates{};
            };
            manager->collaborators.limelight = limelight;
            limelight->applyConfiguration(true);
            PreferenceHooks hooks;
            hooks.onLimelightChanged = [this] { limelight->applyConfiguration(true); };
            model.setTab(Tab::focus);
            pane = std::make_unique<GeneralSettingsView>([] {}, hooks, model, context.get());
            view = std::make_unique<ViewHost>(context->textSystem(), [] { return 0.0; });
            view->setRoot(
                [this] {
                    ViewNode node = pane->node(ViewEnvironment{});
                    node.fixedHeight = PreferencesWindowController::contentSize.height;
                    return node;
                },
                GeneralSettingsView::defaultPaneWidth);
        });
        world.advance(0.5);
    }
    ~FocusTabProcess() {
        host->mainQueue().async([this] {
            view.reset();
            pane.reset();
            manager->collaborators.limelight.reset();
            limelight.reset();
        });
        world.advance(0);
    }

    PreferencesModel model;
    std::shared_ptr<LimelightController> limelight;
    std::unique_ptr<GeneralSettingsView> pane;
    std::unique_ptr<ViewHost> view;
};

// Up and down by a tenth in turn, so every step writes a new value; the
// accessibility action writes through the slider's binding and rebuilds.
void BM_IntensityStep(benchmark::State& state) {
    FocusTabProcess process;
    process.host->mainQueue().async([&] {
        bool up = true;
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            const bool stepped =
                process.view->performAccessibilityAction("settings.focus.intensity", up ? "increment" : "decrement");
            CALLGRIND_STOP_INSTRUMENTATION;
            if (!stepped) {
                state.SkipWithError("no intensity slider");
                break;
            }
            up = !up;
        }
    });
    process.world.advance(0);
    // The step re-applied a limelight that dims the windows not focused.
    bool dims = false;
    for (const auto& [window, level] : process.world.state().brightness) dims = dims || level < 0;
    if (!dims) state.SkipWithError("the limelight dims nothing");
}
BENCHMARK(intensity_step_bench::BM_IntensityStep)->Unit(benchmark::kMicrosecond);

}  // namespace kestrune::intensity_step_bench
