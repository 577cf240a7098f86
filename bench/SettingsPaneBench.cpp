// The settings pane behind nine tabs, on a process of the program with 4 or
// 16 displays side by side: one reload of its mirrors against one render of
// the Layout tab's form (goal: a tenth at most), the Minimap tab's rebuild
// with 16 displays against 4 (its display switches; goal: at most 5×), the
// General tab's rebuild against the Layout tab's (goal: at most 1.5×), the
// Layout tab's rebuild with 16 displays against 4 (goal: at most 5×, and
// within a tenth of a 120 Hz frame), and the fine-tuning rows with 4 or 16
// display rows built and laid out (goal: 16 at most 5× 4, and within a tenth
// of a 120 Hz frame).

#include "bench/ManagerBenchProcess.hpp"

#include "Kestrune/Preferences/FineTuningRows.hpp"
#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>

namespace kestrune::settings_pane_bench {

using Tab = PreferencesWindowController::Tab;

sim::Scenario displaysScenario(int displays) {
    sim::Scenario scenario = bench::oneDesktopScenario(0);
    for (int d = 1; d < displays; ++d) {
        sim::DisplayState display;
        display.id = static_cast<DisplayId>(d + 1);
        display.uuid = "DISPLAY-" + std::to_string(d);
        // Every other display stands on its side.
        display.frame = d % 2 ? Rect{1440.0 * d, 0, 900, 1440} : Rect{1440.0 * d, 0, 1440, 900};
        display.desktops.push_back(sim::DesktopState{static_cast<SpaceId>(d + 1), sim::SpaceType::user, {}});
        display.current = static_cast<SpaceId>(d + 1);
        scenario.state.displays.push_back(display);
    }
    return scenario;
}

struct PaneProcess : bench::ManagerBenchProcess {
    explicit PaneProcess(int displays) : ManagerBenchProcess(displaysScenario(displays)) {
        host->mainQueue().async([this] {
            pane = std::make_unique<GeneralSettingsView>([] {}, PreferenceHooks{}, model, context.get());
            view = std::make_unique<ViewHost>(context->textSystem(), [] { return 0.0; });
            view->setRoot(
                [this] {
                    ViewNode node = pane->node(ViewEnvironment{});
                    node.fixedHeight = PreferencesWindowController::contentSize.height;
                    return node;
                },
                GeneralSettingsView::defaultPaneWidth);
        });
        world.runUntilIdle();
    }
    ~PaneProcess() {
        host->mainQueue().async([this] {
            view.reset();
            pane.reset();
        });
        world.advance(0);
    }
    /// Runs `body` on the main lane and lets the World idle.
    template <class F>
    void onLane(F body) {
        host->mainQueue().async(body);
        world.runUntilIdle();
    }

    PreferencesModel model;
    std::unique_ptr<GeneralSettingsView> pane;
    std::unique_ptr<ViewHost> view;
};

void BM_PaneReload(benchmark::State& state) {
    PaneProcess process(4);
    process.onLane([&] {
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            process.pane->reloadFromConfig();
            CALLGRIND_STOP_INSTRUMENTATION;
            benchmark::DoNotOptimize(process.pane->innerGap);
        }
    });
}
BENCHMARK(settings_pane_bench::BM_PaneReload);

void BM_LayoutTabRender(benchmark::State& state) {
    PaneProcess process(4);
    process.onLane([&] {
        process.model.setTab(Tab::layout);
        ViewSurface surface(Size{GeneralSettingsView::defaultPaneWidth, PreferencesWindowController::contentSize.height},
                            2);
        for (auto _ : state) {
            process.view->rebuild();
            process.view->render(surface);
            benchmark::DoNotOptimize(surface.cairo());
        }
    });
}
BENCHMARK(settings_pane_bench::BM_LayoutTabRender)->Unit(benchmark::kMicrosecond);

// The current tab's rebuild (build and layout), as a refreshTick raise costs.
void BM_TabRebuild(benchmark::State& state) {
    const auto tab = static_cast<Tab>(state.range(0));
    PaneProcess process(static_cast<int>(state.range(1)));
    process.onLane([&] {
        process.model.setTab(tab);
        process.view->rebuild();
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            ++process.pane->refreshTick;
            process.view->rebuild();
            CALLGRIND_STOP_INSTRUMENTATION;
        }
    });
}
BENCHMARK(settings_pane_bench::BM_TabRebuild)
    ->Args({static_cast<int>(Tab::layout), 4})
    ->Args({static_cast<int>(Tab::general), 4})
    ->Args({static_cast<int>(Tab::minimap), 4})
    ->Args({static_cast<int>(Tab::minimap), 16})
    ->Unit(benchmark::kMicrosecond);

// The Layout tab's rebuild with an orientation picker per display.
void BM_LayoutPaneBuild(benchmark::State& state) {
    PaneProcess process(static_cast<int>(state.range(0)));
    process.onLane([&] {
        process.model.setTab(Tab::layout);
        process.view->rebuild();
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            ++process.pane->refreshTick;
            process.view->rebuild();
            CALLGRIND_STOP_INSTRUMENTATION;
        }
    });
}
BENCHMARK(settings_pane_bench::BM_LayoutPaneBuild)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

// The five fine-tuning rows and a switch per display row, built and laid out.
void BM_SettingRowsBuild(benchmark::State& state) {
    PaneProcess process(static_cast<int>(state.range(0)));
    process.onLane([&] {
        GeneralSettingsView& pane = *process.pane;
        double gap = 8, sensitivity = 0.5, multiplier = 1.5, band = 40, delay = 0.35;
        bool on = true;
        const auto state_ = std::make_shared<PreferencesNumberField::State>();
        ViewHost rows(process.context->textSystem(), [] { return 0.0; });
        rows.setRoot(
            [&] {
                const ViewEnvironment environment;
                const NumberFormat format = pane.numberFormat(0, 0);
                const double width = pane.helpWidth();
                ViewNode column;
                column.kind = ViewNode::Kind::vstack;
                column.id = "rows";
                column.alignment = ViewNode::Alignment::topLeading;
                column.fillsWidth = true;
                column.children.push_back(FineTuningRows::gapStepper("gap", "Inner gap", ViewBinding<double>::of(gap),
                                                                     {}, 8, {}, format, environment));
                column.children.push_back(FineTuningRows::navigateSensitivity(
                    "sensitivity", ViewBinding<double>::of(sensitivity), width, environment));
                column.children.push_back(FineTuningRows::speedMultiplier(
                    "multiplier", ViewBinding<double>::of(multiplier), &process.model, state_, format, width,
                    environment));
                column.children.push_back(
                    FineTuningRows::triggerBand("band", ViewBinding<double>::of(band), 4, 200, format, width, environment));
                column.children.push_back(
                    FineTuningRows::warpDelay("delay", ViewBinding<double>::of(delay), format, width, environment));
                for (const auto& display : pane.displayRows())
                    column.children.push_back(SettingRows::settingSwitch("display." + display.uuid, display.label, "",
                                                                         ViewBinding<bool>::of(on), width,
                                                                         environment));
                return column;
            },
            GeneralSettingsView::defaultPaneWidth);
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            rows.rebuild();
            CALLGRIND_STOP_INSTRUMENTATION;
        }
    });
}
BENCHMARK(settings_pane_bench::BM_SettingRowsBuild)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace kestrune::settings_pane_bench
