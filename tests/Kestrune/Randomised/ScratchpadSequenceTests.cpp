/*
 * Plays seeded random steps against the scratchpad of a running window manager and compares the
 * manager's records with the simulated Mac. shelfSteps turns a seed into steps, ShelfRun::apply
 * carries out one of them, on the manager's lane or straight on the World, and ShelfRun::check
 * answers with the first mismatch as text. Whether Mission Control is open is remembered from step
 * to step, as it decides both what a toggle does and what check expects. The quit has to come
 * last: the check after it no longer accepts members' containers.
 */
#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Random sequences of the scratchpad on a hosted strip of macOS 27: windows
// sent and returned, all returned, the shelf toggled, ordinary commands
// routed to it, a member's application quitting or minimising it,
// activations of applications with members, Mission Control opening and
// closing, Desktop swipes, time passing, and the release at quit last. After every step: a window is a
// member exactly when it is on the shelf's canvas, and then on no Desktop's
// canvas and in its own container (attached besides to the current Desktop
// while the shelf is shown and settled); no other window is in a shelf
// container; a hidden, settled shelf has no member on a Desktop; after the
// quit release no shelf container is left; a shown shelf is on one connected
// display, and it is hidden while Mission Control is open.
//
// The sequence plays on the harness of this folder (SequenceHarness.hpp).

namespace kestrune {
namespace {

// check finds the shelf's containers among the World's by this start of their names. It has to
// match what the program calls them, or the container loop skips them all and reports nothing.
constexpr const char* shelfHostPrefix = "org.kestrune.Kestrune.tile-host.scratchpad.";

enum class ShelfStepKind : std::uint8_t {
    send, returnOne, returnAll, toggle, routed, appQuit, minimize, frames, activate, missionControl, swipe, count };

// Names stand at the position of their kind's value, so a new kind needs its name at the same
// place. The assertion below compares only the number of names.
constexpr const char* shelfStepNames[] = {"send",   "returnOne", "returnAll", "toggle",         "routed", "appQuit",
                                          "minimize", "frames",  "activate",  "missionControl", "swipe"};
static_assert(std::size(shelfStepNames) == static_cast<std::size_t>(ShelfStepKind::count));

using ShelfStep = SequenceStep<ShelfStepKind>;

class ShelfRun {
public:
    // The seed picks the scenario as well as the steps: of the seeds 1, 2 and 3 only 2 is even and
    // gets the wider "AXWindows" answer.
    explicit ShelfRun(std::uint64_t seed) : program(randomisedHostedScenario(seed)) {
        program.run([](WindowManager& wm) { return wm.setLabsScratchpad(true); });
        program.settle();
    }

    RandomisedProgram program;

