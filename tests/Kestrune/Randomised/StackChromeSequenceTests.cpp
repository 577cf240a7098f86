#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"
#include "tests/Kestrune/StackChrome/StackChromeItems.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "Platform/Graphics/SyntheticEvent.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Random sequences of navigation glides, dock swipes, Desktop switches and
// windows opened and closed on hosted strips, with the manager handing the
// stack chrome a test's items at every layout apply (the focused window's
// column as an overflowing stack, gliding with its container) and the glide
// engine asking the chrome for riders as the application delegate wires it.
// After each step, once no refresh is pending and the glide engine is idle,
// one follower frame leaves nothing riding or following, and healing finds
// nothing to mend. The sequence plays on the harness of this folder
// (SequenceHarness.hpp), which prints a failure and reads its variables.

namespace kestrune {
namespace {

constexpr const char* chromeSequenceScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "CCCCCCCC-6666", "frame": [0, 0, 1440, 900], "menuBar": 25, "fps": 60, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 90, "bundle": "com.apple.dock", "name": "Dock", "policy": "accessory" },
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "spaces": [1] },
        { "id": 104, "element": 4, "title": "four.md", "frame": [60, 70, 700, 600], "spaces": [2] },
        { "id": 105, "element": 5, "title": "five.md", "frame": [90, 90, 700, 600], "spaces": [2] } ] },
    { "pid": 502, "bundle": "com.example.terminal", "name": "Terminal",
      "windows": [
        { "id": 201, "element": 1, "title": "shell", "frame": [200, 120, 600, 500], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

enum class StackChromeStepKind : std::uint8_t { navigate, swipe, switchDesktop, open, close, wait, count };

constexpr const char* stackChromeStepNames[] = {"navigate", "swipe", "switchDesktop", "open", "close", "wait"};
static_assert(std::size(stackChromeStepNames) == static_cast<std::size_t>(StackChromeStepKind::count));

using StackChromeStep = SequenceStep<StackChromeStepKind>;

/// The test's item source: the focused window's column, where its host now
/// presents it, as an overflowing stack that glides with the host's container.
std::vector<StackBackdropItem> focusedColumnAsStack(WindowManager& wm, const Canvas& canvas,
                                                    const DisplayInfo& display) {
    const auto focused = canvas.focusedWindow();
    if (!focused) return {};
    const auto host = wm.model.tileHosts.host(focused->windowID);
    if (!host || host->presented.isEmpty()) return {};
    StackBackdropItem item = overflowingStackItem("column-" + std::to_string(focused->windowID), display.uuid,
                                                  host->presented, display.frameFull);
    item.glideSpace = host->space;
    return {item};
}

class ChromeGlideRun {
public:
    static constexpr double frame = 1.0 / 60;

    ChromeGlideRun() {
        program.run([this](WindowManager& wm) {
            wm.context().configStore().set("scrolling.navigation-animation", JSONValue("glide"));
            WindowManager* manager = &wm;
            wm.collaborators.stackItems = [manager](const Canvas& canvas, const DisplayInfo& display) {
                return focusedColumnAsStack(*manager, canvas, display);
            };
            wm.context().hostGlide().riderSource = [this, manager](const std::map<SpaceId, HostGlide::Span>& spans) {
                auto riders = manager->stackChromeRiders(spans);
                for (const auto& [space, list] : riders) ridersMade += list.size();
                return riders;
            };
            return true;
        });
        program.motionQuiet();
    }

    RandomisedProgram program{chromeSequenceScenario};
    std::uint64_t entriesSeen = 0;
    std::uint64_t ridersMade = 0;

    void apply(const StackChromeStep& s) {
        auto& world = program.world;
        switch (s.kind) {
        case StackChromeStepKind::navigate:
            navigate(s.a);
            // Now and then another glide starts while one is in flight.
            if (s.b % 2) {
                world.advance(frame * (s.b % 8));
                if (s.b % 3 == 0) navigate(s.a / 3);
            }
            break;
        case StackChromeStepKind::swipe: {
            const double toward = s.a % 2 ? -1 : 1;
            program.swipeAcrossDesktops(toward, s.b % 4 == 0, [&](int i) {
                if (s.b % 3 == 1 && i == 2) navigate(s.a / 2);
            });
            break;
        }
        case StackChromeStepKind::switchDesktop: {
            program.switchDesktopByHotKey(s.a % 2);
            break;
        }
        case StackChromeStepKind::open: {
            sim::WindowState window;
            window.title = "w" + std::to_string(s.b);
            window.frame = Rect{static_cast<double>(s.b % 500), 40, 500.0 + s.a % 300, 500};
            world.openWindow(s.a % 2 ? 501 : 502, window);
            break;
        }
        case StackChromeStepKind::close: {
            program.closeOneWindow({501, 502}, s.a, 4);
            break;
        }
        case StackChromeStepKind::wait:
        case StackChromeStepKind::count:
            world.advance(0.05 * (s.a % 20));
            break;
        }
    }

    void navigate(std::uint32_t which) {
        static const CommandIdentity commands[] = {CommandIdentity(CommandIdentity::Kind::scrollRight),
                                                   CommandIdentity(CommandIdentity::Kind::scrollLeft)};
        const CommandIdentity command = commands[which % std::size(commands)];
        program.run([&](WindowManager& wm) { return wm.performCommand(command, CommandOrigin::hotkey); });
    }

    /// The first broken promise, described; empty when all hold.
    std::string check() {
        if (!program.motionQuiet()) return "a glide, transition or switch hold still runs after 6 s";
        return program.run([&](WindowManager& wm) -> std::string {
            StackBackdropController& chrome = wm.stackBackdrops();
            entriesSeen += chrome.entries.size();
            chrome.followerTick();
            if (!chrome.riding.empty()) return "stack " + chrome.riding.begin()->first.raw + " still rides";
            if (!chrome.following.empty()) return "stack " + chrome.following.begin()->first.raw + " still follows";
            const auto healed = chrome.heal("randomised");
            if (!healed) return "the chrome is moving or unreadable at rest";
            if (!healed->empty()) return "healing at rest mended " + healed->front();
            return {};
        });
    }
};

std::vector<StackChromeStep> stackChromeSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<StackChromeStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        const auto roll = rng() % 10;
        const StackChromeStepKind kind = roll < 5   ? StackChromeStepKind::navigate
                                    : roll < 7 ? StackChromeStepKind::swipe
                                    : roll < 8 ? StackChromeStepKind::switchDesktop
                                               : static_cast<StackChromeStepKind>(3 + rng() % 3);
        steps.push_back({kind, static_cast<std::uint32_t>(rng()), static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

const RandomisedSequence<ChromeGlideRun, StackChromeStepKind> stackChromeSequence{
    .kinds = stackChromeStepNames,
    .generate = stackChromeSteps,
    .seeds = {1, 2},
    .steps = 24,
    .checkFirst = true,
    // The sequence did what it is for: the chrome was there and rode glides.
    .covered =
        [](ChromeGlideRun& run, const std::string& label) {
            EXPECT_GT(run.entriesSeen, 0u) << label;
            EXPECT_GT(run.ridersMade, 0u) << label;
        },
    .coveredFrom = 0,
};

TEST(StackChromeSequence, AfterEveryGlideTheChromeRestsAndHealsToNothing) { playSequence(stackChromeSequence); }

}  // namespace
}  // namespace kestrune
