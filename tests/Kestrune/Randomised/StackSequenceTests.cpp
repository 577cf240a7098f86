#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"
#include "tests/Kestrune/Randomised/EveryWindowOnce.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Random sequences of stacks on a hosted strip of macOS 27: the lanes switch
// turned off and on again (the lane mode then folds or turns on the current
// canvas), the stack, unstack, strip, move and width commands, stack drops
// and strip drops through the chord drag, windows opening (some too tall to
// share a column) and closing, and time passing. After every step: stacks
// only on lanes-on canvases; each stack's members contiguous in strip order,
// in one strip and making one column, each with the same stack id; no stack
// of one member; no window lost or managed twice.
//
// The sequence plays on the harness of this folder (SequenceHarness.hpp).

namespace kestrune {
namespace {

enum class StackStepKind : std::uint8_t { lanes, command, stackDrop, open, close, wait, count };

constexpr const char* stackStepNames[] = {"lanes", "command", "stackDrop", "open", "close", "wait"};
static_assert(std::size(stackStepNames) == static_cast<std::size_t>(StackStepKind::count));

// The stack commands weigh twice; the rest move focus, windows, strips and widths around them.
constexpr const char* stackStepCommands[] = {
    "stackLeft",         "stackLeft",          "stackRight",         "stackRight",          "unstack",
    "unstack",           "scrollLeft",         "scrollRight",        "focusLaneUp",         "focusLaneDown",
    "laneJumpDown",      "moveWindowLeft",     "moveWindowRight",    "moveWindowLaneUp",    "moveWindowLaneDown",
    "moveLaneUp",        "growWidth",          "shrinkWidth",        "cycleSizePresetNext", "toggleFullWidth",
    "cycleStackPresetUp", "toggleFullHeightInStack", "toggleFloat", "retile"};

constexpr CommandOrigin stackStepOrigins[] = {CommandOrigin::hotkey, CommandOrigin::cli, CommandOrigin::menu};

using StackStep = SequenceStep<StackStepKind>;

class StackRun {
public:
    explicit StackRun(std::uint64_t seed) : program(randomisedHostedScenario(seed)) { program.settle(); }

    RandomisedProgram program;
    std::uint32_t opened = 0;
    /// Stacks made by a command and by a drop, over the steps.
    std::size_t commandStacks = 0;
    std::size_t dropStacks = 0;

    void apply(const StackStep& s) {
        auto& world = program.world;
        // Counted step by step: the log's tail drops its oldest lines.
        const std::size_t commandsBefore = program.loggedCount("stacks: stack ");
        const std::size_t dropsBefore = program.loggedCount("chord-drag: placed wid=");
        switch (s.kind) {
            case StackStepKind::lanes: {
                // Off now and then; on otherwise, which turns a folded canvas's lanes on again.
                const bool on = s.a % 4 != 0;
                program.run([&](WindowManager& wm) {
                    program.settings->lanesExperiment = on;
                    wm.relayoutAllCanvases();
                    return true;
                });
                break;
            }
            case StackStepKind::command: {
                const auto command = CommandIdentity::fromID(stackStepCommands[s.a % std::size(stackStepCommands)]);
                if (!command) break;
                const CommandOrigin origin = stackStepOrigins[s.b % std::size(stackStepOrigins)];
                program.run([&](WindowManager& wm) { return wm.performCommand(*command, origin); });
                break;
            }
            case StackStepKind::stackDrop: stackDrop(s); break;
            case StackStepKind::open: {
                sim::WindowState window;
                window.title = "s" + std::to_string(opened++);
                window.frame = Rect{{static_cast<double>(s.b % 600), 40}, {500.0 + s.b % 300, 400}};
                // Some are too tall to share a column with another.
                if (s.b % 3 == 0) window.min = Size{300, 350.0 + s.b % 250};
                world.openWindow(s.a % 2 ? 501 : 502, window);
                break;
            }
            case StackStepKind::close: {
                const auto windows = tiledWindows();
                // Keep a few, so there is something to stack.
                if (windows.size() > 3) world.closeWindow(windows[s.a % windows.size()]);
                break;
            }
            case StackStepKind::wait: world.advance(0.1 * (s.a % 20)); break;
            case StackStepKind::count: break;
        }
        // Events reach the manager through its observers before they schedule a
        // refresh; the wait outlasts a new window's arrival (2.0 s).
        program.world.advance(s.kind == StackStepKind::open ? 2.1 : 0.5);
        program.settle();
        commandStacks += program.loggedCount("stacks: stack ") > commandsBefore;
        dropStacks += program.loggedCount("chord-drag: placed wid=") > dropsBefore;
    }

