#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Random sequences of window snooze: windows snoozed and unsnoozed by id, the
// user un-minimising a snoozed window, a window closing, time passing and the
// wall clock jumping. After every step: a window with a scheduled record that
// no step un-minimised since its snooze is minimised and on no strip; after
// a check no record outlives its window; no record's restore is written twice;
// a window the user un-minimised keeps its scheduled record until it is due.
//
// The sequence plays on the harness of this folder (SequenceHarness.hpp).

namespace kestrune {
namespace {

enum class SnoozeStepKind : std::uint8_t { snooze, unsnooze, userRestore, close, wait, clockJump, count };

constexpr const char* snoozeStepNames[] = {"snooze", "unsnooze", "userRestore", "close", "wait", "clockJump"};
static_assert(std::size(snoozeStepNames) == static_cast<std::size_t>(SnoozeStepKind::count));

constexpr WindowNumber candidates[] = {101, 102, 103, 201};
/// Past the applications' delay before a minimise or restore takes effect.
constexpr double minimizeLanding = 0.3;

using SnoozeStep = SequenceStep<SnoozeStepKind>;

class SnoozeRun {
public:
    explicit SnoozeRun(std::uint64_t seed) : program(randomisedScenario) {
        // Another application in front, so that due windows may come back.
        program.world.activate(502);
        program.settle();
        (void)seed;
    }

    RandomisedProgram program;
    /// Windows un-minimised by a step since their snooze.
    std::set<WindowNumber> touched;
    /// The scheduled record of each window the user un-minimised: its id and deadline.
    std::map<WindowNumber, std::pair<UUID, double>> userRestored;

    /// The last step's kind: a snooze's own cycle is not yet due.
    SnoozeStepKind lastKind = SnoozeStepKind::wait;

    void apply(const SnoozeStep& s) {
        lastKind = s.kind;
        const WindowNumber wid = candidates[s.a % std::size(candidates)];
        switch (s.kind) {
            case SnoozeStepKind::snooze: {
                const double seconds = 5 + static_cast<double>(s.a % 600);
                const bool done = program.run([&](WindowManager& wm) {
                    const double now = WindowSnoozeController::seconds(wm.context().host().processInfo().wallClock());
                    return static_cast<bool>(wm.snoozeWindow(wid, now + seconds));
                });
                if (done) {
                    touched.erase(wid);
                    userRestored.erase(wid);
                }
                break;
            }
            case SnoozeStepKind::unsnooze:
                program.run([&](WindowManager& wm) { return static_cast<bool>(wm.unsnooze(wid)); });
                touched.insert(wid);
                userRestored.erase(wid);
                break;
            case SnoozeStepKind::userRestore:
                if (program.world.anyWindow(wid) && program.world.anyWindow(wid)->minimized) {
                    program.world.setMinimized(wid, false);
                    touched.insert(wid);
                    program.run([&](WindowManager& wm) {
                        for (const auto& record : wm.snoozes().records())
                            if (record.identity.windowID == wid && record.phase == WindowSnoozePhase::scheduled)
                                userRestored[wid] = {record.id, record.deadline};
                        return true;
                    });
                }
                break;
            case SnoozeStepKind::close:
                if (s.a % 4 == 0) program.world.closeWindow(wid);
                break;
            case SnoozeStepKind::wait: program.world.advance(static_cast<double>(s.a % 30)); break;
            case SnoozeStepKind::clockJump: program.world.jumpClock(static_cast<double>(s.a % 900)); break;
            case SnoozeStepKind::count: break;
        }
        // Writes of the minimised state land in the application a moment
        // later; a restore written just before a snooze lands between them.
        program.world.advance(minimizeLanding);
        program.settle();
    }

    std::string check() {
        std::string problem = recordsProblem();
        if (problem.empty() && lastKind != SnoozeStepKind::snooze) problem = checkAfterCycle();
        return problem;
    }

    std::string recordsProblem() {
        return program.run([&](WindowManager& wm) -> std::string {
            const double now = WindowSnoozeController::seconds(wm.context().host().processInfo().wallClock());
            for (const auto& record : wm.snoozes().records()) {
                const WindowNumber wid = record.identity.windowID;
                const auto* window = program.world.anyWindow(wid);
                if (record.phase != WindowSnoozePhase::scheduled || !(record.deadline > now + 1) || touched.count(wid))
                    continue;
                if (!window) continue;
                if (!window->minimized) return "window " + std::to_string(wid) + " is snoozed but not minimised";
                for (const auto& [key, canvas] : wm.model.canvases)
                    for (const auto& held : canvas->windows)
                        if (held->windowID == wid && !held->minimized)
                            return "snoozed window " + std::to_string(wid) + " on a strip";
            }
            for (const auto& [wid, kept] : userRestored) {
                if (!program.world.anyWindow(wid) || !(kept.second > now + 1)) continue;
                const auto& records = wm.snoozes().records();
                if (std::none_of(records.begin(), records.end(), [&](const auto& r) { return r.id == kept.first; }))
                    return "window " + std::to_string(wid) + " un-minimised by the user lost its record before it was due";
            }
            return {};
        });
    }

    /// After a check: every record's window still exists, and no restore was written twice.
    std::string checkAfterCycle() {
        program.world.advance(2.5);
        program.settle();
        const std::string outliving = program.run([&](WindowManager& wm) -> std::string {
            for (const auto& record : wm.snoozes().records())
                if (!program.world.anyWindow(record.identity.windowID))
                    return "record of closed window " + std::to_string(record.identity.windowID);
            return {};
        });
        if (!outliving.empty()) return outliving;
        std::map<std::string, int> restores;
        for (const auto& line : program.context->logger().tailSnapshot()) {
            const auto at = line.find("snooze native: id=");
            if (at == std::string::npos || line.find(" minimized=false ") == std::string::npos) continue;
            const std::string id = line.substr(at + 18, 36);
            if (++restores[id] > 1) return "restore of " + id + " written twice";
        }
        return {};
    }
};

std::vector<SnoozeStep> snoozeSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<SnoozeStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        const auto roll = rng() % 20;
        const SnoozeStepKind kind = roll < 6    ? SnoozeStepKind::snooze
                                    : roll < 8  ? SnoozeStepKind::unsnooze
                                    : roll < 10 ? SnoozeStepKind::userRestore
                                    : roll < 11 ? SnoozeStepKind::close
                                    : roll < 16 ? SnoozeStepKind::wait
                                                : SnoozeStepKind::clockJump;
        steps.push_back({kind, static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

const RandomisedSequence<SnoozeRun, SnoozeStepKind> snoozeSequence{
    .kinds = snoozeStepNames,
    .generate = snoozeSteps,
    .seeds = {1, 2, 3, 4, 5},
    .steps = 40,
    .covered =
        [](SnoozeRun& run, const std::string& label) {
            EXPECT_GT(run.program.loggedCount("snooze scheduled: wid="), 0u) << label << ": a window was snoozed";
        },
};

TEST(SnoozeSequence, SnoozedWindowsStayMinimisedAndRecordsEndWithTheirWindows) { playSequence(snoozeSequence); }

}  // namespace
}  // namespace kestrune
