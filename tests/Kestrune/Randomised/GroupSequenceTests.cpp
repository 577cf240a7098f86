/*
 * Turns each seed into a fixed list of steps and plays it against a whole simulated program,
 * looking for a broken rule after every step. groupSteps draws the list, and GroupRun launches the
 * program, carries out one step in apply and judges the result in check. Nearly all access to the
 * delegate goes through lane, which runs a closure on the main queue while the simulated clock
 * advances. apply leaves the group orders from before the step in ordersBefore, and check compares
 * them with the orders it reads afterwards, so a check speaks only for the step just applied.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/Kestrune/Randomised/EveryWindowOnce.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Random sequences of selections and window groups on the program as the
// shell wires it: the minimap's box clicks (replace, toggle, extend), select
// all and clear, the window menu's lock, remove, ungroup and split through
// the group menu actions the delegate hands out, the minimap's block
// reorders, and the move, width, float and arrange commands around them,
// windows opening and closing, the Desktop switched and time passing; even
// seeds on macOS 27, with strips and stacks.
//
// The invariants, after every step: a canvas's selection names only its
// windows and its anchor is one of them; each live group's columns are side
// by side in one strip of one canvas; a step that is not a group edit leaves
// each group's members in the same order; no window lost or managed twice.
// The sequence plays on the harness of this folder (SequenceHarness.hpp).

namespace kestrune {
namespace {

// Must stay equal to the display uuid in the scenario below, because the minimap slots are called
// with this string.
constexpr const char* groupDisplay = "CCCCCCCC-3333";

// Window 203 starts on Desktop 2, so the desktop step has something to switch to. The open step
// names pids 501 and 502, so these two apps must keep their numbers.
constexpr const char* groupSequenceScenario = R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "displays": [
    { "id": 1, "uuid": "CCCCCCCC-3333", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2], "current": 1 } ],
  "apps": [
    { "pid": 90, "bundle": "com.apple.dock", "name": "Dock", "policy": "accessory" },
    { "pid": 91, "bundle": "com.apple.WindowManager", "name": "WindowManager", "policy": "accessory" },
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 500, 600] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 500, 600] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [120, 100, 500, 600] },
        { "id": 104, "element": 4, "title": "four.md", "frame": [160, 120, 500, 600] } ] },
    { "pid": 502, "bundle": "com.example.terminal", "name": "Terminal",
      "windows": [
        { "id": 201, "element": 1, "title": "shell", "frame": [200, 120, 600, 500] },
        { "id": 202, "element": 2, "title": "logs", "frame": [240, 140, 600, 500] },
        { "id": 203, "element": 3, "title": "later", "frame": [0, 30, 500, 400], "spaces": [2] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

/// Even seeds run on macOS 27, where the strip is hosted and has lanes and stacks.
std::string groupScenarioFor(std::uint64_t seed) {
    return hostedOnEvenSeeds(groupSequenceScenario, seed);
}

// The last enumerator, count, is no step: it gives the number of kinds, which the name table is
// checked against.
enum class GroupStepKind : std::uint8_t {
    select,
    selectAll,
    clear,
    lock,
    remove,
    ungroup,
    split,
    reorderBlock,
    command,
    open,
    close,
    desktop,
    wait,
    count
};

constexpr const char* groupStepNames[] = {"select", "selectAll", "clear",   "lock", "remove",  "ungroup", "split",
                                          "reorderBlock", "command", "open", "close", "desktop", "wait"};
// Catches a kind without a name, but not two names in the wrong order, so the table has to follow
// the enum by hand.
static_assert(std::size(groupStepNames) == static_cast<std::size_t>(GroupStepKind::count));

// An entry listed twice is drawn twice as often: moveWindowLeft and moveWindowRight hold 2 of the
// 16 places each. apply and the note at the end of the file index this table with the same
// expression.
constexpr const char* groupStepCommands[] = {"moveWindowLeft", "moveWindowRight", "moveWindowLeft", "moveWindowRight",
                                             "scrollLeft",     "scrollRight",     "growWidth",      "shrinkWidth",
                                             "toggleFloat",    "arrangeSelectedEvenly", "retile", "toggleFullWidth",
                                             "stackLeft",      "unstack",         "moveWindowLaneDown", "focusLaneUp"};

using GroupStep = SequenceStep<GroupStepKind>;

// These four may change who belongs to a group, so the member order is not compared across them.
// reorderBlock is left out on purpose of the rule: moving a block must keep the order inside it.
bool editsGroups(GroupStepKind kind) {
    return kind == GroupStepKind::lock || kind == GroupStepKind::remove || kind == GroupStepKind::ungroup ||
           kind == GroupStepKind::split;
}

/// Each group's members in strip order, over every canvas.
using GroupOrders = std::map<GroupID, std::vector<WindowNumber>>;

/// A group's members still in the order they had, among those in it before and after.
std::string orderProblem(const GroupOrders& before, const GroupOrders& after) {
    // Only windows in the group both before and after count, so joining or leaving is no problem
    // by itself. With 1, 2, 3 before and 3, 1, 4 after, kept is 3, 1 and had is 1, 3, which is
    // reported; 1, 4, 3 after would give 1, 3 twice and pass.
    for (const auto& [group, members] : after) {
        const auto was = before.find(group);
        // A group made since then has no earlier order to keep, and a group that is gone is not
        // visited at all.
        if (was == before.end()) continue;
        const std::set<WindowNumber> now(members.begin(), members.end());
        const std::set<WindowNumber> then(was->second.begin(), was->second.end());
        std::vector<WindowNumber> kept, had;
        for (WindowNumber id : members)
            if (then.contains(id)) kept.push_back(id);
        for (WindowNumber id : was->second)
            if (now.contains(id)) had.push_back(id);
        if (kept != had) return "group " + group.raw + " members reordered";
    }
    return {};
}

class GroupRun {
public:
    // Startup runs on the simulated clock, so the world has to be advanced before the manager
    // reports that it started. The extra 3 seconds let the first work after startup finish before
    // any step or check.
    explicit GroupRun(std::uint64_t seed) : program({"kestrune"}, "", groupScenarioFor(seed)) {
        program.create();
        program.finishLaunching();
        program.world.advanceUntil([&] { return manager().startup.started; }, 10);
        program.world.advance(3.0);
    }

    DelegateProgram program;
    // Numbers the titles of opened windows, g0, g1 and so on, so that no two of them share a
    // title.
    std::uint32_t opened = 0;
    /// Groups the run locked, over its steps.
    std::size_t locks = 0;

    WindowManager& manager() { return *program.delegate->windowManager; }
    template <class F>
    auto lane(F f) {
        // The result type is taken from the closure, and an optional cannot hold void, which is
        // why closures with nothing to tell return true. An empty optional means that the closure
        // has not run yet.
        std::optional<decltype(f(*program.delegate))> out;
        program.host->mainQueue().async([&] { out = f(*program.delegate); });
        program.world.advanceUntil([&] { return out.has_value(); }, 5);
        if (!out) throw std::runtime_error("the main lane did not run");
        return std::move(*out);
    }

    /// The tiled windows of the current canvases, in strip order; `999999` at
    /// times, a window no canvas holds.
    WindowNumber pick(std::uint32_t roll) {
        // Calls lane itself, so it has to be called from outside a lane closure; inside one it
        // would wait for a job queued behind the one that is running.
        const auto windows = lane([](AppDelegate& d) {
            std::vector<WindowNumber> out;
            for (const auto& [canvas, display] : d.windowManager->currentCanvases())
                for (const auto& window : canvas->tiledWindows()) out.push_back(window->windowID);
            return out;
        });
        // The remainder by 9 decides whether a window is picked and the quotient decides which, so
        // the two choices don't disturb each other. A roll of 20 with four windows leaves
        // remainder 2 and takes index 2, the third window. The empty test also keeps the next line
        // from dividing by zero.
        if (windows.empty() || roll % 9 == 0) return 999'999;
        return windows[(roll / 9) % windows.size()];
    }

    /// Each group's members before the last step, unless it edited groups.
    std::optional<GroupOrders> ordersBefore;

    void apply(const GroupStep& s) {
        auto& world = program.world;
        // Cleared first, so that a step that edits groups leaves nothing for check to compare and
        // never an order from an earlier step.
        ordersBefore.reset();
        if (!editsGroups(s.kind)) ordersBefore = groupOrders();
        // Counted before the step, so that the end of apply can tell whether this step added a
        // line.
        const std::size_t locksBefore = program.logLines("group: locked ").size();
        switch (s.kind) {
            case GroupStepKind::select: {
                const WindowNumber window = pick(s.b);
                lane([&](AppDelegate& d) {
                    // Relies on SelectionIntent numbering its three intents from 0 to 2.
                    d.minimapSlots.onSelectBox(groupDisplay, window, static_cast<SelectionIntent>(s.a % 3));
                    return true;
                });
                break;
            }
            case GroupStepKind::selectAll:
                lane([](AppDelegate& d) {
                    d.minimapSlots.onSelectAll(groupDisplay);
                    return true;
                });
                break;
            case GroupStepKind::clear:
                lane([](AppDelegate& d) {
                    d.minimapSlots.onClearSelection(groupDisplay);
                    return true;
                });
                break;
            case GroupStepKind::lock:
            case GroupStepKind::remove:
            case GroupStepKind::ungroup: {
                // Three of four locks get a second window to reach to; when s.a is a multiple of 4
                // the lock works on whatever selection earlier steps left. For s.a = 22 the
                // remainder is 2, so pick gets 22 / 4 = 5, and 5 / 9 = 0 takes the first window.
                // Both picks happen here because the closure below already runs on the main queue.
                const WindowNumber window = pick(s.b);
                // Most locks take a run the clicks just selected, from the window to another.
                const std::optional<WindowNumber> reach =
                    s.kind == GroupStepKind::lock && s.a % 4 ? std::optional(pick(s.a / 4)) : std::nullopt;
                lane([&](AppDelegate& d) {
                    if (reach) {
                        // The clicks and the lock share one closure, so no other job of the main
                        // queue comes between them. The window and the reach may be the same one,
                        // or 999999.
                        d.minimapSlots.onSelectBox(groupDisplay, window, SelectionIntent::replace);
                        d.minimapSlots.onSelectBox(groupDisplay, window, SelectionIntent::toggle);
                        d.minimapSlots.onSelectBox(groupDisplay, *reach, SelectionIntent::extend);
                    }
                    const WindowGroupMenuActions& actions = d.minimapSlots.groupMenuActions;
                    (void)actions.state(window);
                    if (s.kind == GroupStepKind::lock) actions.onLock(window);
                    if (s.kind == GroupStepKind::remove) actions.onRemove(window);
                    if (s.kind == GroupStepKind::ungroup) actions.onUngroup(window);
                    return true;
                });
                break;
            }
            case GroupStepKind::split: {
                const WindowNumber window = pick(s.b);
                lane([&](AppDelegate& d) {
                    WindowManager& wm = *d.windowManager;
                    const auto located = wm.locateWindow(window);
                    // The step does nothing when there is no boundary to split at: the window is
                    // not located, is in no group, or is the last column of its group and has no
                    // next one.
                    if (!located) return false;
                    const auto members = wm.groupMemberMap(*located->canvas);
                    const auto member = members.find(window);
                    const auto at = wm.groupLocation(window);
                    if (member == members.end() || !member->second.nextColumn || !at) return false;
                    // Now and then a boundary that no longer holds: the columns the other way round.
                    const bool stale = s.a % 5 == 0;
                    // With columns 4 and 7, s.a = 12 sends 4 as left and 7 as right, while s.a =
                    // 10 is a multiple of 5 and sends 7 and 4.
                    const std::uint32_t left = stale ? *member->second.nextColumn : member->second.column;
                    const std::uint32_t right = stale ? member->second.column : *member->second.nextColumn;
                    d.switcher->groupMenuActions.onSplit({member->second.group, left, right, *at});
                    return true;
                });
                break;
            }
            case GroupStepKind::reorderBlock:
                lane([&](AppDelegate& d) {
                    // The target runs from 0 to 7 however many blocks there are, so positions past
                    // the last block are tried as well.
                    d.minimapSlots.onReorderBlock(groupDisplay, static_cast<std::int64_t>(s.a % 8));
                    return true;
                });
                break;
            case GroupStepKind::command: {
                const auto command = CommandIdentity::fromID(groupStepCommands[s.a % std::size(groupStepCommands)]);
                // An id that CommandIdentity doesn't know makes the step a plain half second of
                // time.
                if (!command) break;
                const CommandOrigin origin = s.b % 2 ? CommandOrigin::cli : CommandOrigin::hotkey;
                lane([&](AppDelegate& d) { return d.windowManager->performCommand(*command, origin); });
                break;
            }
            case GroupStepKind::open: {
                // The width lies between 400 and 699 and the left edge between 0 and 599: s.b =
                // 1250 gives x = 50 and a width of 450.
                sim::WindowState window;
                window.title = "g" + std::to_string(opened++);
                window.frame = Rect{{static_cast<double>(s.b % 600), 40}, {400.0 + s.b % 300, 400}};
                world.openWindow(s.a % 2 ? 501 : 502, window);
                break;
            }
            case GroupStepKind::close: {
                const WindowNumber window = pick(s.b);
                // Keep a few, so there is something to group.
                if (window != 999'999 && lane([](AppDelegate& d) {
                        std::size_t count = 0;
                        for (const auto& [canvas, display] : d.windowManager->currentCanvases())
                            count += canvas->tiledWindows().size();
                        return count;
                    }) > 4)
                    world.closeWindow(window);
                break;
            }
            case GroupStepKind::desktop: {
                // About one step in three goes to Desktop 2 and the others to Desktop 1, which may
                // already be the current one.
                const SpaceId space = s.a % 3 == 0 ? 2 : 1;
                world.switchDesktop(space);
                break;
            }
            case GroupStepKind::wait: world.advance(0.1 * (s.a % 20)); break;
            case GroupStepKind::count: break;
        }
        // A new window's arrival is looked for for 2 s.
        world.advance(s.kind == GroupStepKind::open || s.kind == GroupStepKind::desktop ? 2.1 : 0.5);
        // Read after the clock has moved, so a lock logged during that time still counts. The
        // comparison adds at most 1 for each step.
        locks += program.logLines("group: locked ").size() > locksBefore;
    }

    GroupOrders groupOrders() {
        // Goes over all canvases of the model, not only the current ones, so a group on a Desktop
        // out of view is compared too.
        return lane([](AppDelegate& d) {
            GroupOrders orders;
            for (const auto& [key, canvas] : d.windowManager->model.canvases)
                for (const auto& window : canvas->tiledWindows())
                    if (const auto group = canvas->groupOf.find(window->windowID); group != canvas->groupOf.end())
                        orders[group->second].push_back(window->windowID);
            return orders;
        });
    }

    std::string check() {
        // The layout comes first, so orders are compared only when each group is known to lie in
        // one piece on one canvas. Before the first step there is no earlier order, and only the
        // layout is judged.
        std::string problem = layoutProblem();
        if (problem.empty() && ordersBefore) problem = orderProblem(*ordersBefore, groupOrders());
        return problem;
    }

    std::string layoutProblem() {
        auto& world = program.world;
        // Everything is read in one job of the main queue, so the parts belong to the same moment.
        // The return type is spelled out because the branches return literals, strings and an
        // empty brace.
        return lane([&](AppDelegate& d) -> std::string {
            WindowManager& wm = *d.windowManager;
            std::map<GroupID, SpaceId> groupSpace;
            for (const auto& [key, canvas] : wm.model.canvases) {
                const std::string space = " on space " + std::to_string(key.spaceID);
                for (const WindowNumber id : canvas->selection.ids())
                    if (!canvas->containsWindow(id)) return "selects window " + std::to_string(id) + " it does not hold" + space;
                // Together with the loop above this makes the anchor a window of the canvas.
                // Having no anchor is allowed.
                if (const auto anchor = canvas->selection.anchorID(); anchor && !canvas->selection.contains(*anchor))
                    return "anchors an unselected window" + space;
                const auto tiled = canvas->tiledWindows();
                // Indices are added in rising order, so the first and last entry of a group are
                // its leftmost and rightmost places, which the adjacency test below relies on.
                std::map<GroupID, std::vector<std::size_t>> places;
                for (std::size_t i = 0; i < tiled.size(); ++i)
                    if (const auto group = canvas->groupOf.find(tiled[i]->windowID); group != canvas->groupOf.end())
                        places[group->second].push_back(i);
                for (const auto& [group, at] : places) {
                    const std::string which = "group " + group.raw;
                    // emplace refuses a group that an earlier canvas already entered, and the
                    // entry it returns then names that other space.
                    if (const auto [seen, fresh] = groupSpace.emplace(group, key.spaceID); !fresh)
                        return which + " on spaces " + std::to_string(seen->second) + " and " + std::to_string(key.spaceID);
                    std::set<LaneID> lanes;
                    for (std::size_t i : at) lanes.insert(canvas->lane(tiled[i]->windowID));
                    if (lanes.size() > 1) return which + " across strips" + space;
                    // Places 2, 3, 4 span 4 - 2 + 1 = 3, the number of members. Places 2 and 4
                    // also span 3 but are only two members, so another window stands between them.
                    if (at.back() - at.front() + 1 != at.size()) return which + " not side by side" + space;
                }
            }
            if (std::string problem = windowManagedTwiceOrLost(wm, world); !problem.empty()) return problem;
            return {};
        });
    }
};

// The generator's output is fixed by the C++ standard, so a seed gives the same steps everywhere.
// Each step takes three draws, so a longer list from the same seed begins with the shorter one.
std::vector<GroupStep> groupSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<GroupStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        // The bounds are running totals out of 24: select has 5 chances, lock has 3 (rolls 7 to 9)
        // and command has 4 (rolls 16 to 19). Adding a kind means moving the bounds after it.
        const auto roll = rng() % 24;
        const GroupStepKind kind = roll < 5    ? GroupStepKind::select
                                   : roll < 6  ? GroupStepKind::selectAll
                                   : roll < 7  ? GroupStepKind::clear
                                   : roll < 10 ? GroupStepKind::lock
                                   : roll < 11 ? GroupStepKind::remove
                                   : roll < 12 ? GroupStepKind::ungroup
                                   : roll < 14 ? GroupStepKind::split
                                   : roll < 16 ? GroupStepKind::reorderBlock
                                   : roll < 20 ? GroupStepKind::command
                                   : roll < 21 ? GroupStepKind::open
                                   : roll < 22 ? GroupStepKind::close
                                   : roll < 23 ? GroupStepKind::desktop
                                               : GroupStepKind::wait;
        // Braces evaluate from left to right, so the first draw is a and the second is b. A call
        // with parentheses would leave that order open.
        steps.push_back({kind, static_cast<std::uint32_t>(rng()), static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

const RandomisedSequence<GroupRun, GroupStepKind> groupSequence{
    .kinds = groupStepNames,
    .generate = groupSteps,
    .seeds = {1, 2, 3},
    .steps = 50,
    .seedSteps = 80,
    .checkFirst = true,
    .covered =
        [](GroupRun& run, const std::string& label) { EXPECT_GT(run.locks, 0u) << label << ": a lock made a group"; },
    .coveredFrom = 40,
    .note = [](const GroupStep& step) -> std::string {
        // Has to use the same index as apply, or the note would name a command that was not
        // played.
        return step.kind == GroupStepKind::command ? groupStepCommands[step.a % std::size(groupStepCommands)] : "";
    },
};

TEST(GroupSequence, GroupsMoveAsOneAndSelectionsHoldOnlyTheirCanvasWindows) { playSequence(groupSequence); }

}  // namespace
}  // namespace kestrune