    std::vector<WindowNumber> tiledWindows() {
        return program.run([](WindowManager& wm) {
            std::vector<WindowNumber> out;
            for (const auto& [canvas, display] : wm.currentCanvases())
                for (const auto& window : canvas->tiledWindows()) out.push_back(window->windowID);
            return out;
        });
    }

    /// A chord drag of a shown tiled window released over another one of its
    /// canvas: in its top or bottom band (a stack drop), at its side (a strip
    /// drop), or in its middle (none).
    void stackDrop(const StackStep& s) {
        struct Aim {
            WindowNumber dragged = 0;
            Point start;
            Point drop;
        };
        const auto aim = program.run([&](WindowManager& wm) -> std::optional<Aim> {
            for (const auto& [canvas, display] : wm.currentCanvases()) {
                std::vector<std::pair<WindowNumber, Rect>> shown;
                for (const auto& window : canvas->tiledWindows())
                    if (const auto rect = wm.visibleTileFrame(window->windowID, *canvas, display)) {
                        // Only what the display shows can be pressed on or aimed at.
                        const Rect seen = rect->intersection(display.visibleFrame);
                        if (!seen.isNull() && seen.width() >= 60 && seen.height() >= 60)
                            shown.emplace_back(window->windowID, seen);
                    }
                if (shown.size() < 2) continue;
                const auto& [dragged, from] = shown[s.a % shown.size()];
                const auto& [target, onto] = shown[(s.a % shown.size() + 1 + s.b % (shown.size() - 1)) % shown.size()];
                (void)target;
                const double inset = onto.height() * 0.08;
                const Point drop = s.b % 5 == 4   ? Point{onto.maxX() - 8, onto.midY()}
                                   : s.b % 5 == 3 ? Point{onto.midX(), onto.midY()}
                                   : s.b % 2      ? Point{onto.midX(), onto.minY() + inset}
                                                  : Point{onto.midX(), onto.maxY() - inset};
                return Aim{dragged, Point{from.midX(), from.midY()}, drop};
            }
            return std::nullopt;
        });
        if (!aim) return;
        const bool started = program.run([&](WindowManager& wm) {
            const auto hit = wm.chordDragHit(aim->dragged, aim->start);
            if (!hit) return false;
            wm.startChordDrag(ChordDragController::Kind::move, *hit, aim->start);
            wm.mutateChordDrag([](std::optional<ChordDragState>& drag) {
                if (!drag) return false;
                drag->zones = true;
                return true;
            });
            return true;
        });
        if (std::getenv("KESTRUNE_RANDOM_TRACE"))
            std::cerr << "stack drop of " << aim->dragged << " at (" << aim->drop.x << ", " << aim->drop.y << "): "
                      << (started ? "started" : "no drag") << "\n";
        if (!started) return;
        for (int i = 1; i <= 3; ++i) {
            const Point at{aim->start.x + (aim->drop.x - aim->start.x) * i / 3,
                           aim->start.y + (aim->drop.y - aim->start.y) * i / 3};
            program.run([&](WindowManager& wm) {
                wm.updateChordDragTarget(at);
                return true;
            });
            program.world.advance(0.02);
        }
        program.run([&](WindowManager& wm) {
            wm.finishChordDrag(aim->drop);
            return true;
        });
        program.world.advance(0.2);
    }

