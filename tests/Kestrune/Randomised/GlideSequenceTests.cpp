#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "Platform/Graphics/SyntheticEvent.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Random sequences of navigation glides and Desktop switches (dock swipes
// completed or cancelled, with or without a glide in flight, and hot-key
// switches) on hosted strips of both Desktops of a display, with desktop
// transitions on. After each step the World runs, by bounded amounts (an idle
// transition driver polls for its whole life), until no refresh is pending
// and no glide, transition or switch hold runs; then every container stands
// at minus its host's resting offset and every host of a Desktop that is not
// current is hidden. The sequence plays on the harness of this folder
// (SequenceHarness.hpp), which prints a failure and reads its variables.

namespace kestrune {
namespace {

constexpr const char* glideDisplay = "GGGGGGGG-5555";

constexpr const char* glideSequenceScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "GGGGGGGG-5555", "frame": [0, 0, 1440, 900], "menuBar": 25, "fps": 60, "desktops": [1, 2],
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
        { "id": 201, "element": 1, "title": "shell", "frame": [200, 120, 600, 500], "spaces": [1] },
        { "id": 202, "element": 2, "title": "logs", "frame": [0, 30, 500, 400], "spaces": [2] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

enum class GlideStepKind : std::uint8_t { navigate, swipe, switchDesktop, open, close, wait, count };

constexpr const char* glideStepNames[] = {"navigate", "swipe", "switchDesktop", "open", "close", "wait"};
static_assert(std::size(glideStepNames) == static_cast<std::size_t>(GlideStepKind::count));

using GlideStep = SequenceStep<GlideStepKind>;

class GlideRun {
public:
    static constexpr double frame = 1.0 / 60;

    GlideRun() {
        program.run([](WindowManager& wm) {
            wm.context().configStore().set("scrolling.navigation-animation", JSONValue("glide"));
            return true;
        });
        program.motionQuiet();
    }

    RandomisedProgram program{glideSequenceScenario};

    void apply(const GlideStep& s) {
        auto& world = program.world;
        switch (s.kind) {
        case GlideStepKind::navigate:
            navigate(s.a);
            // Now and then the glide is left in flight for a few frames only.
            if (s.b % 2) world.advance(frame * (s.b % 8));
            break;
        case GlideStepKind::swipe: {
            // To the next Desktop or back, ended or cancelled, with a glide
            // begun before the swipe, during it, or none.
            const double toward = s.a % 2 ? -1 : 1;
            const std::uint32_t glideAt = s.b % 3;
            if (glideAt == 1) navigate(s.a / 2);
            program.swipeAcrossDesktops(toward, s.b % 4 == 0, [&](int i) {
                if (glideAt == 2 && i == 2) navigate(s.a / 2);
            });
            break;
        }
        case GlideStepKind::switchDesktop: {
            program.switchDesktopByHotKey(s.a % 2);
            break;
        }
        case GlideStepKind::open: {
            sim::WindowState window;
            window.title = "w" + std::to_string(s.b);
            window.frame = Rect{static_cast<double>(s.b % 500), 40, 500.0 + s.a % 300, 500};
            world.openWindow(s.a % 2 ? 501 : 502, window);
            break;
        }
        case GlideStepKind::close: {
            // Keep a few, so there is a strip to glide.
            program.closeOneWindow({501, 502}, s.a, 4);
            break;
        }
        case GlideStepKind::wait:
        case GlideStepKind::count:
            world.advance(0.05 * (s.a % 20));
            break;
        }
    }

    /// A focus command of the strip, which glides its hosts.
    void navigate(std::uint32_t which) {
        static const CommandIdentity commands[] = {CommandIdentity(CommandIdentity::Kind::scrollRight),
                                                   CommandIdentity(CommandIdentity::Kind::scrollLeft),
                                                   CommandIdentity(CommandIdentity::Kind::scrollRight)};
        const CommandIdentity command = commands[which % std::size(commands)];
        program.run([&](WindowManager& wm) { return wm.performCommand(command, CommandOrigin::hotkey); });
    }

    /// The Desktops the display showed at the checks.
    std::set<SpaceId> shown;

    /// The first broken promise, described; empty when all hold.
    std::string check() {
        if (!program.motionQuiet()) return "a glide, transition or switch hold still runs after 6 s";
        shown.insert(program.world.state().displays.front().current);
        return program.run([&](WindowManager& wm) -> std::string {
            SpaceMover& mover = wm.context().spaceMover();
            for (const auto& [wid, host] : wm.model.tileHosts.all()) {
                const auto* container = program.world.container(host.space);
                if (!container || container->destroying) continue;
                const std::string named = "host of window " + std::to_string(wid) + " (Desktop " +
                                          std::to_string(host.key.spaceID) + ")";
                if (!program.world.isCurrentSpace(host.key.spaceID)) {
                    if (container->shown) return named + " shown while its Desktop is not current";
                    continue;
                }
                if (!host.admitted) continue;
                // A host parked behind an empty clip keeps the transform it will show.
                std::optional<AffineTransform> logical;
                mover.withRegistry([&](TileTransforms& registry) {
                    const auto pinned = registry.pinned.find(host.space);
                    if (pinned != registry.pinned.end() && pinned->second.identityIssued)
                        logical = pinned->second.logical;
                    return true;
                });
                const AffineTransform shown = logical.value_or(container->transform);
                const double tx = -(host.presented.minX() - host.native.minX());
                const double ty = -(host.presented.minY() - host.native.minY());
                if (std::abs(shown.tx - tx) > 0.5 || std::abs(shown.ty - ty) > 0.5) {
                    std::ostringstream out;
                    out << named << " stands at (" << shown.tx << ", " << shown.ty << "), not at minus its resting offset ("
                        << tx << ", " << ty << ")";
                    return out.str();
                }
            }
            return {};
        });
    }
};

std::vector<GlideStep> glideSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<GlideStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        // Glides and swipes are most of the steps.
        const auto roll = rng() % 10;
        const GlideStepKind kind = roll < 4   ? GlideStepKind::navigate
                                   : roll < 7 ? GlideStepKind::swipe
                                   : roll < 8 ? GlideStepKind::switchDesktop
                                              : static_cast<GlideStepKind>(3 + rng() % 3);
        steps.push_back({kind, static_cast<std::uint32_t>(rng()), static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

const RandomisedSequence<GlideRun, GlideStepKind> glideSequence{
    .kinds = glideStepNames,
    .generate = glideSteps,
    .seeds = {1, 2},
    .steps = 30,
    .checkFirst = true,
    .ready = [](GlideRun& run) {
        return run.program.run([](WindowManager& wm) { return !wm.model.tileHosts.empty(); })
                   ? std::string()
                   : std::string("the strip is not hosted");
    },
    // The sequence did what it is for: glides, transitions, both Desktops shown.
    .covered =
        [](GlideRun& run, const std::string& label) {
            EXPECT_GT(run.program.run([](WindowManager& wm) { return wm.context().hostGlide().commits(); }), 0u)
                << label;
            EXPECT_GT(run.program.loggedCount("desktop transition began"), 0u) << label;
            EXPECT_EQ(run.shown.size(), 2u) << label;
        },
};

TEST(GlideSequence, GlidesAndSwipesLeaveEveryContainerAtRestAndOtherDesktopsHidden) { playSequence(glideSequence); }

}  // namespace
}  // namespace kestrune
