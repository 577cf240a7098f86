/*
 * Disturbs a simulated program on two displays and checks that layout recovery brings it back
 * within its limits. recoverySteps draws the steps; apply makes one change, lets the program
 * settle, copies the window orders the checkpoint has frozen, and only then runs recovery passes
 * until they change nothing. check then reads the model, recovery's counters, the simulated world
 * and the log. The copy has to be made before the passes, because they may release the Desktops
 * whose order it records. userSent, frozenOrder and logFrom describe the latest step only.
 */
#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/Canvas.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Random sequences of what freezes the layout checkpoint and what recovery
// must then undo, on two displays whose Desktops carry uuids: sleep and wake,
// the second display unplugged and plugged back (with new Desktops), Desktops
// reordered as Mission Control does (ids and uuids kept), the user sending the
// focused window to another Desktop, a crash with a relaunch in the same
// session, and time passing. After each step has settled (recovery passes
// until a pass changes nothing): the layout invariant; no window managed twice
// and none of a shown Desktop unmanaged; since the progress was last cleared,
// a window sent by recovery at most twice, a Desktop key visited at most twice
// and a display switched at most three times; the window the user sent is on
// the Desktop it was sent to; a Desktop released as verified in the step holds
// its windows in the order the checkpoint recorded when it froze.
//
// The sequence plays on the harness of this folder (SequenceHarness.hpp);
// KESTRUNE_RANDOM_TRACE also prints what each step froze and released.