    std::string check() {
        auto& world = program.world;
        return program.run([&](WindowManager& wm) -> std::string {
            for (const auto& [key, canvas] : wm.model.canvases) {
                const std::string space = " on space " + std::to_string(key.spaceID);
                if (!canvas->lanesEnabled) {
                    if (!canvas->stackOf.empty())
                        return "window " + std::to_string(canvas->stackOf.begin()->first) +
                               " stacked with lanes off" + space;
                    continue;
                }
                std::map<StackID, std::vector<WindowNumber>> members;
                for (const auto& [id, stack] : canvas->stackOf) members[stack].push_back(id);
                for (const auto& [stack, ids] : members) {
                    const std::string which = "stack " + stack.raw + space;
                    if (ids.size() < 2) return which + " of one member keeps its id";
                    const auto lane = canvas->laneOf.find(ids.front());
                    if (lane == canvas->laneOf.end()) return which + " has a member in no strip";
                    for (WindowNumber id : ids)
                        if (const auto at = canvas->laneOf.find(id); at == canvas->laneOf.end() || at->second != lane->second)
                            return which + " across strips";
                    const auto strip = canvas->laneMembers(lane->second);
                    std::vector<std::size_t> places;
                    for (std::size_t i = 0; i < strip.size(); ++i)
                        if (canvas->stackOf.contains(strip[i]->windowID) &&
                            canvas->stackOf.at(strip[i]->windowID) == stack)
                            places.push_back(i);
                    if (places.size() != ids.size()) return which + " has members its strip does not arrange";
                    if (places.back() - places.front() + 1 != places.size()) return which + " not contiguous";
                    std::size_t columns = 0;
                    for (const auto& column : canvas->columns(lane->second)) {
                        const bool holds = std::any_of(column.begin(), column.end(), [&](WindowNumber id) {
                            return std::find(ids.begin(), ids.end(), id) != ids.end();
                        });
                        if (!holds) continue;
                        ++columns;
                        for (WindowNumber id : column)
                            if (const auto of = canvas->stackOf.find(id); of == canvas->stackOf.end() || of->second != stack)
                                return which + "'s column holds window " + std::to_string(id) + " of another stack";
                        if (column.size() != ids.size()) return which + " is not one whole column";
                    }
                    if (columns != 1) return which + " in " + std::to_string(columns) + " columns";
                }
            }
            if (std::string problem = windowManagedTwiceOrLost(wm, world); !problem.empty()) return problem;
            return {};
        });
    }
};

std::vector<StackStep> stackSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<StackStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        const auto roll = rng() % 20;
        const StackStepKind kind = roll < 1    ? StackStepKind::lanes
                                   : roll < 11 ? StackStepKind::command
                                   : roll < 15 ? StackStepKind::stackDrop
                                   : roll < 17 ? StackStepKind::open
                                   : roll < 18 ? StackStepKind::close
                                               : StackStepKind::wait;
        steps.push_back({kind, static_cast<std::uint32_t>(rng()), static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

const RandomisedSequence<StackRun, StackStepKind> stackSequence{
    .kinds = stackStepNames,
    .generate = stackSteps,
    .seeds = {1, 2, 3},
    .steps = 50,
    .checkFirst = true,
    .covered =
        [](StackRun& run, const std::string& label) {
            EXPECT_GT(run.commandStacks + run.dropStacks, 0u) << label << ": a command or a drop stacked a window";
        },
    .coveredFrom = 40,
    .note = [](const StackStep& step) -> std::string {
        return step.kind == StackStepKind::command ? stackStepCommands[step.a % std::size(stackStepCommands)] : "";
    },
};

TEST(StackSequence, StacksStayWholeColumnsOfOneStripAndNoWindowIsLost) { playSequence(stackSequence); }

}  // namespace
}  // namespace kestrune