    // A step carries only a random number, s.a, reduced to an index into whatever windows exist
    // when the step runs. The same number can thus pick another window after other steps, and a
    // step that finds no window only lets time pass.
    void apply(const ShelfStep& s) {
        using K = CommandIdentity::Kind;
        switch (s.kind) {
            case ShelfStepKind::send:
                program.run([&](WindowManager& wm) {
                    std::vector<WindowNumber> windows;
                    for (const auto& [key, canvas] : wm.model.canvases)
                        for (const auto& window : canvas->windows) windows.push_back(window->windowID);
                    if (windows.empty()) return false;
                    // With four windows, 6 picks index 2 and sends directly, 7 picks index 3 and
                    // goes through the request: the lowest bit chooses between the two entry
                    // points.
                    const WindowNumber wid = windows[s.a % windows.size()];
                    return s.a % 2 ? wm.requestSendToScratchpad(wid) : wm.sendToScratchpad(wid);
                });
                break;
            case ShelfStepKind::returnOne:
                program.run([&](WindowManager& wm) {
                    const auto& windows = wm.scratchpad().canvas->windows;
                    if (windows.empty()) return false;
                    return wm.returnFromScratchpad(windows[s.a % windows.size()]->windowID);
                });
                break;
            case ShelfStepKind::returnAll:
                program.run([](WindowManager& wm) { return wm.returnAllFromScratchpad(); });
                break;
            case ShelfStepKind::toggle:
                // Nobody reaches the shelf's key through Mission Control.
                if (missionControlOpen) break;
                program.run([](WindowManager& wm) {
                    return wm.performCommand(CommandIdentity(K::toggleScratchpad), CommandOrigin::hotkey);
                });
                break;
            case ShelfStepKind::routed: {
                static const K kinds[] = {K::scrollLeft,  K::scrollRight, K::moveWindowLeft, K::moveWindowRight,
                                          K::shrinkWidth, K::growWidth,   K::toggleFloat,    K::moveToScratchpad};
                // One number in nine focuses a window instead: 17 % 9 is 8 and gives
                // focusWindow(1), while 16 % 9 is 7, so 16 % 8 picks scrollLeft.
                const CommandIdentity command =
                    s.a % 9 == 8 ? CommandIdentity::focusWindow(1) : CommandIdentity(kinds[s.a % std::size(kinds)]);
                program.run([&](WindowManager& wm) { return wm.performCommand(command, CommandOrigin::hotkey); });
                break;
            }
            case ShelfStepKind::appQuit: {
                // The terminal goes, once: its members must leave the shelf by the reconcile.
                if (!quitDone) program.world.quit(502);
                quitDone = true;
                break;
            }
            case ShelfStepKind::minimize: {
                const WindowNumber wid = program.run([&](WindowManager& wm) -> WindowNumber {
                    const auto& windows = wm.scratchpad().canvas->windows;
                    return windows.empty() ? 0 : windows[s.a % windows.size()]->windowID;
                });
                if (wid != 0) program.world.setMinimized(wid, true);
                break;
            }
            case ShelfStepKind::frames: program.world.advance(0.05 * (1 + s.a % 20)); break;
            case ShelfStepKind::activate: {
                // An application with a member comes to the front, its focus on a
                // member or on one of its other windows.
                const auto focus = program.run([&](WindowManager& wm) -> std::optional<std::pair<Pid, WindowNumber>> {
                    const auto& windows = wm.scratchpad().canvas->windows;
                    if (windows.empty()) return std::nullopt;
                    const auto& member = windows[s.a % windows.size()];
                    // Two numbers in three focus the member itself. For the third, such as 6, the
                    // first window of the same application on a Desktop's canvas is taken, and the
                    // member again if there is none.
                    if (s.a % 3 != 0) return std::pair(member->pid, member->windowID);
                    for (const auto& [key, canvas] : wm.model.canvases)
                        for (const auto& window : canvas->windows)
                            if (window->pid == member->pid) return std::pair(window->pid, window->windowID);
                    return std::pair(member->pid, member->windowID);
                });
                if (!focus) break;
                program.world.setFocusedWindow(focus->first, focus->second);
                program.world.activate(focus->first);
                program.world.advance(0.05 * (s.a % 10));
                break;
            }
            case ShelfStepKind::missionControl:
                missionControlOpen = !missionControlOpen;
                program.world.setMissionControlOpen(missionControlOpen);
                // The manager is told by a direct call once the World has changed, and run waits
                // for it, so both have the new state before the step's closing advance and the
                // check.
                program.run([&](WindowManager& wm) {
                    wm.handleMissionControlOpened(missionControlOpen);
                    return true;
                });
                break;
            case ShelfStepKind::swipe:
                (void)program.world.userSwipe(s.a % 2 ? sim::World::SwipeDirection::left
                                                      : sim::World::SwipeDirection::right);
                break;
            case ShelfStepKind::count: break;
        }
        program.world.advance(0.05);
    }

    // Mission Control is closed first, in the World, the manager and the flag alike, so that the
    // release starts from the ordinary view and the later check does not apply the Mission Control
    // rule.
    void quit() {
        if (missionControlOpen) {
            program.world.setMissionControlOpen(false);
            program.run([](WindowManager& wm) {
                wm.handleMissionControlOpened(false);
                return true;
            });
            missionControlOpen = false;
        }
        // No time is let pass on purpose after this: check(true) wants the members' containers
        // gone, being destroyed or listed for cleanup once the release has returned.
        released = program.run([](WindowManager& wm) { return wm.releaseScratchpadForQuit(); });
    }

