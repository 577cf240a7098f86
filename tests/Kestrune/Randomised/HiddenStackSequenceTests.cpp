#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"
#include "tests/Kestrune/Randomised/EveryWindowOnce.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Stacks/HiddenStackAudit.hpp"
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

// Random sequences of hidden stack children on a hosted strip of macOS 27
// with lanes on: stack commands and relayouts, a stacked child scrolled out
// of view and placed as a hidden child, then reported on screen for a read or
// two before an audit trigger, or shown by the developer probe; the
// container's hide refused now and then as the window server reports it
// (which the placement backs off); the stack chrome audit's outside
// triggers. After every step and 0.2 s of quiet: no hidden stack child of a
// current canvas is on screen; a child released from hosting for a hide that
// did not take is an ordinary window of its Desktop while its cooldown lasts;
// no window lost or managed twice.
//
// The layout plans no child out of view yet (its stacks always fit, and every
// pass clears the plans), so the scrolled-out plan is given here as the
// layout would give it, and the tile placement does the rest.
//
// The sequence plays on the harness of this folder (SequenceHarness.hpp).

namespace kestrune {
namespace {

enum class HiddenStepKind : std::uint8_t { command, scrollOut, refuse, trigger, wait, count };

constexpr const char* hiddenStepNames[] = {"command", "scrollOut", "refuse", "trigger", "wait"};
static_assert(std::size(hiddenStepNames) == static_cast<std::size_t>(HiddenStepKind::count));

constexpr const char* hiddenStepCommands[] = {"stackLeft",   "stackRight",     "stackLeft",       "unstack",
                                              "scrollLeft",  "scrollRight",    "focusLaneUp",     "focusLaneDown",
                                              "moveWindowLeft", "moveWindowRight", "growWidth", "retile"};

struct HiddenTrigger {
    const char* word;
    double delay;
};
constexpr HiddenTrigger hiddenTriggers[] = {
    {"space-change", 1.0}, {"activate", 0.5}, {"display-change", 1.5}, {"mission-control-close", 0.8}};

using HiddenStep = SequenceStep<HiddenStepKind>;

constexpr const char* hideSpacesClass = "SLSBridgedHideSpacesOperation";

class HiddenStackRun {
public:
    explicit HiddenStackRun(std::uint64_t seed) : program(randomisedHostedScenario(seed)) {
        program.run([&](WindowManager& wm) {
            program.settings->lanesExperiment = true;
            wm.relayoutAllCanvases();
            return true;
        });
        program.settle();
        // One stack to begin with; the steps make and undo others.
        for (const char* command : {"stackLeft", "stackRight"}) {
            program.run([&](WindowManager& wm) {
                return wm.performCommand(*CommandIdentity::fromID(command), CommandOrigin::hotkey);
            });
            program.world.advance(0.5);
            program.settle();
        }
    }

    RandomisedProgram program;
    /// Hidden children the placement made.
    std::size_t hiddenMade = 0;
    /// Windows released for a hide that did not take.
    std::set<WindowNumber> releasedWindows;

