// Building one display's minimap model (a fresh publication's build, titles
// cached) for 1 lane of 25 windows and for 4 lanes of 25: the model is linear
// in the windows, so 4 lanes may cost at most about 5 times one. Times are the
// CPU of the whole process; the program's main lane is a thread of its own.
//
// Publishing it: the signature of 50 and of 500 tiles (linear, at most 12
// times); a publication whose signature equals the one on show (the gate and
// the drag checks, at most a tenth of the build of one lane of 25); and a
// changed one (gate, model write, root rebuild and the content's hand-off on
// LocalHost, at most a quarter of a 120 Hz frame).

#include "Kestrune/Minimap/MinimapController.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace minimap_state_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr int windowsPerLane = 25;
constexpr const char* benchDisplay = "MINIMAP-BENCH";

Scenario oneDisplay(int lanes) {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.uuid = benchDisplay;
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.desktops.push_back(sim::DesktopState{2, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    AppState app;
    app.pid = 600;
    app.bundle = "com.example.app";
    app.name = "App";
    for (int i = 0; i < lanes * windowsPerLane; ++i) {
        WindowState window;
        window.id = static_cast<WindowNumber>(1000 + i);
        window.element = static_cast<std::uint64_t>(i + 1);
        window.title = "Window " + std::to_string(i);
        window.frame = Rect{40, 60, 700, 600};
        window.spaces = {1};
        app.windows.push_back(window);
    }
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

struct Program : bench::ManagerBenchProcess {
    explicit Program(int lanes) : ManagerBenchProcess(oneDisplay(lanes)) {
        now([lanes, this](WindowManager& wm) {
            auto [canvas, info] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), benchDisplay));
            const auto app = *host->workspace().application(600);
            canvas->lanesEnabled = true;
            for (int l = 0; l < lanes; ++l) canvas->laneOrder.push_back(l == 0 ? LaneID::defaultLane() : LaneID("lane " + std::to_string(l)));
            for (int i = 0; i < lanes * windowsPerLane; ++i) {
                const auto id = static_cast<WindowNumber>(1000 + i);
                auto window = ManagedWindow::create(app, AXElement{600, static_cast<std::uint64_t>(i + 1), 0}, id,
                                                    "Window " + std::to_string(i), 700);
                window->canvasX = 710.0 * (i % windowsPerLane);
                window->lastKnownTitle = "Window " + std::to_string(i);
                canvas->windows.push_back(window);
                canvas->laneOf[id] = canvas->laneOrder[static_cast<std::size_t>(i / windowsPerLane)];
            }
            // A floating window and a minimized one, for the chips.
            canvas->windows[1]->setFloating(true);
            canvas->windows[2]->minimized = true;
            display = info;
        });
    }
    DisplayInfo display;
};

void BM_MinimapState(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            auto canvas = wm.currentCanvas(program.display)->first;
            // Titles stay cached: the build, not the Accessibility reads, is measured.
            for (const auto& window : canvas->windows) window->titleReadAt = wm.context().host().processInfo().uptime();
            benchmark::DoNotOptimize(wm.buildMinimapModel(*canvas, program.display, false, false));
        });
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * windowsPerLane);
}

BENCHMARK(minimap_state_bench::BM_MinimapState)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// A state of `tiles` tiles with titles, in one lane, and two desktops.
MinimapState publishedState(int tiles) {
    MinimapState state;
    state.spaceKey = SpaceKey{benchDisplay, 1};
    MinimapLane lane;
    lane.id = "default";
    lane.rowHeight = 40;
    for (int i = 0; i < tiles; ++i) {
        MinimapItem item;
        item.id = static_cast<WindowNumber>(1000 + i);
        item.title = "Window " + std::to_string(i) + " — a document with a long title";
        item.appName = "App";
        item.bundleID = "com.example.app";
        item.canvasX = 710.0 * i;
        item.width = 700;
        item.stackShares = {1};
        state.items.push_back(item);
        lane.items.push_back(item);
    }
    state.lanes = {lane};
    state.lanesEnabled = true;
    state.count = tiles;
    state.contentExtent = 710.0 * tiles;
    state.viewportWidth = 1400;
    for (int d = 0; d < 2; ++d) {
        MinimapDesktop desktop;
        desktop.index = d;
        desktop.number = d + 1;
        desktop.spaceID = static_cast<SpaceId>(d + 1);
        desktop.isCurrent = d == 0;
        state.desktops.push_back(desktop);
    }
    return state;
}

void BM_MinimapSignature(benchmark::State& state) {
    const MinimapState published = publishedState(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(published.signature());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(minimap_state_bench::BM_MinimapSignature)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// The program's own controller on LocalHost, the display's panel shown.
struct Publishing : Program {
    Publishing() : Program(1) {
        now([this](WindowManager& wm) {
            controller = std::make_shared<MinimapController>(wm.context());
            controller->wakeIfEnabled(benchDisplay);
            controller->update(publishedState(windowsPerLane), benchDisplay);
        });
    }
    ~Publishing() {
        now([this](WindowManager&) { controller.reset(); });
    }
    std::shared_ptr<MinimapController> controller;
};

void BM_MinimapPublishUnchanged(benchmark::State& state) {
    Publishing program;
    const MinimapState same = publishedState(windowsPerLane);
    for (auto _ : state)
        program.now([&](WindowManager&) { program.controller->update(same, benchDisplay); });
}

BENCHMARK(minimap_state_bench::BM_MinimapPublishUnchanged)->Unit(benchmark::kMicrosecond);

void BM_MinimapPublishChanged(benchmark::State& state) {
    Publishing program;
    MinimapState moving = publishedState(windowsPerLane);
    double offset = 0;
    for (auto _ : state)
        program.now([&](WindowManager& wm) {
            moving.scrollOffset = (offset += 10);
            program.controller->update(moving, benchDisplay);
            // The commit point's work: the root rebuilt, drawn and handed.
            wm.context().viewCommits().commit();
        });
}

BENCHMARK(minimap_state_bench::BM_MinimapPublishChanged)->Unit(benchmark::kMicrosecond);

}  // namespace minimap_state_bench
