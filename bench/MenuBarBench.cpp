// The menu bar's desktop strip and quick jump's snapshot on the simulated Mac.
// A full publish for 3 displays of 4 Desktops with 40 windows on each current
// Desktop may cost at most 12 times one with 4 windows; the icon refresh after
// an apply that changes nothing at most a third of a full publish of the 40
// window state; quick-jump targets for 100 windows at most 12 times for 10.
// Times are the CPU of the whole process; the program's main lane is a thread
// of its own.
//
// The status item's controller, called straight from the benchmark's thread
// on a World whose clock stands still: the 2-s header poll with the state
// unchanged at most a tenth of a full presentation; an update with unchanged
// segments (3 displays of 4 Desktops) at most a tenth of a changed one; the
// badge square from the cache at most a hundredth of a measurement; the
// button's picture in glyph mode with its badge drawn at 2× within a
// sixteenth of a 120 Hz frame (0.5 ms), beside desktop_pills_bench::RenderPillsAt2x/4.
//
// The strip view: its layout for 3 displays of 16 Desktops at most 5 times
// one of 3 of 4; a pointer move inside the hovered token at most a tenth of
// one layout; the strip of 3 × 4 Desktops with icons drawn at 2× within a
// quarter of a 120 Hz frame (2.1 ms). The desktop preview card built and laid
// out for 10 windows at most 5 times for 1.
//
// The status menu: the live refresh while it is open, with unchanged box
// inputs, at most a tenth of the opening refresh (menuWillOpen: to the
// description handed to the simulated Mac); refreshKeyEquivalents() over the
// whole catalogue within a quarter of a 120 Hz frame (2.1 ms), beside it.

#include "bench/ManagerBenchProcess.hpp"
#include "Kestrune/MenuBar/MenuBarController.hpp"
#include "Kestrune/MenuBarDesktopPreview/MenuBarPreviewCard.hpp"
#include "Kestrune/Views/MenuPresenter.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <string>

namespace menu_bar_bench {

using namespace kestrune;
using namespace kestrune::sim;

constexpr int displayCount = 3;
constexpr int desktopsPerDisplay = 4;

std::string benchUUID(int display) { return "MENUBAR-BENCH-" + std::to_string(display); }

Scenario displaysWithDesktops(int displays) {
    Scenario scenario;
    for (int d = 0; d < displays; ++d) {
        DisplayState display;
        display.id = static_cast<DisplayId>(d + 1);
        display.uuid = benchUUID(d);
        display.frame = Rect{1440.0 * d, 0, 1440, 900};
        for (int s = 0; s < desktopsPerDisplay; ++s)
            display.desktops.push_back(sim::DesktopState{static_cast<SpaceId>(d * 10 + s + 1), sim::SpaceType::user, {}});
        display.current = static_cast<SpaceId>(d * 10 + 1);
        scenario.state.displays.push_back(display);
    }
    AppState app;
    app.pid = 600;
    app.bundle = "com.example.app";
    app.name = "App";
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

/// `windows` windows on each display's current Desktop, in a strip.
struct Program : bench::ManagerBenchProcess {
    Program(int displays, int windows) : ManagerBenchProcess(displaysWithDesktops(displays)) {
        now([displays, windows](WindowManager& wm) {
            const auto app = *wm.context().host().workspace().application(600);
            for (int d = 0; d < displays; ++d) {
                auto [canvas, info] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), benchUUID(d)));
                for (int i = 0; i < windows; ++i) {
                    const auto id = static_cast<WindowNumber>(1000 * (d + 1) + i);
                    auto window = ManagedWindow::create(app, AXElement{600, id, 0}, id, "Window " + std::to_string(i), 700);
                    window->canvasX = 710.0 * i;
                    window->lastKnownTitle = "Window " + std::to_string(i);
                    canvas->windows.push_back(window);
                }
            }
        });
    }
};

void BM_MenuBarPublish(benchmark::State& state) {
    Program program(displayCount, static_cast<int>(state.range(0)));
    for (auto _ : state) program.now([](WindowManager& wm) { wm.publishMenuBarState(); });
}

void BM_IconRefreshUnchanged(benchmark::State& state) {
    Program program(displayCount, static_cast<int>(state.range(0)));
    program.now([](WindowManager& wm) { wm.publishMenuBarState(); });
    for (auto _ : state) {
        program.now([](WindowManager& wm) {
            const auto display = *displayInfoForUUID(wm.context().displayModel(), benchUUID(0));
            wm.refreshMenuBarAppIcons(*wm.currentCanvas(display)->first, display);
        });
    }
}

void BM_QuickJumpTargets(benchmark::State& state) {
    Program program(1, static_cast<int>(state.range(0)));
    std::set<int> keys;
    for (int i = 0; i < 30; ++i) keys.insert(i);
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            benchmark::DoNotOptimize(wm.quickJumpTargets(benchUUID(0), 1, keys, {}, [] { return true; }));
        });
    }
}