    void apply(const HiddenStep& s) {
        auto& world = program.world;
        double after = 0.5;
        switch (s.kind) {
            case HiddenStepKind::command: {
                const auto command = CommandIdentity::fromID(hiddenStepCommands[s.a % std::size(hiddenStepCommands)]);
                if (command) program.run([&](WindowManager& wm) { return wm.performCommand(*command, CommandOrigin::hotkey); });
                break;
            }
            case HiddenStepKind::scrollOut: {
                const auto child = scrollOut(s);
                const HiddenTrigger& trigger = hiddenTriggers[s.a % std::size(hiddenTriggers)];
                // The next relayout shows the child again: what happens to it happens now.
                switch (child ? (s.b / 7) % 4 : 0) {
                    case 1: {
                        // Reported on screen until the audit has tried again; then, now and
                        // then, still reported when its confirmation reads again.
                        const std::string retry = "tileHost: hidden stack visibility retry=";
                        const std::size_t before = program.loggedCount(retry);
                        addFault(axFault("graphics.windowOnScreen", {{"window", std::to_string(*child)}}, "value:true"));
                        schedule(trigger);
                        world.advanceUntil([&] { return program.loggedCount(retry) > before; }, trigger.delay + 0.5);
                        if (s.b % 2) world.advance(HiddenStackAudit::confirmDelay + 0.05);
                        world.faults().clear("graphics.windowOnScreen");
                        break;
                    }
                    case 2: probe(std::to_string(*child)); break;
                    case 3: probe(std::to_string(101 + s.a % 3)); break;
                    default: break;
                }
                break;
            }
            case HiddenStepKind::refuse:
                world.faults().clear("bridge.performSync");
                if (s.a % 2) addFault(axFault("bridge.performSync", {{"class", hideSpacesClass}}, "refuse:reported"));
                break;
            case HiddenStepKind::trigger: {
                const HiddenTrigger& trigger = hiddenTriggers[s.a % std::size(hiddenTriggers)];
                schedule(trigger);
                after = trigger.delay + 0.5;
                break;
            }
            case HiddenStepKind::wait: after = 0.1 * (s.a % 20); break;
            case HiddenStepKind::count: break;
        }
        world.advance(after);
        program.settle();
        // The quiet the audit's pass and its confirmation wait for.
        world.advance(0.2);
        noteReleases();
    }

    void schedule(const HiddenTrigger& trigger) {
        program.run([&](WindowManager& wm) {
            wm.scheduleStackChromeAudit(trigger.word, trigger.delay, 40);
            return true;
        });
    }
    void probe(const std::string& id) {
        program.run([&](WindowManager& wm) {
            wm.stackHostProbe("hidden-show:" + id);
            return true;
        });
    }

    /// The hidden stack children of the current canvases, in strip order.
    std::vector<WindowNumber> hiddenChildren() {
        return program.run([](WindowManager& wm) {
            std::vector<WindowNumber> out;
            for (const auto& [canvas, display] : wm.currentCanvases())
                for (const auto& candidate : wm.hiddenStackAuditCandidates(canvas, display))
                    out.push_back(candidate.window->windowID);
            return out;
        });
    }

    void addFault(sim::FaultRecord record) {
        if (!program.world.addFault(std::move(record))) throw std::runtime_error("a fault was refused");
    }

    /// A shown stack member of a current canvas is given the plan of a child
    /// scrolled below its stack's viewport and placed as the layout would place it.
    std::optional<WindowNumber> scrollOut(const HiddenStep& s) {
        const auto made = program.run([&](WindowManager& wm) -> std::optional<WindowNumber> {
            const auto displays = DisplayInfo::all(wm.context().displayModel());
            std::vector<std::pair<std::shared_ptr<ManagedWindow>, WindowManager::CanvasOnDisplay>> shown;
            for (const auto& current : wm.currentCanvases()) {
                const auto& [canvas, display] = current;
                if (!canvas->lanesEnabled) continue;
                for (const auto& window : canvas->tiledWindows()) {
                    const auto host = wm.model.tileHosts.host(window->windowID);
                    if (canvas->stackOf.contains(window->windowID) && host && host->admitted && !host->hidden &&
                        host->key == canvas->key)
                        shown.emplace_back(window, current);
                }
            }
            if (shown.empty()) return std::nullopt;
            auto& [window, current] = shown[s.a % shown.size()];
            auto& [canvas, display] = current;
            const TileHost host = *wm.model.tileHosts.host(window->windowID);
            const Rect drawn{host.presented.minX(), display.frameFull.maxY() + 40 + s.b % 200, host.presented.width(),
                             host.presented.height()};
            window->stackPresentation =
                StackLayout::ChildPlan(window->windowID, drawn, std::nullopt, host.native, std::nullopt,
                                       display.frameFull, std::nullopt);
            wm.placeTile(*window, drawn, drawn, *canvas, {}, display, displays, false, false, false);
            const auto placed = wm.model.tileHosts.host(window->windowID);
            if (!placed || !placed->stackHidden) return std::nullopt;
            return window->windowID;
        });
        hiddenMade += made.has_value();
        return made;
    }

