/*
 * Plays seeded random tile drags against a launched program whose minimap always shows, and looks
 * for broken state after the steps. The generator turns a seed into steps that hold a kind and raw
 * random numbers. The run reduces those numbers against the tiles, board and windows present at
 * that moment, then presses, opens, closes or switches in the simulated World. Positions are read
 * from the minimap's own view and moved into screen points, so a drag starts on a face the panel
 * really drew. Reads of the program's state go through `onLaneNow`, while input goes straight to
 * the World. The check then reads the manager, the minimap's model and its view state, in that
 * order.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/Kestrune/Randomised/EveryWindowOnce.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Random sequences of tile drags in the launched program's minimap, pressed,
// moved and released through its panel as the user does: a tile dropped on
// another of its strip, into another strip's row, below the last row (a new
// strip) or anywhere about the panel; between them windows open and close
// and the Desktop switches. Even seeds on macOS 27, with hosted strips.
//
// After every step: the layout's own invariant; no window managed twice;
// none of a shown Desktop lost; the panel no longer interacting once the
// mouse is up; and the view's drag state at rest (no dragged tile, lane drop,
// band, strip or strip-height drag, the zone `reorder`, no band height).
//
// The sequence plays on the harness of this folder (SequenceHarness.hpp).

namespace kestrune {
namespace {

// Has to equal the display's uuid in the scenario below: it is the key `slot` looks up, and with
// another value no tile is found and no drag begins.
constexpr const char* tileDragDisplay = "DDDDDDDD-1226";
// The height of the scenario's display, needed to turn the panel's bottom-left coordinates into
// top-left ones. It has to change together with the frame below.
constexpr double tileDragScreenHeight = 1000;

// Five windows of two applications share Desktop 1, and Desktop 2 has a single one, so a switch
// there leaves a drag little choice of target. The process ids 501 and 502 are used again by the
// `open` step.
constexpr const char* tileDragScenario = R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "displays": [
    { "id": 1, "uuid": "DDDDDDDD-1226", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 90, "bundle": "com.apple.dock", "name": "Dock", "policy": "accessory" },
    { "pid": 91, "bundle": "com.apple.WindowManager", "name": "WindowManager", "policy": "accessory" },
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 600, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [60, 80, 700, 600], "spaces": [1] },
        { "id": 13, "element": 3, "title": "three.md", "frame": [80, 100, 500, 600], "spaces": [1] },
        { "id": 21, "element": 4, "title": "four.md", "frame": [100, 120, 700, 600], "spaces": [2] } ] },
    { "pid": 502, "bundle": "com.example.terminal", "name": "Terminal",
      "windows": [
        { "id": 31, "element": 1, "title": "shell", "frame": [200, 120, 600, 500], "spaces": [1] },
        { "id": 32, "element": 2, "title": "logs", "frame": [240, 140, 800, 500], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

std::string tileDragScenarioFor(std::uint64_t seed) {
    return hostedOnEvenSeeds(tileDragScenario, seed);
}

// The names below follow this order. The assertion compares the number of names, not their order,
// so a kind inserted in the middle needs its name at the same place, a case in `apply` and a share
// in `tileDragSteps`.
enum class TileDragKind : std::uint8_t { reorder, otherStrip, newStrip, anywhere, open, close, desktop, count };
constexpr const char* tileDragNames[] = {"reorder", "otherStrip", "newStrip", "anywhere", "open", "close", "desktop"};
static_assert(std::size(tileDragNames) == static_cast<std::size_t>(TileDragKind::count));

using TileDragStep = SequenceStep<TileDragKind>;

/// A tile of the shown board: its window, its strip and its face in global top-left points.
struct ShownTile {
    WindowNumber window = 0;
    // Empty when the board is not divided into several strips; all its tiles then compare as being
    // in one strip.
    std::string lane;
    Rect face;
};

class TileDragRun {
public:
    explicit TileDragRun(std::uint64_t seed)
        : program({"kestrune"}, "[minimap]\nalways-show = true\n", tileDragScenarioFor(seed)) {
        program.world.scheduler().setRealWaitLimit(0.05);
        program.create();
        program.finishLaunching();
        // Startup has to be under way before the first check reads the canvases. The wait ends
        // early once the manager reports it started, and 2 s more follow.
        program.world.advanceUntil([&] { return program.delegate->windowManager->startup.started; }, 10);
        program.world.advance(2);
    }

    DelegateProgram program;
    // Numbers the titles of opened windows, "d0", "d1" and so on, so that no two of them share a
    // title.
    std::uint32_t opened = 0;
    /// Drags that began on a tile the panel showed.
    std::uint32_t dragged = 0;

    /// The display's minimap slot; none while it has none.
    MinimapController::Slot* slot() {
        if (!program.delegate->minimap) return nullptr;
        const auto& slots = program.delegate->minimap->slots();
        const auto found = slots.find(tileDragDisplay);
        // The controller keeps ownership. The pointer is looked up afresh for each use, since a
        // step may change the slots.
        return found == slots.end() ? nullptr : found->second.get();
    }
    /// The panel's top-left corner on the screen; none while no panel shows.
    std::optional<Point> panelTopLeft() {
        MinimapController::Slot* held = slot();
        if (!held || !held->panel || !held->view) return std::nullopt;
        const Rect panel = held->panel->frame();
        // The panel's origin is its bottom-left corner measured upwards. With y 20 and height 80
        // the top edge is at 1000 - 20 - 80 = 900 from the top of the screen.
        return Point{panel.origin.x, tileDragScreenHeight - panel.origin.y - panel.size.height};
    }
    // Collects the tiles that can be pressed now, by pairing the model's items with the faces the
    // view has placed. The result holds copies, so it stays usable after the lane call returns.
    std::vector<ShownTile> tiles() {
        return program.onLaneNow([&] {
            std::vector<ShownTile> out;
            MinimapController::Slot* held = slot();
            const auto corner = panelTopLeft();
            if (!held || !corner || !held->model) return out;
            const MinimapState& shown = held->model->state();
            const auto add = [&](const MinimapItem& item, const std::string& lane) {
                // `view` needs no test of its own here: `panelTopLeft` gave a corner, which it
                // does only with a panel and a view.
                const PlacedNode* face = held->view->host().find(MinimapView::tileFaceID(item.id));
                // An item without a placed face, or with an empty one, has no middle to press and
                // is left out.
                if (!face || face->frame.width() <= 0 || face->frame.height() <= 0) return;
                out.push_back({item.id, lane, face->frame.offsetBy(corner->x, corner->y)});
            };
            // With one strip or none the flat item list is used and the lane stays empty. An
            // `otherStrip` drag then finds no target and falls back to a point past the tile's own
            // end.
            if (shown.lanes.size() > 1)
                for (const auto& lane : shown.lanes)
                    for (const auto& item : lane.items) add(item, lane.id);
            else
                for (const auto& item : shown.items) add(item, "");
            return out;
        });
    }
    /// The board's frame in global top-left points; none while not shown.
    std::optional<Rect> board() {
        return program.onLaneNow([&]() -> std::optional<Rect> {
            MinimapController::Slot* held = slot();
            const auto corner = panelTopLeft();
            if (!held || !corner) return std::nullopt;
            const PlacedNode* node = held->view->host().find(MinimapView::boardID);
            if (!node) return std::nullopt;
            return node->frame.offsetBy(corner->x, corner->y);
        });
    }
    // Chooses among the windows the manager holds on the current Desktops, floating ones included,
    // not among the World's windows. It gives 0 when there are none, which the `close` step takes
    // as nothing to do.
    WindowNumber pickWindow(std::uint32_t roll) {
        const auto windows = program.onLaneNow([&] {
            std::vector<WindowNumber> out;
            for (const auto& [canvas, display] : program.delegate->windowManager->currentCanvases())
                for (const auto& window : canvas->windows) out.push_back(window->windowID);
            return out;
        });
        return windows.empty() ? 0 : windows[roll % windows.size()];
    }

    // Carries out one step. The raw numbers are reduced modulo what exists at that moment, so a
    // step can be played in whatever state the steps before it left, also when some of them are
    // taken out.
    void apply(const TileDragStep& s) {
        auto& world = program.world;
        switch (s.kind) {
            case TileDragKind::reorder:
            case TileDragKind::otherStrip:
            case TileDragKind::newStrip:
            case TileDragKind::anywhere: {
                const auto shown = tiles();
                const auto frame = board();
                // With no panel or no tile the step drags nothing and is not counted, but the time
                // at the end still passes.
                if (shown.empty() || !frame) break;
                const ShownTile& from = shown[s.a % shown.size()];
                std::vector<const ShownTile*> targets;
                for (const auto& tile : shown)
                    if (tile.window != from.window &&
                        (s.kind == TileDragKind::reorder ? tile.lane == from.lane : tile.lane != from.lane))
                        targets.push_back(&tile);
                // A signed offset of 2 to 8 twelfths of the target's width from its middle. For b
                // = 9 the sign is plus and 9 % 7 + 2 = 4, so the drop lands a third of the width
                // to the right. Offsets of 7 and 8 lie past the edge of the face, since half the
                // width is 6.
                const double side = (s.b % 2 ? 1 : -1) * (static_cast<double>(s.b % 7) + 2);
                Point to{from.face.midX(), from.face.midY()};
                if (s.kind == TileDragKind::newStrip) {
                    // Somewhere along the board's width and 0 to 8 points below its bottom edge; y
                    // grows downwards here.
                    to = Point{frame->minX() + static_cast<double>(s.b % 1000) / 1000 * frame->width(),
                               frame->maxY() + static_cast<double>(s.b % 9)};
                } else if (s.kind == TileDragKind::anywhere) {
                    // The range reaches 60 points beyond the board on each side, so some drops
                    // miss it. Dividing by 997 before the second remainder keeps y from following
                    // x: b = 10468 gives 498/997 across and 10/499 down.
                    to = Point{frame->minX() - 60 + static_cast<double>(s.b % 997) / 997 * (frame->width() + 120),
                               frame->minY() - 60 + static_cast<double>((s.b / 997) % 499) / 499 * (frame->height() + 120)};
                } else if (!targets.empty()) {
                    const ShownTile& onto = *targets[s.b % targets.size()];
                    to = Point{onto.face.midX() + side * onto.face.width() / 12, onto.face.midY()};
                } else {
                    // No other tile there: past this one's end.
                    to = Point{from.face.maxX() + 12, from.face.midY()};
                }
                ++dragged;
                world.drag(Point{from.face.midX(), from.face.midY()}, to, 0);
                break;
            }
            case TileDragKind::open: {
                sim::WindowState window;
                window.title = "d" + std::to_string(opened++);
                window.frame = Rect{{static_cast<double>(s.b % 600), 40}, {400.0 + s.b % 300, 400}};
                world.openWindow(s.a % 2 ? 501 : 502, window);
                break;
            }
            case TileDragKind::close: {
                const WindowNumber window = pickWindow(s.b);
                // The number comes from the manager, so the World is asked whether it still has
                // the window before it is closed.
                if (window && world.window(window).window) world.closeWindow(window);
                break;
            }
            // Desktop 2 one time in three, otherwise Desktop 1, which may be the one already
            // shown.
            case TileDragKind::desktop: world.switchDesktop(s.a % 3 == 0 ? 2 : 1); break;
            case TileDragKind::count: break;
        }
        // A new window's arrival is looked for for 2 s.
        world.advance(s.kind == TileDragKind::open || s.kind == TileDragKind::desktop ? 2.1 : 1);
    }

    // Returns the first problem found, or an empty string when all holds. The layout comes first,
    // then the window count, then what a drag may have left behind.
    std::string check() {
        auto& world = program.world;
        const auto violations = program.onLaneNow([&] { return program.delegate->windowManager->layoutViolations(); });
        if (!violations.empty())
            return std::string("layout violation ") + std::string(toString(violations.front().kind)) + " of " +
                   std::to_string(violations.front().windowID);
        return program.onLaneNow([&]() -> std::string {
            WindowManager& wm = *program.delegate->windowManager;
            if (std::string problem = windowManagedTwiceOrLost(wm, world); !problem.empty()) return problem;
            MinimapController::Slot* held = slot();
            // Without a slot or a model there is no drag state to look at, and the step passes on
            // the manager's checks alone.
            if (!held || !held->model) return {};
            if (held->interacting) return "the panel is still interacting with the mouse up";
            const MinimapModel& model = *held->model;
            if (model.draggingIndex()) return "a tile is still dragged";
            if (model.stripDrag()) return "a strip drag is left";
            if (model.laneHeightDrag()) return "a strip-height drag is left";
            if (model.lanePreviewHeight() != 0) return "the band's height is left";
            // The model and the view's root hold separate parts of a drag's state. The fields
            // below can be read only while there is a root.
            if (!held->root) return {};
            const auto& state = held->root->state;
            if (state.laneDrop) return "a lane drop is left";
            if (state.lanePreview) return "a band is left";
            if (state.stripDragSnapshot) return "a strip drag's snapshot is left";
            if (!std::holds_alternative<MinimapView::DragZone::Reorder>(state.boxZone)) return "the drag zone is left";
            return {};
        });
    }
};

// The same seed and count give the same steps. Of 20 rolls 5 reorder, 4 go to another strip, 3
// below the board, 3 anywhere, 2 open, 2 close and 1 switches the Desktop; a roll of 10 is a
// `newStrip`.
std::vector<TileDragStep> tileDragSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<TileDragStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        const auto roll = rng() % 20;
        const TileDragKind kind = roll < 5    ? TileDragKind::reorder
                                  : roll < 9  ? TileDragKind::otherStrip
                                  : roll < 12 ? TileDragKind::newStrip
                                  : roll < 15 ? TileDragKind::anywhere
                                  : roll < 17 ? TileDragKind::open
                                  : roll < 19 ? TileDragKind::close
                                              : TileDragKind::desktop;
        // Each step takes three draws from the generator, the roll and these two, and braces
        // evaluate them left to right. One draw more or less changes all the steps after it for
        // that seed.
        steps.push_back({kind, static_cast<std::uint32_t>(rng()), static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

const RandomisedSequence<TileDragRun, TileDragKind> tileDragSequence{
    .kinds = tileDragNames,
    .generate = tileDragSteps,
    .seeds = {1, 2},
    .steps = 15,
    .checkFirst = true,
    .covered =
        [](TileDragRun& run, const std::string& label) {
            // A run whose panel never showed a tile would skip its drags and still pass the
            // checks, so at least one drag has to have begun.
            EXPECT_GT(run.dragged, 0u) << label << ": a drag began on a shown tile";
        },
    .coveredFrom = 0,
};

TEST(MinimapDragSequence, RandomTileDragsThroughThePanelKeepTheLayoutWholeAndTheViewAtRest) {
    playSequence(tileDragSequence);
}

}  // namespace
}  // namespace kestrune
