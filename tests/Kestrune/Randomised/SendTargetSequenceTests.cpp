/*
 * Drives the simulated Mac through seeded steps and checks sends against its current layout. The
 * generator turns a seed into steps, the harness plays them on a fresh run, and after each one it
 * asks the run for its problem. Steps carry raw numbers that are reduced against the layout at
 * play time, so a step still means something when the harness drops earlier ones. A send is judged
 * twice: by the line it adds to the program's log and by the spaces the window is on afterwards.
 */
#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Random sequences of Desktop changes between desktop sends: Desktops
// reordered, made and removed in Mission Control or with nothing said, a
// second display plugged in and unplugged, the display switched, time
// passing. The invariant: a bridged send names its target by the number the
// Desktop has at that moment, and the window lands there.
//
// The sequence plays on the harness of this folder (SequenceHarness.hpp).

namespace kestrune {
namespace {

enum class TargetStepKind : std::uint8_t { reorder, make, remove, plug, unplug, switchTo, wait, send, count };

// Indexed by the enum's value, so the order must match TargetStepKind. The assertion compares only
// the lengths and would not notice two names swapped.
constexpr const char* targetStepNames[] = {"reorder", "make", "remove", "plug", "unplug", "switchTo", "wait", "send"};
static_assert(std::size(targetStepNames) == static_cast<std::size_t>(TargetStepKind::count));

constexpr WindowNumber targetWindows[] = {101, 102, 103, 201};
constexpr DisplayId pluggedDisplay = 2;

using TargetStep = SequenceStep<TargetStepKind>;

class TargetRun {
public:
    TargetRun() { program.settle(); }

    RandomisedProgram program;

    /// Every user Desktop in the order the window server numbers them.
    std::vector<SpaceId> desktops() const {
        // Position in this list plus one is the Desktop's number. Counting runs on across
        // displays, and spaces of another type take no number.
        std::vector<SpaceId> out;
        for (const auto& display : program.world.state().displays)
            for (const auto& desktop : display.desktops)
                if (desktop.type == sim::SpaceType::user) out.push_back(desktop.id);
        return out;
    }

    /// What the last step got wrong; empty when nothing.
    std::string problem;
    // Overwritten by each step; the harness calls check after every apply, so a problem is read
    // before the next step can clear it.
    void apply(const TargetStep& s) { problem = play(s); }
    std::string check() const { return problem; }