    std::string check() {
        auto& world = program.world;
        return program.run([&](WindowManager& wm) -> std::string {
            for (const auto& [canvas, display] : wm.currentCanvases()) {
                for (const auto& candidate : wm.hiddenStackAuditCandidates(canvas, display)) {
                    const WindowNumber wid = candidate.window->windowID;
                    const auto ref = world.window(wid);
                    if (ref.window && world.isOnScreen(ref))
                        return "hidden stack child " + std::to_string(wid) + " is on screen in container " +
                               std::to_string(candidate.host.space);
                }
            }
            // A release is looked at while its cooldown keeps the window
            // unhosted; after it a placement may host the window again.
            const double now = wm.context().host().processInfo().uptime();
            for (WindowNumber wid : releasedWindows) {
                const auto cooldown = wm.tileHosting.tileWindowCooldown.find(wid);
                const auto host = wm.model.tileHosts.host(wid);
                if (cooldown == wm.tileHosting.tileWindowCooldown.end() || cooldown->second.until <= now ||
                    (host && host->admitted))
                    continue;
                const auto ref = world.window(wid);
                if (!ref.window) continue;
                std::size_t desktops = 0;
                for (SpaceId space : ref.window->spaces)
                    for (const auto& each : world.state().displays)
                        for (const auto& desktop : each.desktops)
                            desktops += desktop.id == space && desktop.type == sim::SpaceType::user;
                if (desktops != 1 || ref.window->spaces.size() != 1)
                    return "released window " + std::to_string(wid) + " is in " +
                           std::to_string(ref.window->spaces.size()) + " spaces, " + std::to_string(desktops) +
                           " of them Desktops";
            }
            if (std::string problem = windowManagedTwiceOrLost(wm, world); !problem.empty()) return problem;
            return {};
        });
    }

    /// The windows backed off for a hidden child's hide that did not take, as the log tells them.
    void noteReleases() {
        const std::string backedOff = "tileHost: unconfirmed placement backed off wid=";
        for (const auto& line : program.context->logger().tailSnapshot()) {
            const auto at = line.find(backedOff);
            if (at == std::string::npos) continue;
            if (line.find("reason=hide hidden stack child") == std::string::npos &&
                line.find("reason=hidden stack still onscreen") == std::string::npos)
                continue;
            releasedWindows.insert(static_cast<WindowNumber>(std::stoul(line.substr(at + backedOff.size()))));
        }
    }
};

std::vector<HiddenStep> hiddenSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<HiddenStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        const auto roll = rng() % 20;
        const HiddenStepKind kind = roll < 5    ? HiddenStepKind::command
                                    : roll < 14 ? HiddenStepKind::scrollOut
                                    : roll < 16 ? HiddenStepKind::refuse
                                    : roll < 19 ? HiddenStepKind::trigger
                                                : HiddenStepKind::wait;
        steps.push_back({kind, static_cast<std::uint32_t>(rng()), static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

const RandomisedSequence<HiddenStackRun, HiddenStepKind> hiddenStackSequence{
    .kinds = hiddenStepNames,
    .generate = hiddenSteps,
    .seeds = {1, 2, 3, 4},
    .steps = 60,
    .checkFirst = true,
    .covered =
        [](HiddenStackRun& run, const std::string& label) {
            if (std::getenv("KESTRUNE_RANDOM_TRACE"))
                std::cerr << "hidden children made " << run.hiddenMade << ", released " << run.releasedWindows.size()
                          << "\n";
            EXPECT_GT(run.hiddenMade, 0u) << label << ": the placement hid a scrolled-out child";
        },
    .coveredFrom = 40,
    .note = [](const HiddenStep& step) -> std::string {
        return step.kind == HiddenStepKind::command ? hiddenStepCommands[step.a % std::size(hiddenStepCommands)] : "";
    },
};

TEST(HiddenStackSequence, NoHiddenStackChildStaysOnScreenAndAReleasedOneIsAnOrdinaryWindow) {
    playSequence(hiddenStackSequence);
}

}  // namespace
}  // namespace kestrune