namespace kestrune {
namespace {

// The uuids are what a recorded Desktop is found by later, while the ids only tell the live
// Desktops apart. The plug step relies on the second display having id 2, and the ids stay below
// 40, where the ids of new Desktops begin.
constexpr const char* recoverySequenceScenario = R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "displays": [
    { "id": 1, "uuid": "DDDD-1", "frame": [0, 0, 1440, 900], "menuBar": 25,
      "desktops": [{ "id": 1, "uuid": "U1" }, { "id": 2, "uuid": "U2" }, { "id": 5, "uuid": "U5" }], "current": 1 },
    { "id": 2, "uuid": "EEEE-2", "frame": [1440, 0, 1440, 900], "menuBar": 25,
      "desktops": [{ "id": 3, "uuid": "U3" }, { "id": 4, "uuid": "U4" }], "current": 3 } ],
  "apps": [
    { "pid": 90, "bundle": "com.apple.dock", "name": "Dock", "policy": "accessory" },
    { "pid": 91, "bundle": "com.apple.WindowManager", "name": "WindowManager", "policy": "accessory" },
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600] },
        { "id": 104, "element": 4, "title": "four.md", "frame": [40, 60, 700, 600], "spaces": [2] } ] },
    { "pid": 502, "bundle": "com.example.terminal", "name": "Terminal",
      "windows": [
        { "id": 201, "element": 1, "title": "shell", "frame": [1500, 120, 600, 500], "spaces": [3] },
        { "id": 202, "element": 2, "title": "logs", "frame": [1540, 140, 600, 500], "spaces": [3] },
        { "id": 203, "element": 3, "title": "build", "frame": [1500, 120, 600, 500], "spaces": [4] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

enum class RecoveryStepKind : std::uint8_t { sleepWake, plug, reorder, userMove, crash, wait, count };

// Follows the order of the enum, because the trace in apply indexes it with the step's kind.
constexpr const char* recoveryStepNames[] = {"sleepWake", "plug", "reorder", "userMove", "crash", "wait"};
static_assert(std::size(recoveryStepNames) == static_cast<std::size_t>(RecoveryStepKind::count));

// The windows of the scenario above. A window added there is sent by no userMove step until it is
// listed here too.
constexpr WindowNumber recoveryCandidates[] = {101, 102, 103, 104, 201, 202, 203};

using RecoveryStep = SequenceStep<RecoveryStepKind>;

// One program and what the latest step did to it. apply has to finish before check is called,
// since check judges the three records that apply has just refreshed.
class RecoveryRun {
public:
    // Takes no seed: every run starts from the same scenario, and only the steps differ. Recovery
    // is brought to rest here so that the check before the first step sees a settled program.
    RecoveryRun() : program(recoverySequenceScenario) { settleRecovery(); }

    RandomisedProgram program;
    /// The second display as the scenario has it, while it is unplugged.
    std::optional<sim::DisplayState> unplugged;
    // Never goes back, so a replugged display gets ids no earlier Desktop had: 40 and 41 the first
    // time, 42 and 43 the next, with uuids such as R40.
    SpaceId nextDesktop = 40;
    /// The window the user sent in the step and where to.
    std::optional<std::pair<WindowNumber, SpaceId>> userSent;
    /// The recorded order of every frozen Desktop key, taken once the step's change froze it.
    std::map<std::string, std::vector<WindowNumber>> frozenOrder;
    // Where the step's own lines begin in the log. Older releases must not be held against the
    // order frozen in this step.
    std::size_t logFrom = 0;

    std::vector<std::string> log() const { return program.context->logger().tailSnapshot(); }

    void apply(const RecoveryStep& s) {
        auto& world = program.world;
        // Dropped at the start, because an earlier send says nothing about where the window should
        // be after later steps.
        userSent.reset();
        logFrom = log().size();
        switch (s.kind) {
            case RecoveryStepKind::sleepWake:
                world.sleep();
                world.advance(1 + s.a % 20);
                world.wake();
                break;
            case RecoveryStepKind::plug:
                if (!unplugged) {
                    // The display is copied before removeDisplay takes it out of the world's
                    // state.
                    for (const auto& display : world.state().displays)
                        if (display.id == 2) unplugged = display;
                    // The old Desktops are forgotten, since the display comes back with new ones.
                    unplugged->desktops.clear();
                    world.removeDisplay(2);
                } else {
                    // Works on a copy, so if addDisplay refuses it, unplugged still holds the
                    // display and the next plug step tries again with fresh ids.
                    sim::DisplayState display = *unplugged;
                    for (int i = 0; i < 2; ++i) {
                        const SpaceId id = nextDesktop++;
                        display.desktops.push_back(
                            sim::DesktopState{id, sim::SpaceType::user, "R" + std::to_string(id)});
                    }
                    // The copied value names a Desktop that was cleared above, so it has to point
                    // at one of the new ones.
                    display.current = display.desktops.front().id;
                    if (world.addDisplay(display)) unplugged.reset();
                }
                break;
            case RecoveryStepKind::reorder: {
                auto& displays = world.state().displays;
                // Different bits of s.a choose the display, the Desktop and its new place. With
                // both displays in their first state, s.a = 293 gives 293 % 2 = 1, the second
                // display; 18 % 2 = 0, its Desktop 3; and 1 % 2 = 1, the index to move it to.
                auto& display = displays[s.a % displays.size()];
                if (display.desktops.size() > 1) {
                    const SpaceId id = display.desktops[(s.a >> 4) % display.desktops.size()].id;
                    world.moveDesktop(id, (s.a >> 8) % display.desktops.size());
                }
                break;
            }
            case RecoveryStepKind::userMove: userMove(s.a); break;
            case RecoveryStepKind::crash:
                program.crashAndRecover([](const RandomisedProgram::Recovery&) {});
                // After the relaunch the log is read from its start.
                logFrom = 0;
                break;
            case RecoveryStepKind::wait: world.advance(static_cast<double>(s.a % 30)); break;
            case RecoveryStepKind::count: break;
        }
        program.settle();
        // What the step froze, as the checkpoint recorded it before recovery acts.
        frozenOrder = program.run([](WindowManager& wm) {
            // Asks for the freeze here, so that the record exists before the first recovery pass
            // runs.
            wm.freezeRecoveryCheckpoint(false, "observation-changed");
            std::map<std::string, std::vector<WindowNumber>> out;
            const auto& saved = wm.sessionLayout().checkpoint;
            // A frozen key gets an entry only if the checkpoint recorded windows for it. check
            // passes over a release whose key has no entry.
            for (const auto& key : saved.frozen)
                if (const auto canvas = saved.canvases.find(key); canvas != saved.canvases.end())
                    for (const auto& window : canvas->second.windows) out[key].push_back(window.id);
            return out;
        });
        settleRecovery();
        if (std::getenv("KESTRUNE_RANDOM_TRACE"))
            std::cerr << recoveryStepNames[static_cast<int>(s.kind)] << ": " << frozenOrder.size()
                      << " frozen, user sent " << (userSent ? std::to_string(userSent->first) : "none") << ", "
                      << program.loggedCount("checkpoint-released") << " released, "
                      << program.loggedCount("checkpoint-frozen") << " frozen lines, "
                      << program.loggedCount("reason=move-") << " sends\n";
    }

    /// The user sends a shown window of hers to another Desktop of its display.
    void userMove(std::uint32_t a) {
        auto& world = program.world;
        const WindowNumber wid = recoveryCandidates[a % std::size(recoveryCandidates)];
        const auto ref = world.window(wid);
        // Returning early leaves userSent empty, so check expects nothing of this step.
        if (!ref.window || !ref.app || ref.window->minimized) return;
        bool shown = false;
        for (SpaceId space : world.spacesOfWindow(ref)) shown = shown || world.isCurrentSpace(space);
        if (!shown) return;
        // The send command names no window and acts on the focused one, so focus and activation
        // have to settle before it is performed.
        world.setFocusedWindow(ref.app->pid, wid);
        world.activate(ref.app->pid);
        program.settle();
        // Runs from 1 to 3, so on the display with two Desktops it can name one that isn't there.
        // For a = 42 the window is 42 % 7 = 0, which is 101, and n is 1 + 2 % 3 = 3.
        const std::int64_t n = 1 + static_cast<std::int64_t>((a >> 4) % 3);
        const std::size_t from = log().size();
        program.run([&](WindowManager& wm) {
            return wm.performCommand(CommandIdentity::sendToSpace(n, false), CommandOrigin::hotkey);
        });
        const auto lines = log();
        // The blank and quote after the number keep 101 from matching a longer id such as 1010.
        const std::string marker = "wid=" + std::to_string(wid) + " '";
        // The destination is taken from the log, because n is only a number given to the command
        // and not the id of a Desktop. Only lines added since the command are read, and a send
        // that was not issued leaves userSent empty.
        for (std::size_t i = from; i < lines.size(); ++i) {
            const auto& line = lines[i];
            const auto arrow = line.find("\u2192 space ");
            if (!line.starts_with("send ") && line.find(" send ") == std::string::npos) continue;
            if (line.find(marker) == std::string::npos || arrow == std::string::npos ||
                line.find("issued=true") == std::string::npos)
                continue;
            // The arrow takes three bytes in UTF-8 and " space " seven, so the id starts 10 bytes
            // on. stoull stops at the first character that is not a digit.
            userSent = std::pair{wid, static_cast<SpaceId>(std::stoull(line.substr(arrow + 10)))};
        }
    }

    /// Recovery passes on the virtual clock until one changes nothing.
    void settleRecovery() {
        // Writes recovery's progress as one string, so that two moments can be compared whole: the
        // checkpoint's generation, its frozen keys and pending windows, and the three counters.
        // Progress kept elsewhere would have to be added here, or the loop below could stop too
        // early.
        const auto state = [&] {
            return program.run([](WindowManager& wm) {
                const auto& saved = wm.sessionLayout().checkpoint;
                std::ostringstream out;
                out << saved.generation << '|';
                for (const auto& key : saved.frozen) out << key << ',';
                out << '|';
                for (WindowNumber wid : saved.pendingWindows) out << wid << ',';
                out << '|' << wm.recovery.recoveryMoves.size() << ',' << wm.recovery.recoveryVisits.size() << ','
                    << wm.recovery.recoveryCurrentSwitches.size();
                for (const auto& [wid, count] : wm.recovery.recoveryMoves) out << wid << ':' << count << ',';
                for (const auto& [key, count] : wm.recovery.recoveryVisits) out << key << ':' << count << ',';
                for (const auto& [key, count] : wm.recovery.recoveryCurrentSwitches) out << key << ':' << count;
                return out.str();
            });
        };
        // Twelve passes are the limit, and reaching it is not an error here; check judges whatever
        // state is left.
        for (int pass = 0; pass < 12; ++pass) {
            const std::string before = state();
            program.run([](WindowManager& wm) {
                wm.runRecoveryPass();
                return true;
            });
            // The second and the settling come before the comparison, so that what the pass set
            // going is seen as a change.
            program.world.advance(1.0);
            program.settle();
            if (state() == before) return;
        }
    }

    std::string check() {
        // Comes first, so a broken layout is reported as such and not as one of its consequences
        // further down.
        const auto violations = program.violations();
        if (!violations.empty())
            return "layout invariant: kind " + std::to_string(static_cast<int>(violations.front().kind)) + " wid " +
                   std::to_string(violations.front().windowID);
        auto& world = program.world;
        const std::string model = program.run([&](WindowManager& wm) -> std::string {
            // Counts over all canvases together, so a window held by two Desktops is found as well
            // as one listed twice on a single canvas.
            std::map<WindowNumber, int> held;
            for (const auto& [key, canvas] : wm.model.canvases)
                for (const auto& window : canvas->windows)
                    if (++held[window->windowID] > 1)
                        return "window " + std::to_string(window->windowID) + " managed twice";
            for (auto& app : world.state().apps) {
                // Apps that ended, are hidden or aren't regular owe the manager no window; this
                // leaves out the Dock and WindowManager entries of the scenario.
                if (app.terminated || app.hidden || app.policy != ActivationPolicy::regular) continue;
                for (auto& window : app.windows) {
                    bool shown = false;
                    for (SpaceId space : world.spacesOfWindow({&app, &window}))
                        shown = shown || world.isCurrentSpace(space);
                    // A minimized window, or one on a Desktop that isn't shown, may be unmanaged
                    // at this point.
                    if (shown && !window.minimized && !held.count(window.id))
                        return "window " + std::to_string(window.id) + " of a shown Desktop is unmanaged";
                }
            }
            for (const auto& [wid, count] : wm.recovery.recoveryMoves)
                if (count > 2) return "window " + std::to_string(wid) + " sent by recovery " + std::to_string(count) + " times";
            for (const auto& [key, count] : wm.recovery.recoveryVisits)
                if (count > 2) return "Desktop " + key + " switched to " + std::to_string(count) + " times";
            for (const auto& [display, count] : wm.recovery.recoveryCurrentSwitches)
                if (count > 3) return "display " + display + " switched " + std::to_string(count) + " times";
            return {};
        });
        if (!model.empty()) return model;

        // Sends by recovery, per generation and window, from the log.
        std::map<std::string, int> sends;
        // The counters above start again whenever recovery clears its progress; the log lines
        // don't, so this limit also holds across a clearing. All lines still in the log are read,
        // not just those of the step.
        for (const auto& line : log()) {
            const auto at = line.find("layout-recovery failed generation=");
            if (at == std::string::npos || line.find("reason=move-") == std::string::npos ||
                line.find("reason=move-backoff") != std::string::npos)
                continue;
            // The text up to " reason=" serves as the key, so sends with different move reasons
            // add up as long as the text before the reason is the same. The third one fails.
            const std::string key = line.substr(at, line.find(" reason=") - at);
            if (++sends[key] > 2) return "recovery sent more than twice: " + key;
        }

        if (userSent) {
            const auto ref = world.window(userSent->first);
            // A window that no longer exists has nowhere to be, so it passes.
            if (ref.window) {
                const auto spaces = world.spacesOfWindow(ref);
                if (std::find(spaces.begin(), spaces.end(), userSent->second) == spaces.end())
                    return "window " + std::to_string(userSent->first) + " is not on Desktop " +
                           std::to_string(userSent->second) + " the user sent it to";
            }
        }

        const auto lines = log();
        // The smaller of the two keeps the loop within the log if it holds fewer lines than
        // logFrom.
        for (std::size_t i = std::min(logFrom, lines.size()); i < lines.size(); ++i) {
            const auto& line = lines[i];
            const auto at = line.find(" scope=desktop:");
            if (line.find("checkpoint-released") == std::string::npos || at == std::string::npos ||
                line.find("reason=verified") == std::string::npos)
                continue;
            // " scope=desktop:" is 15 characters long, and the key runs from there to the next
            // blank: " scope=desktop:DDDD-1:U1 " gives DDDD-1:U1.
            const auto start = at + 15;
            const std::string key = line.substr(start, line.find(' ', start) - start);
            const auto recorded = frozenOrder.find(key);
            if (recorded == frozenOrder.end()) continue;
            const std::string problem = orderProblem(key, recorded->second);
            if (!problem.empty()) return problem;
        }
        return {};
    }

    /// The live Desktop of a recorded key ("display:uuid") keeps the recorded relative order.
    std::string orderProblem(const std::string& key, const std::vector<WindowNumber>& recorded) {
        // Splits at the last colon, so a display name may contain colons itself. DDDD-1:U2 becomes
        // display DDDD-1 and uuid U2.
        const auto colon = key.rfind(':');
        const std::string display = key.substr(0, colon);
        const std::string uuid = key.substr(colon + 1);
        std::optional<SpaceId> space;
        for (const auto& each : program.world.state().displays)
            for (const auto& desktop : each.desktops)
                if (each.uuid == display && desktop.uuid == uuid) space = desktop.id;
        // The Desktop can be gone, for example with its unplugged display; then there is nothing
        // to compare. A reordered one is still found, because it keeps its uuid.
        if (!space) return {};
        const auto live = program.run([&](WindowManager& wm) {
            std::vector<WindowNumber> out;
            // The model keys canvases by space id, which is why the uuid had to be turned into one
            // first.
            const auto canvas = wm.model.canvases.find(SpaceKey{display, *space});
            if (canvas == wm.model.canvases.end()) return out;
            for (const auto& window : canvas->second->windows) out.push_back(window->windowID);
            return out;
        });
        // Both lists are cut down to the windows they share, so a window that arrived or left
        // doesn't count. With 101, 102, 103 recorded and 103, 104, 101 live, common is 101, 103
        // and shown is 103, 101, which is reported.
        std::vector<WindowNumber> common;
        for (WindowNumber wid : recorded)
            if (std::find(live.begin(), live.end(), wid) != live.end()) common.push_back(wid);
        std::vector<WindowNumber> shown;
        for (WindowNumber wid : live)
            if (std::find(common.begin(), common.end(), wid) != common.end()) shown.push_back(wid);
        if (shown == common) return {};
        std::ostringstream out;
        out << "Desktop " << key << " released out of its recorded order:";
        for (WindowNumber wid : common) out << ' ' << wid;
        out << " against";
        for (WindowNumber wid : shown) out << ' ' << wid;
        return out.str();
    }
};

std::vector<RecoveryStep> recoverySteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<RecoveryStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        // Running totals out of 20: userMove has the most chances, 5 (rolls 10 to 14), and crash
        // just one (roll 15).
        const auto roll = rng() % 20;
        const RecoveryStepKind kind = roll < 4    ? RecoveryStepKind::sleepWake
                                      : roll < 7  ? RecoveryStepKind::plug
                                      : roll < 10 ? RecoveryStepKind::reorder
                                      : roll < 15 ? RecoveryStepKind::userMove
                                      : roll < 16 ? RecoveryStepKind::crash
                                                  : RecoveryStepKind::wait;
        // One number serves the whole step, which is why reorder and userMove shift it to get at
        // further bits.
        steps.push_back({kind, static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

const RandomisedSequence<RecoveryRun, RecoveryStepKind> recoverySequence{
    .kinds = recoveryStepNames,
    .generate = recoverySteps,
    .seeds = {1, 2, 3},
    .steps = 24,
    .checkFirst = true,
    .covered =
        [](RecoveryRun& run, const std::string& label) {
            // Without a single release the order comparison in check would never have run, and the
            // sequence would pass without having tested it.
            EXPECT_GT(run.program.loggedCount("layout-recovery checkpoint-released"), 0u)
                << label << ": a Desktop was released";
        },
    .coveredFrom = 12,
};

TEST(LayoutRecoverySequence, FrozenDesktopsComeBackInOrderWithinTheirBackoffs) { playSequence(recoverySequence); }

}  // namespace
}  // namespace kestrune
