/*
 * Turns a seed into a fixed list of steps, plays them one by one on a whole simulated program, and
 * looks for a broken layout. Each step is a kind and two raw random numbers; the run object
 * reduces those numbers to offsets, slots, widths or windows when it applies the step. Whatever
 * touches the program's state goes through its main queue, and simulated time is advanced until
 * the answer is back. The check gives an empty string for a sound layout or a text naming the
 * first problem. The table at the end hands generator, labels and coverage to the shared player.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/Kestrune/Randomised/EveryWindowOnce.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Random sequences of minimap actions through the display's model callbacks,
// on the program as the shell wires it (model, controller, the delegate's
// table, the manager): scrubs (a gesture of several offsets, some not
// finite), selecting a tile, reorders, resizes, sends to a Desktop, floats
// and minimised windows put back as tiles, with float and minimise commands,
// windows opening and closing, the Desktop switched and time passing between
// them; even seeds on macOS 27, with hosted strips.
//
// The invariants, after every step: the layout's own (no window bleeding onto
// another display, none managed twice, lanes whole; a focused window a scrub
// left parked is the scrub's to leave); every canvas's scroll offset finite;
// no window of a shown Desktop lost.
//
// The sequence plays on the harness of this folder (SequenceHarness.hpp).

namespace kestrune {
namespace {

// Must equal the "uuid" of the display in the scenario: onModel() looks the minimap's slot up by
// it, and without a match it returns false and the minimap steps do nothing.
constexpr const char* actionDisplay = "DDDDDDDD-4444";

// One display with two Desktops, the first one current. The six windows without a "spaces" entry
// have frames 3800 wide in total against a display of 1440, which gives a strip something to
// scroll. Window 203 alone is placed on Desktop 2.
constexpr const char* actionSequenceScenario = R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "displays": [
    { "id": 1, "uuid": "DDDDDDDD-4444", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2], "current": 1 } ],
  "apps": [
    { "pid": 90, "bundle": "com.apple.dock", "name": "Dock", "policy": "accessory" },
    { "pid": 91, "bundle": "com.apple.WindowManager", "name": "WindowManager", "policy": "accessory" },
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 500, 600] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 500, 600] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600] },
        { "id": 104, "element": 4, "title": "four.md", "frame": [160, 120, 900, 600] } ] },
    { "pid": 502, "bundle": "com.example.terminal", "name": "Terminal",
      "windows": [
        { "id": 201, "element": 1, "title": "shell", "frame": [200, 120, 600, 500] },
        { "id": 202, "element": 2, "title": "logs", "frame": [240, 140, 600, 500] },
        { "id": 203, "element": 3, "title": "later", "frame": [0, 30, 500, 400], "spaces": [2] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

std::string actionScenarioFor(std::uint64_t seed) {
    return hostedOnEvenSeeds(actionSequenceScenario, seed);
}

// The values index actionStepNames, so both lists keep the same order, and `count` stays last
// because it stands for the number of kinds.
enum class ActionStepKind : std::uint8_t {
    scrub,
    select,
    reorder,
    resize,
    sendToDesktop,
    floatToTile,
    minimizedToTile,
    command,
    open,
    close,
    desktop,
    wait,
    count
};

constexpr const char* actionStepNames[] = {"scrub",   "select",          "reorder", "resize", "sendToDesktop",
                                           "floatToTile", "minimizedToTile", "command", "open", "close",
                                           "desktop", "wait"};
// Catches a kind added without its name; two names swapped would still pass, as just the lengths
// are compared.
static_assert(std::size(actionStepNames) == static_cast<std::size_t>(ActionStepKind::count));

// A command step takes the entry at `a` modulo 8, so a = 10 gives index 2, moveWindowLeft.
constexpr const char* actionStepCommands[] = {"toggleFloat", "minimize",   "moveWindowLeft", "moveWindowRight",
                                              "focusLeft",   "focusRight", "growWidth",      "retile"};

using ActionStep = SequenceStep<ActionStepKind>;

class ActionRun {
public:
    // Time has to be advanced for startup to finish: up to 10 s until the manager reports it has
    // started, then 3 s more for the first layout to settle before a step is applied.
    explicit ActionRun(std::uint64_t seed) : program({"kestrune"}, "", actionScenarioFor(seed)) {
        program.create();
        program.finishLaunching();
        program.world.advanceUntil([&] { return manager().startup.started; }, 10);
        program.world.advance(3.0);
    }

    DelegateProgram program;
    // Numbers the titles of opened windows, m0, m1 and so on, so that no two of them share one.
    std::uint32_t opened = 0;
    /// Scrubs that moved the shown canvas.
    std::uint32_t scrubs = 0;
    /// The Mac's key window when a scrub scrolled away from it, until focus moves.
    std::optional<WindowNumber> scrolledAwayFrom;

    // Reads the manager directly, without the main queue; the constructor uses it after launching,
    // while lane() serves the steps and the check.
    WindowManager& manager() { return *program.delegate->windowManager; }
    // Runs `f` on the main queue and waits for its result, advancing simulated time by up to 5 s.
    // The result is kept in an optional, which also tells when the block has run, so `f` has to
    // return a value, not void or a reference. Throws if the block has not run by then.
    template <class F>
    auto lane(F f) {
        std::optional<decltype(f(*program.delegate))> out;
        program.host->mainQueue().async([&] { out = f(*program.delegate); });
        program.world.advanceUntil([&] { return out.has_value(); }, 5);
        if (!out) throw std::runtime_error("the main lane did not run");
        return std::move(*out);
    }
    /// Runs `f` with the display's model, as its panel's view would call it; false before its first state.
    template <class F>
    bool onModel(F f) {
        return lane([&](AppDelegate& d) {
            if (!d.minimap) return false;
            const auto found = d.minimap->slots().find(actionDisplay);
            if (found == d.minimap->slots().end() || !found->second->model) return false;
            f(*found->second->model);
            return true;
        });
    }

    // The offset of the first current canvas, or 0 when there is none; a scrub then sees equal
    // values before and after and is not counted.
    double shownOffset() {
        return lane([](AppDelegate& d) {
            const auto shown = d.windowManager->currentCanvases();
            return shown.empty() ? 0.0 : shown.front().first->scrollOffset();
        });
    }

    /// The windows of the current canvases, tiled or not, in strip order; `999999` at times, a window no canvas holds.
    WindowNumber pick(std::uint32_t roll) {
        const auto windows = lane([](AppDelegate& d) {
            std::vector<WindowNumber> out;
            for (const auto& [canvas, display] : d.windowManager->currentCanvases())
                for (const auto& window : canvas->windows) out.push_back(window->windowID);
            return out;
        });
        // A roll divisible by 9 gives the unknown window, as does an empty strip. Otherwise the
        // quotient picks: roll 20 leaves remainder 2 and has quotient 2, so with six windows it
        // takes the one at index 2.
        if (windows.empty() || roll % 9 == 0) return 999'999;
        return windows[(roll / 9) % windows.size()];
    }

    // Both numbers of a step are used through a modulo, so any pair is valid input. Some ranges
    // reach past what exists on purpose, such as slot -1. A callback that is not set is skipped,
    // and time still advances after the step.
    void apply(const ActionStep& s) {
        auto& world = program.world;
        // Taken before the step acts, so that the end of this method can tell whether focus has
        // moved.
        const auto keyBefore = world.keyWindow();
        switch (s.kind) {
            case ActionStepKind::scrub: {
                constexpr double unusable[] = {std::numeric_limits<double>::quiet_NaN(),
                                               std::numeric_limits<double>::infinity(),
                                               -std::numeric_limits<double>::infinity()};
                // Starts between -1000 and 3000 and moves by 60 per event, upwards for an odd `a`.
                // With a = 1500 and b = 12 there are three events: 500, 440, 380.
                const double start = static_cast<double>(s.a % 4001) - 1000;
                const std::uint32_t events = 1 + s.b % 5;
                const double before = shownOffset();
                onModel([&](MinimapModel& model) {
                    // The whole gesture runs in one block on the main queue, so no other block of
                    // that queue comes between its beginning and its end.
                    if (model.onInteractionBegan) model.onInteractionBegan();
                    for (std::uint32_t i = 0; i < events; ++i) {
                        // At most one event is not finite, the one whose index equals `b` modulo
                        // 13. With b = 14 there are five events and the second is replaced; a = 4
                        // makes it positive infinity. With b = 12 the index would be past the
                        // third event, so all stay finite.
                        const double offset = s.b % 13 == i ? unusable[s.a % 3] : start + 60.0 * i * (s.a % 2 ? 1 : -1);
                        if (model.onScrub) model.onScrub(offset);
                    }
                    if (model.onInteractionEnded) model.onInteractionEnded();
                });
                // Counts real movement only, since the coverage test at the end relies on this
                // number.
                if (shownOffset() != before) ++scrubs;
                // Recorded even if the offset did not change. It outlives this step, because the
                // parked window may stay focused through later ones.
                scrolledAwayFrom = world.keyWindow();
                break;
            }
            case ActionStepKind::select:
                onModel([&](MinimapModel& model) {
                    // Indexes run from -1 to 7, so one before the first tile and some past the
                    // last are tried too.
                    if (model.onSelect) model.onSelect(static_cast<std::int64_t>(s.a % 9) - 1);
                });
                break;
            case ActionStepKind::reorder:
                onModel([&](MinimapModel& model) {
                    if (model.onReorder)
                        model.onReorder(static_cast<std::int64_t>(s.a % 8) - 1, static_cast<std::int64_t>(s.b % 8) - 1);
                });
                break;
            case ActionStepKind::resize: {
                // pick() waits for the main queue itself, so it is called before onModel() and not
                // inside its block.
                const WindowNumber window = pick(s.b);
                // Widths go from 80 to 2479, well beyond the display's 1440; a multiple of 17
                // gives the negative width instead.
                const double width = s.a % 17 == 0 ? -50 : 80.0 + s.a % 2400;
                onModel([&](MinimapModel& model) {
                    if (model.onResize) model.onResize(window, width, s.b % 2 == 0);
                });
                break;
            }
            case ActionStepKind::sendToDesktop: {
                const WindowNumber window = pick(s.b);
                // 77 is no Desktop of the scenario. a = 5 gives 77, a = 7 gives Desktop 1 and a =
                // 8 Desktop 2, which may be the one the window is already on.
                const SpaceId space = s.a % 5 == 0 ? 77 : (s.a % 2 ? 1 : 2);
                onModel([&](MinimapModel& model) {
                    if (model.onSendToDesktop) model.onSendToDesktop(window, space);
                });
                break;
            }
            case ActionStepKind::floatToTile:
            case ActionStepKind::minimizedToTile: {
                const std::int64_t slot = static_cast<std::int64_t>(s.a % 7) - 1;
                // Mostly a chip the minimap shows, else any window.
                const WindowNumber other = pick(s.b);
                onModel([&](MinimapModel& model) {
                    // Read inside the block, so the chip is chosen from the same state the
                    // callback then acts on.
                    const MinimapState& state = model.state();
                    if (s.kind == ActionStepKind::floatToTile) {
                        const WindowNumber window =
                            state.floats.empty() || s.a % 5 == 0 ? other : state.floats[s.b % state.floats.size()].id;
                        if (model.onFloatToTile) model.onFloatToTile(window, slot);
                    } else {
                        const WindowNumber window = state.minimized.empty() || s.a % 5 == 0
                                                        ? other
                                                        : state.minimized[s.b % state.minimized.size()].id;
                        if (model.onMinimizedToTile) model.onMinimizedToTile(window, slot);
                    }
                });
                break;
            }
            case ActionStepKind::command: {
                const auto command = CommandIdentity::fromID(actionStepCommands[s.a % std::size(actionStepCommands)]);
                if (!command) break;
                // The result is returned because lane() needs a value to know the block has run;
                // nothing here looks at it.
                lane([&](AppDelegate& d) { return d.windowManager->performCommand(*command, CommandOrigin::hotkey); });
                break;
            }
            case ActionStepKind::open: {
                sim::WindowState window;
                window.title = "m" + std::to_string(opened++);
                // The left edge is at most 599 and the width at most 699, so a new window ends by
                // 1298 and lies wholly on the display.
                window.frame = Rect{{static_cast<double>(s.b % 600), 40}, {400.0 + s.b % 300, 400}};
                world.openWindow(s.a % 2 ? 501 : 502, window);
                break;
            }
            case ActionStepKind::close: {
                const WindowNumber window = pick(s.b);
                // The world is asked as well, so a window that a canvas lists but the world does
                // not have is left alone.
                if (window != 999'999 && world.window(window).window) world.closeWindow(window);
                break;
            }
            // Two of three values ask for Desktop 1, where most windows start; the Desktop asked
            // for may already be shown.
            case ActionStepKind::desktop: world.switchDesktop(s.a % 3 == 0 ? 2 : 1); break;
            case ActionStepKind::wait: world.advance(0.1 * (s.a % 20)); break;
            case ActionStepKind::count: break;
        }
        // A new window's arrival is looked for for 2 s.
        world.advance(s.kind == ActionStepKind::open || s.kind == ActionStepKind::desktop ? 2.1 : 0.5);
        // Compared after time has advanced, so focus that moves late counts. A scrub is exempt, as
        // it has just recorded the window itself.
        if (s.kind != ActionStepKind::scrub && world.keyWindow() != keyBefore) scrolledAwayFrom.reset();
    }

    // Returns an empty string when all holds, else the first problem found: layout violations,
    // then scroll offsets, then windows managed twice or lost.
    std::string check() {
        auto& world = program.world;
        auto violations = lane([](AppDelegate& d) { return d.windowManager->layoutViolations(); });
        // A scrub leaves the Mac's focus on the window it scrolled away from, parked, until focus moves.
        if (const auto key = world.keyWindow(); key && scrolledAwayFrom == key)
            std::erase_if(violations, [&](const auto& violation) {
                // Drops this one kind for this one window; another violation of the same window is
                // still reported.
                return violation.kind == LayoutInvariant::Violation::Kind::focusedParked && violation.windowID == *key;
            });
        if (!violations.empty())
            return std::string("layout violation ") + std::string(toString(violations.front().kind)) + " of " +
                   std::to_string(violations.front().windowID);
        return lane([&](AppDelegate& d) -> std::string {
            WindowManager& wm = *d.windowManager;
            // Goes through the canvases of hidden Desktops too, not just the shown one.
            for (const auto& [key, canvas] : wm.model.canvases) {
                if (!std::isfinite(canvas->scrollOffset()))
                    return "scroll offset not finite on space " + std::to_string(key.spaceID);
            }
            if (std::string problem = windowManagedTwiceOrLost(wm, world); !problem.empty()) return problem;
            return {};
        });
    }
};

// The same seed gives the same steps on any platform: the engine's output is fixed by the
// standard, and a plain modulo is used where the library's distributions may differ. A longer
// count extends the list without changing its start.
std::vector<ActionStep> actionSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<ActionStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        // The bounds below add up, so each kind's share of 24 is its bound less the one before:
        // scrub has 5, command 3 (16 to 18), open 1. A new kind needs its bound and this 24
        // adjusted together.
        const auto roll = rng() % 24;
        const ActionStepKind kind = roll < 5    ? ActionStepKind::scrub
                                    : roll < 7  ? ActionStepKind::select
                                    : roll < 9  ? ActionStepKind::reorder
                                    : roll < 11 ? ActionStepKind::resize
                                    : roll < 12 ? ActionStepKind::sendToDesktop
                                    : roll < 14 ? ActionStepKind::floatToTile
                                    : roll < 16 ? ActionStepKind::minimizedToTile
                                    : roll < 19 ? ActionStepKind::command
                                    : roll < 20 ? ActionStepKind::open
                                    : roll < 21 ? ActionStepKind::close
                                    : roll < 22 ? ActionStepKind::desktop
                                                : ActionStepKind::wait;
        // Braces evaluate left to right, so `a` is always drawn before `b`; each step uses three
        // draws in a fixed order.
        steps.push_back({kind, static_cast<std::uint32_t>(rng()), static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

const RandomisedSequence<ActionRun, ActionStepKind> actionSequence{
    .kinds = actionStepNames,
    .generate = actionSteps,
    .seeds = {1, 2, 3},
    .steps = 40,
    .seedSteps = 80,
    .checkFirst = true,
    .covered =
        [](ActionRun& run, const std::string& label) {
            // Without this, a run whose minimap callbacks never took effect would pass on a layout
            // nobody had scrolled.
            EXPECT_GT(run.scrubs, 0u) << label << ": a scrub moved the strip";
        },
    .coveredFrom = 30,
    .note = [](const ActionStep& step) -> std::string {
        // Uses the same modulo as apply(), so the note names the command that was performed.
        return step.kind == ActionStepKind::command ? actionStepCommands[step.a % std::size(actionStepCommands)] : "";
    },
};

TEST(MinimapActionSequence, ScrubsAndMinimapActionsKeepTheLayoutWhole) { playSequence(actionSequence); }

}  // namespace
}  // namespace kestrune