    /// Empty, or what went wrong.
    std::string play(const TargetStep& s) {
        sim::World& world = program.world;
        // With b at zero the change happens unannounced; otherwise it is wrapped in two
        // exposeAwake calls, with 0.3 seconds passing before it.
        const auto change = [&](const std::function<void()>& body) {
            if (s.b == 0) return body();
            world.exposeAwake();
            world.advance(0.3);
            body();
            world.exposeAwake();
        };
        // Read afresh for each step, since earlier steps may have changed the layout. The modulo
        // needs at least one user Desktop.
        const auto all = desktops();
        const SpaceId some = all[s.a % all.size()];
        switch (s.kind) {
            case TargetStepKind::reorder:
                // Dividing by 7 first keeps the destination from simply following the choice of
                // Desktop: with four Desktops, a = 17 picks index 1 and position 2.
                change([&] { world.moveDesktop(some, s.a / 7 % 4); });
                break;
            case TargetStepKind::make:
                // No Desktop is added once there are six user Desktops over all displays together.
                if (all.size() < 6) change([&] { world.addDesktop(s.a % world.state().displays.size()); });
                break;
            case TargetStepKind::remove:
                change([&] { world.removeDesktop(some); });
                break;
            case TargetStepKind::plug:
                if (world.state().displays.size() == 1) {
                    sim::DisplayState display;
                    display.id = pluggedDisplay;
                    display.uuid = "EEEEEEEE-8888";
                    display.frame = Rect{1440, 0, 1440, 900};
                    display.menuBar = 25;
                    // Ids run from 900 to 949, so a = 123 gives 923. The display's current space
                    // is taken from this entry, which must therefore be pushed first.
                    display.desktops.push_back(sim::DesktopState{900 + s.a % 50, sim::SpaceType::user, {}});
                    display.current = display.desktops.front().id;
                    world.addDisplay(display);
                }
                break;
            case TargetStepKind::unplug:
                world.removeDisplay(pluggedDisplay);
                break;
            case TargetStepKind::switchTo:
                world.switchDesktop(some);
                break;
            case TargetStepKind::wait:
                // From 0.2 to 2.1 seconds: a = 37 waits 1.9.
                world.advance(0.2 + static_cast<double>(s.a % 20) / 10);
                break;
            // Returns directly because send settles the program itself and has a verdict to pass
            // on; the other kinds share the settle below.
            case TargetStepKind::send: return send(targetWindows[s.a % std::size(targetWindows)], some);
            case TargetStepKind::count: break;
        }
        program.settle();
        return {};
    }

private:
    std::string send(WindowNumber window, SpaceId space) {
        // Taken before the send, so the expected number is the one at the moment of asking: index
        // 2 must be logged as D3.
        const auto numbered = desktops();
        const auto at = std::find(numbered.begin(), numbered.end(), space);
        const std::string expected = "send drag\u2192D" + std::to_string(at - numbered.begin() + 1) +
                                     " (bridged) follow=false wid=" + std::to_string(window) + " '";
        const std::string any = " (bridged) follow=false wid=" + std::to_string(window) + " '";
        // The log also holds earlier sends, perhaps of the same window to the same Desktop, so
        // only a rise in these counts tells about this one.
        const std::size_t before = program.loggedCount(any);
        const std::size_t named = program.loggedCount(expected);
        program.run([&](WindowManager& wm) { return wm.sendToSpace(window, space); });
        program.world.advance(2.0);
        program.settle();
        if (program.loggedCount(any) == before) return {};  // refused, or sent off-space
        if (program.loggedCount(expected) == named)
            return "the send of " + std::to_string(window) + " to space " + std::to_string(space) +
                   " did not name it Desktop " + std::to_string(at - numbered.begin() + 1);
        // A window the world no longer has skips the landing check.
        const auto ref = program.world.window(window);
        if (ref.window && std::find(ref.window->spaces.begin(), ref.window->spaces.end(), space) ==
                              ref.window->spaces.end())
            return "window " + std::to_string(window) + " did not land on space " + std::to_string(space);
        return {};
    }
};

std::vector<TargetStep> targetSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<TargetStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        // Out of 20 rolls, 8 are sends, so layout changes usually fall between them. Each step
        // draws three numbers in a fixed order (kind, a, b); another draw would change what every
        // seed plays.
        const auto roll = rng() % 20;
        const TargetStepKind kind = roll < 3    ? TargetStepKind::reorder
                                    : roll < 5  ? TargetStepKind::make
                                    : roll < 7  ? TargetStepKind::remove
                                    : roll < 8  ? TargetStepKind::plug
                                    : roll < 9  ? TargetStepKind::unplug
                                    : roll < 11 ? TargetStepKind::switchTo
                                    : roll < 12 ? TargetStepKind::wait
                                                : TargetStepKind::send;
        const auto a = static_cast<std::uint32_t>(rng());
        steps.push_back({kind, a, rng() % 2 == 0});
    }
    return steps;
}

// No start is given, so each seed gets a default-constructed TargetRun and differs only in its
// steps.
const RandomisedSequence<TargetRun, TargetStepKind> targetSequence{
    .kinds = targetStepNames,
    .generate = targetSteps,
    .seeds = {1, 2, 3},
    .steps = 30,
    .covered =
        [](TargetRun& run, const std::string& label) {
            // A send that logs no bridged line passes, so without this a seed whose sends were all
            // refused would hold while testing nothing.
            EXPECT_GT(run.program.loggedCount(" (bridged) follow=false wid="), 0u) << label << ": a window was sent";
        },
};

TEST(SendTargetSequence, ABridgedSendNamesAndReachesTheDesktopAsItIsNow) { playSequence(targetSequence); }

}  // namespace
}  // namespace kestrune