/// The controller installed on one display with a menu bar of 22 at 2×.
struct StatusScene {
    sim::World world{displaysWithDesktops(1)};
    sim::LocalHost host{world};
    int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    Logger logger{LoggerOptions{std::nullopt, devNull}};
    TextSystem text;
    std::unique_ptr<ViewCommits> commits;
    std::shared_ptr<MenuBarController> controller;
    MenuHeaderState header;

    StatusScene() {
        world.journal().setEnabled(false);
        world.state().displays.front().menuBar = 22;
        commits = std::make_unique<ViewCommits>(host);
        controller = std::make_shared<MenuBarController>(host, *commits, logger, text, [] {});
        controller->headerState = [this] { return header; };
        controller->boxInputs = [](bool) {
            MenuBox::Inputs inputs;
            inputs.displays = 1;
            return inputs;
        };
        controller->installStatusItem();
    }
    ~StatusScene() {
        controller.reset();
        commits.reset();
        close(devNull);
    }
};

std::vector<MenuBarStrip::Segment> benchSegments(std::int64_t windows) {
    std::vector<MenuBarStrip::Segment> segments;
    for (int d = 0; d < displayCount; ++d) {
        MenuBarStrip::Segment segment;
        segment.displayUUID = benchUUID(d);
        for (int s = 0; s < desktopsPerDisplay; ++s)
            segment.desktops.push_back(MenuBarStrip::Desktop{s + 1, d * desktopsPerDisplay + s + 1, s == 0,
                                                             s == 0 ? windows : 1, std::nullopt,
                                                             static_cast<std::uint64_t>(d * 10 + s + 1), std::nullopt});
        segments.push_back(std::move(segment));
    }
    return segments;
}

void BM_HeaderPollUnchanged(benchmark::State& state) {
    StatusScene scene;
    for (auto _ : state) scene.controller->refreshHeaderState();
}

/// Between two states that leave the menu whole and show the same text.
void BM_HeaderPresentation(benchmark::State& state) {
    StatusScene scene;
    bool flip = false;
    for (auto _ : state) {
        scene.header = flip ? MenuHeaderState{MenuHeaderState::Kind::configError, std::nullopt} : MenuHeaderState{};
        flip = !flip;
        scene.controller->refreshHeaderState();
    }
}

void BM_UpdateSegmentsUnchanged(benchmark::State& state) {
    StatusScene scene;
    const auto segments = benchSegments(3);
    scene.controller->update(segments);
    for (auto _ : state) scene.controller->update(segments);
}

void BM_UpdateSegmentsChanged(benchmark::State& state) {
    StatusScene scene;
    const auto one = benchSegments(3);
    const auto other = benchSegments(4);
    bool flip = false;
    for (auto _ : state) {
        scene.controller->update(flip ? one : other);
        flip = !flip;
    }
}

void BM_BadgeRectCached(benchmark::State& state) {
    StatusScene scene;
    (void)scene.controller->badgeRect(24, 16);
    for (auto _ : state) benchmark::DoNotOptimize(scene.controller->badgeRect(24, 16));
}

void BM_BadgeRectMeasure(benchmark::State& state) {
    const TextSystem text;
    for (auto _ : state) benchmark::DoNotOptimize(MenuBarController::measureBadgeRect(text, 24, 16));
}

void BM_RenderButtonBadgedAt2x(benchmark::State& state) {
    StatusScene scene;
    scene.header = MenuHeaderState{MenuHeaderState::Kind::needsPermission, std::nullopt};
    scene.controller->refreshHeaderState();
    StatusBarButton& button = *scene.controller->button();
    ViewSurface surface(button.bounds().size, 2);
    const std::vector<ViewSurface::PixelRect> whole{{0, 0, surface.pixelWidth(), surface.pixelHeight()}};
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        surface.redraw(whole, [&](cairo_t* cr) {
            CairoGraphicsContext context(cr, button.bounds().size.height, scene.text);
            button.draw(context);
        });
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(surface.cairo());
    }
}

