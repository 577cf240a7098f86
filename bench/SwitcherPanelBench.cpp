// The switcher panel's pointer: BM_PointerMoved is one mouse-moved in the
// hosting view of a 1440 × 900 panel (its location, the card's rectangle,
// the cursor and the size hover, the views' hover pass over the card) on an
// in-process simulated Mac; BM_RootRebuild is the root view's rebuild of the
// same card, the baseline a move must never approach.
// - BM_PointerMoved within 1 % of a 120 Hz frame (83 µs);
// - BM_PointerMoved at most one tenth of BM_RootRebuild of the same run.
// Both run on the program's main lane, so the times are wall times.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Switcher/FirstMouseHostingView.hpp"
#include "Kestrune/Switcher/KeyablePanel.hpp"
#include "Kestrune/SwitcherView/SwitcherView.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace switcher_panel_bench {

using namespace kestrune;

struct Panel {
    std::string root;
    int nullFD = -1;
    std::unique_ptr<sim::World> world;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;
    std::shared_ptr<SwitcherModel> model = std::make_shared<SwitcherModel>();
    std::shared_ptr<KeyablePanel> panel;
    std::unique_ptr<SwitcherView> view;
    std::shared_ptr<FirstMouseHostingView> hosting;

    Panel() {
        char pattern[] = "/tmp/kestrune-switcher-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        nullFD = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        sim::Scenario scenario;
        sim::DisplayState display;
        display.id = 1;
        display.uuid = "DISPLAY-0";
        display.frame = Rect{0, 0, 1440, 900};
        display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
        display.current = 1;
        scenario.state.displays.push_back(display);
        world = std::make_unique<sim::World>(scenario);
        sim::ClientSetup setup;
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<sim::LocalHost>(*world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        model->safeInsets.top = 25;
        model->safeInsets.bottom = 70;
        onLane([&] {
            context = std::make_unique<ProcessContext>(*host, options);
            PanelOptions panelOptions;
            panelOptions.frame = {{0, 0}, {1440, 900}};
            panel = KeyablePanel::make(host->panels(), panelOptions);
            view = std::make_unique<SwitcherView>(*model, "DISPLAY-0");
            hosting = std::make_shared<FirstMouseHostingView>(context->viewCommits(), context->logger(),
                                                              context->textSystem(), panel->id(),
                                                              [v = view.get()](Size size) { return v->body(size); });
            hosting->cursorModel = model;
            hosting->setSize({1440, 900});
        });
    }
    ~Panel() {
        onLane([&] {
            hosting.reset();
            view.reset();
            panel.reset();
            context.reset();
        });
        host.reset();
        world.reset();
        std::filesystem::remove_all(root);
        ::close(nullFD);
    }
    template <class F>
    void onLane(F fn) {
        host->mainQueue().async([&] { fn(); });
        world->runUntilIdle();
    }
};

void BM_PointerMoved(benchmark::State& state) {
    Panel panel;
    PanelEvent event;
    event.kind = PanelEvent::Kind::moved;
    panel.onLane([&] {
        int step = 0;
        for (auto _ : state) {
            // Along the card's bottom edge, in and out of the size button.
            event.location = {1000.0 + (step++ % 200), 900 - 800.0};
            panel.hosting->handle(event);
        }
    });
}
BENCHMARK(BM_PointerMoved)->UseRealTime();

void BM_RootRebuild(benchmark::State& state) {
    Panel panel;
    panel.onLane([&] {
        for (auto _ : state) {
            panel.hosting->host().rebuild();
            benchmark::DoNotOptimize(panel.hosting->host().tree());
        }
    });
}
BENCHMARK(BM_RootRebuild)->UseRealTime();

}  // namespace switcher_panel_bench