    std::string check() { return check(false); }
    /// The first broken promise, described; empty when all hold.
    std::string check(bool afterQuit) {
        return program.run([&](WindowManager& wm) -> std::string {
            const Scratchpad& pad = wm.scratchpad();
            SpaceMover& mover = wm.context().spaceMover();
            std::set<WindowNumber> onShelf;
            for (const auto& window : pad.canvas->windows) onShelf.insert(window->windowID);
            for (const auto& window : onShelf)
                if (!pad.isMember(window)) return "window " + std::to_string(window) + " on the shelf but no member";
            if (pad.visible() && (!pad.displayUUID || !displayInfoForUUID(wm.context().displayModel(), *pad.displayUUID)))
                return std::string("shown on no connected display");
            if (pad.visible() && missionControlOpen) return std::string("shown while Mission Control is open");
            // One such line in the log waives the attachment rule for the members as a whole, not
            // just for the window it names. The rules on containers and on a hidden shelf still
            // hold.
            const bool unconfirmed = program.loggedCount("WARN  scratchpad: attach of wid=") > 0 ||
                                     program.loggedCount("unconfirmed wid=") > 0;
            const auto current = wm.context().skyLight().managedDisplayCurrentSpace("DDDDDDDD-7777");
            for (const auto& [wid, member] : pad.members()) {
                if (!onShelf.count(wid)) return "member " + std::to_string(wid) + " not on the shelf";
                for (const auto& [key, canvas] : wm.model.canvases)
                    for (const auto& window : canvas->windows)
                        if (window->windowID == wid)
                            return "member " + std::to_string(wid) + " also on Desktop " + std::to_string(key.spaceID);
                const auto spaces = mover.bridgedSpacesForWindow(wid);
                if (!spaces) continue;
                const auto holds = [&](SpaceId space) {
                    return std::find(spaces->begin(), spaces->end(), space) != spaces->end();
                };
                if (!program.world.window(wid).window) continue;  // its application quit; the reconcile drops it
                if (!holds(member.space)) return "member " + std::to_string(wid) + " not in its container";
                // While the slide timer exists a member may be on a Desktop or not. Without it, a
                // hidden shelf's member that is in its container and on Desktop 1 is a breach, and
                // one in its container alone is fine.
                const bool settled = !pad.slideTimer;
                if (pad.visible() && settled && !unconfirmed && current && !holds(*current))
                    return "member " + std::to_string(wid) + " of the shown shelf not attached";
                if (!pad.visible() && settled && (holds(1) || holds(2)))
                    return "member " + std::to_string(wid) + " of the hidden shelf on a Desktop";
            }
            // The World's list is used instead of the manager's, so a container the manager no
            // longer knows of is found too.
            for (const auto& [id, container] : program.world.state().containers) {
                if (container.destroying || container.name.rfind(shelfHostPrefix, 0) != 0) continue;
                // Containers named in leftForCleanup are excused even after the quit, which is why
                // this stands before the quit test.
                if (pad.leftForCleanup.count(container.name)) continue;
                const bool backdrop = container.name.find(".backdrop.") != std::string::npos;
                if (afterQuit && !backdrop) return "shelf container " + container.name + " left after the quit";
                if (backdrop) continue;
                const auto listed = wm.context().skyLight().windowsOnSpace(id, true);
                if (!listed) continue;
                // With no member for this container the owner stays empty, and an empty optional
                // equals no window number, so a window listed there is a breach. If 101 owns it, a
                // list of 101 and 102 reports 102.
                std::optional<WindowNumber> owner;
                for (const auto& [wid, member] : pad.members())
                    if (member.space == id) owner = wid;
                for (WindowNumber window : *listed)
                    if (window != owner)
                        return "window " + std::to_string(window) + " in shelf container " + std::to_string(id);
            }
            return {};
        });
    }

    bool quitDone = false;
    bool missionControlOpen = false;
    bool released = false;
};

// The same seed and count give the same steps. Each step takes two draws in a fixed order, so
// another draw or other limits here change what the existing seeds play.
std::vector<ShelfStep> shelfSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<ShelfStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        const auto roll = rng() % 25;
        // The limits add up, so the gap between neighbours is a kind's weight out of 25: send has
        // rolls 0 to 4, minimize only 16, swipe only 24.
        const ShelfStepKind kind = roll < 5    ? ShelfStepKind::send
                                   : roll < 7  ? ShelfStepKind::returnOne
                                   : roll < 8  ? ShelfStepKind::returnAll
                                   : roll < 11 ? ShelfStepKind::toggle
                                   : roll < 15 ? ShelfStepKind::routed
                                   : roll < 16 ? ShelfStepKind::appQuit
                                   : roll < 17 ? ShelfStepKind::minimize
                                   : roll < 20 ? ShelfStepKind::frames
                                   : roll < 22 ? ShelfStepKind::activate
                                   : roll < 24 ? ShelfStepKind::missionControl
                                               : ShelfStepKind::swipe;
        steps.push_back({kind, static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

const RandomisedSequence<ShelfRun, ShelfStepKind> shelfSequence{
    .kinds = shelfStepNames,
    .generate = shelfSteps,
    .seeds = {1, 2, 3},
    .steps = 30,
    .checkFirst = true,
    .finish =
        [](ShelfRun& run) {
            run.quit();
            const std::string problem = run.check(true);
            return problem.empty() ? problem : problem + " after the quit";
        },
    .covered =
        [](ShelfRun& run, const std::string& label) {
            // A run that put nothing on the shelf would pass check with hardly anything to
            // compare. At 5 rolls in 25, 30 steps hold about six sends on average.
            EXPECT_GT(run.program.loggedCount("scratchpad: +wid="), 0u) << label << ": a window was sent";
        },
};

TEST(ScratchpadSequence, MembersStayInTheirOwnContainersAndTheQuitLeavesNone) { playSequence(shelfSequence); }

}  // namespace
}  // namespace kestrune