/// 3 groups of `desktops` tokens, the first current, each with 4 icons.
std::vector<std::vector<MenuBarStrip::Token>> stripGroups(int desktops) {
    std::vector<std::vector<MenuBarStrip::Token>> groups;
    for (int d = 0; d < displayCount; ++d) {
        std::vector<MenuBarStrip::Token> group;
        for (int s = 0; s < desktops; ++s) {
            MenuBarStrip::Token token;
            token.displayUUID = benchUUID(d);
            token.index = s + 1;
            token.label = std::to_string(d * desktops + s + 1);
            token.count = 4;
            token.emphasis = s == 0 ? MenuBarStrip::Emphasis::current : MenuBarStrip::Emphasis::occupied;
            token.spaceID = static_cast<std::uint64_t>(d * 100 + s + 1);
            AppIconSlots icons;
            for (std::uint32_t i = 0; i < 4; ++i) {
                AppIconWindow window;
                window.id = static_cast<std::uint32_t>(d * 10000 + s * 10 + i + 1);
                window.appKey = window.appName = "App " + std::to_string(i);
                window.columnID = window.id;
                icons.windows[window.id] = window;
                AppIconSlot slot;
                slot.representative = window;
                slot.members = {window.id};
                icons.slots.push_back(std::move(slot));
            }
            token.slots = std::move(icons);
            group.push_back(std::move(token));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

void BM_StripLayout(benchmark::State& state) {
    StatusScene scene;
    MenuBarStripView::IconSettings icons;
    icons.showOn = AppIconsShowOnToken::all;
    MenuBarStripView& strip = scene.controller->stripView;
    strip.update(stripGroups(static_cast<int>(state.range(0))), icons);
    for (auto _ : state) benchmark::DoNotOptimize(strip.layout());
}

void BM_StripHoverMoveInside(benchmark::State& state) {
    StatusScene scene;
    MenuBarStripView& strip = scene.controller->stripView;
    strip.hidden = false;
    strip.update(stripGroups(4), {});
    PanelEvent move;
    move.kind = PanelEvent::Kind::moved;
    move.location = Point{strip.slots[1].chip.midX(), 11};
    strip.mouseMoved(move);
    for (auto _ : state) {
        move.location.x += 0.0;
        strip.mouseMoved(move);
    }
}

void BM_RenderStripAt2x(benchmark::State& state) {
    StatusScene scene;
    MenuBarStripView::IconSettings icons;
    icons.showOn = AppIconsShowOnToken::all;
    MenuBarStripView& strip = scene.controller->stripView;
    strip.hidden = false;
    strip.update(stripGroups(4), icons);
    ViewSurface surface(strip.frame.size, 2);
    const std::vector<ViewSurface::PixelRect> whole{{0, 0, surface.pixelWidth(), surface.pixelHeight()}};
    for (auto _ : state) {
        surface.redraw(whole, [&](cairo_t* cr) {
            CairoGraphicsContext context(cr, strip.frame.size.height, scene.text);
            strip.draw(context);
        });
        benchmark::DoNotOptimize(surface.cairo());
    }
}

void BM_PreviewCardBuild(benchmark::State& state) {
    const TextSystem text;
    MenuBarPreviewCardHost host(text, [] { return 0.0; });
    MenuBarPreviewCard card;
    card.data.number = 3;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        MinimapPreviewWindow window;
        window.id = static_cast<WindowNumber>(i + 1);
        window.title = "Window " + std::to_string(i);
        window.appName = "App";
        window.width = 800;
        window.height = 600;
        window.lane = i % 2;
        card.data.windows.push_back(window);
    }
    // The text system's first shaping of these strings stays outside the figure.
    host.setCard(card);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        host.setCard(card);
        benchmark::DoNotOptimize(host.fittingSize());
        CALLGRIND_STOP_INSTRUMENTATION;
    }
}

void BM_StatusMenuOpen(benchmark::State& state) {
    StatusScene scene;
    MenuBarController& controller = *scene.controller;
    std::map<const MenuItem*, std::uint64_t> ids;
    std::uint64_t lastId = 0;
    for (auto _ : state) {
        controller.menuWillOpen(*controller.commandMenu);
        benchmark::DoNotOptimize(MenuPresenter::describe(*controller.commandMenu, ids, lastId));
        controller.menuDidClose(*controller.commandMenu);
    }
}

/// One tick of the open menu's 0.5-s refresh with inputs as they were.
void BM_StatusMenuLiveRefresh(benchmark::State& state) {
    StatusScene scene;
    MenuBarController& controller = *scene.controller;
    controller.menuWillOpen(*controller.commandMenu);
    for (auto _ : state) {
        if (controller.menuOpen() && controller.boxInputs) controller.box.update(controller.boxInputs(false));
        benchmark::DoNotOptimize(controller.box.applied());
    }
    controller.menuDidClose(*controller.commandMenu);
}

void BM_RefreshKeyEquivalents(benchmark::State& state) {
    StatusScene scene;
    for (auto _ : state) scene.controller->refreshKeyEquivalents();
}

BENCHMARK(menu_bar_bench::BM_StripLayout)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_StripHoverMoveInside)->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_RenderStripAt2x)->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_PreviewCardBuild)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_StatusMenuOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_StatusMenuLiveRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_RefreshKeyEquivalents)->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_HeaderPollUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_HeaderPresentation)->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_UpdateSegmentsUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_UpdateSegmentsChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_BadgeRectCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_BadgeRectMeasure)->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_RenderButtonBadgedAt2x)->Unit(benchmark::kMicrosecond);

BENCHMARK(menu_bar_bench::BM_MenuBarPublish)->Arg(4)->Arg(40)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_IconRefreshUnchanged)->Arg(40)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_bar_bench::BM_QuickJumpTargets)->Arg(10)->Arg(100)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace menu_bar_bench
