#include "tests/Kestrune/Randomised/FloatAboveStrip.hpp"
#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Random sequences of floats over the strip, hosted on macOS 27 (seeds 1 and
// 2) and not (seed 3): float-only windows and windows of a float rule open,
// windows close, tiles are clicked or raised from outside with their
// applications in the background, applications take the focus, floats are
// minimised and restored, the float toggle, recall, switcher and scrolls
// run, Mission Control opens and closes, time passes, and on hosted seeds the
// window server refuses float-host adds, silently or not. After each step,
// 0.3 s of quiet past the poll's next tick and no host glide running: no
// tile of a current canvas is drawn in front of a visible float of it, save
// a tile of the frontmost application and a float whose process is backed
// off from raises; on hosted seeds each such float is a member of the float
// host or in its fallback; and once a slow tick has run with no float
// anywhere and no shield, no float-host container is left.
//
// The sequence plays on the harness of this folder (SequenceHarness.hpp).

namespace kestrune {
namespace {

constexpr const char* floatHostContainer = "org.kestrune.Kestrune.float-host";
constexpr const char* floatRuleConfig =
    "config-version = 2\n"
    "[[rules]]\nbundle-id = \"com.example.editor\"\ntitle-regex = \"^float\"\nfloat = true\n"
    "[[rules]]\nbundle-id = \"com.example.terminal\"\ntitle-regex = \"^float\"\nfloat = true\n";

enum class FloatStepKind : std::uint8_t {
    openFloatOnly, openFloatRule, openTile, close, clickTile, raiseTile, focus, minimize, restore, toggle,
    navigate, missionControl, hostFault, frames, count };

constexpr const char* floatStepNames[] = {"openFloatOnly", "openFloatRule", "openTile", "close",
                                          "clickTile",     "raiseTile",     "focus",    "minimize",
                                          "restore",       "toggle",        "navigate", "missionControl",
                                          "hostFault",     "frames"};
static_assert(std::size(floatStepNames) == static_cast<std::size_t>(FloatStepKind::count));

using FloatStep = SequenceStep<FloatStepKind>;

bool isHostedSeed(std::uint64_t seed) { return seed % 3 != 0; }

class FloatRun {
public:
    explicit FloatRun(std::uint64_t seed)
        : hosted(isHostedSeed(seed)),
          program(hosted ? randomisedHostedScenario(seed) : std::string(randomisedScenario), floatRuleConfig) {
        program.settle();
    }

    const bool hosted;
    RandomisedProgram program;

    /// The managed windows of the current canvases that `pick` keeps.
    template <class Pick>
    std::vector<std::pair<Pid, WindowNumber>> windows(Pick pick) {
        return program.run([&](WindowManager& wm) {
            std::vector<std::pair<Pid, WindowNumber>> out;
            for (const auto& [canvas, display] : wm.currentCanvases())
                for (const auto& window : canvas->windows)
                    if (pick(*window)) out.emplace_back(window->pid, window->windowID);
            return out;
        });
    }

    void apply(const FloatStep& s) {
        auto& world = program.world;
        using K = CommandIdentity::Kind;
        const auto open = [&](sim::WindowState window) {
            static const Pid apps[] = {501, 502};
            window.frame = Rect{80.0 + s.b % 400, 80.0 + s.b % 200, 420, 320};
            world.openWindow(apps[s.a % 2], window);
        };
        const auto tiles = [&] {
            return windows([](const ManagedWindow& w) { return !w.isFloating() && !w.minimized && !w.hiddenByApp; });
        };
        switch (s.kind) {
        case FloatStepKind::openFloatOnly: {
            // A fixed size: it cannot be tiled, so it floats.
            sim::WindowState window;
            window.title = "panel" + std::to_string(s.b);
            window.settable = {{"AXSize", false}};
            open(window);
            break;
        }
        case FloatStepKind::openFloatRule: {
            sim::WindowState window;
            window.title = "float " + std::to_string(s.b);
            open(window);
            break;
        }
        case FloatStepKind::openTile: {
            sim::WindowState window;
            window.title = "doc" + std::to_string(s.b);
            open(window);
            break;
        }
        case FloatStepKind::close: {
            const auto all = windows([](const ManagedWindow&) { return true; });
            // Keep a strip to float over.
            if (all.size() > 3) world.closeWindow(all[s.a % all.size()].second);
            break;
        }
        case FloatStepKind::clickTile: {
            // The user clicks the tile: its application comes to the front.
            const auto all = tiles();
            if (all.empty()) break;
            const auto ref = world.window(all[s.a % all.size()].second);
            if (const auto drawn = ref.window ? world.drawing(ref) : std::nullopt)
                world.click(Point{drawn->bounds.midX(), drawn->bounds.midY()});
            break;
        }
        case FloatStepKind::raiseTile: {
            // Another program raises a tile; its application stays in the background.
            const auto all = tiles();
            if (all.empty()) break;
            const WindowNumber wid = all[s.a % all.size()].second;
            program.run([&](WindowManager& wm) {
                for (const auto& [canvas, display] : wm.currentCanvases())
                    for (const auto& window : canvas->windows)
                        if (window->windowID == wid) wm.context().axClient().raise(window->element);
                return true;
            });
            break;
        }
        case FloatStepKind::focus: {
            // An application takes the focus, for a float, a tile or none of its windows.
            const auto all = windows([](const ManagedWindow& w) { return !w.minimized; });
            if (all.empty()) break;
            const auto [pid, wid] = all[s.a % all.size()];
            world.setFocusedWindow(pid, s.b % 3 ? std::optional<WindowNumber>(wid) : std::nullopt);
            world.activate(pid);
            break;
        }
        case FloatStepKind::minimize: {
            const auto all = windows([](const ManagedWindow& w) { return w.isFloating() && !w.minimized; });
            if (!all.empty()) world.setMinimized(all[s.a % all.size()].second, true);
            break;
        }
        case FloatStepKind::restore: {
            const auto all = windows([](const ManagedWindow& w) { return w.minimized; });
            if (!all.empty()) world.setMinimized(all[s.a % all.size()].second, false);
            break;
        }
        case FloatStepKind::toggle:
            program.run([](WindowManager& wm) {
                return wm.performCommand(CommandIdentity(K::toggleFloat), CommandOrigin::hotkey);
            });
            break;
        case FloatStepKind::navigate: {
            static const K kinds[] = {K::scrollLeft, K::scrollRight, K::recallFloat, K::cycleFloatSwitcher};
            const CommandIdentity command =
                s.a % 5 == 4 ? CommandIdentity::focusWindow(1 + s.b % 3) : CommandIdentity(kinds[s.a % 4]);
            program.run([&](WindowManager& wm) { return wm.performCommand(command, CommandOrigin::hotkey); });
            break;
        }
        case FloatStepKind::missionControl:
            missionControlOpen = !missionControlOpen;
            setMissionControl(missionControlOpen);
            break;
        case FloatStepKind::hostFault: {
            // The window server drops or refuses the next adds to a Space.
            if (!hosted) break;
            const char* effect = s.b % 2 ? "refuse:silent" : "refuse:reported";
            if (!world.addFault(axFault("bridge.performSync",
                                        {{"class", "SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation"}}, effect,
                                        1 + s.b % 4)))
                throw std::runtime_error("the fault was not taken");
            break;
        }
        case FloatStepKind::frames: world.advance(0.05 * (1 + s.a % 20)); break;
        case FloatStepKind::count: break;
        }
        world.advance(0.05);
        program.settle();
        // The quiet the promise is kept after: 0.3 s, then no host glide. A
        // float adopted while the poll ran at its slow cadence waits for the
        // next tick, up to 0.5 s away, before the fast ones begin.
        world.advance(0.55);
        for (int i = 0; i < 40 && program.run([](WindowManager& wm) { return wm.context().hostGlide().isActive(); });
             ++i)
            world.advance(0.05);
    }

    void setMissionControl(bool open) {
        program.world.setMissionControlOpen(open);
        program.run([&](WindowManager& wm) {
            wm.handleMissionControlOpened(open);
            return true;
        });
    }

    /// The first broken promise, described; empty when all hold.
    std::string check() {
        auto& world = program.world;
        const std::string behindProblem = program.run([&](WindowManager& wm) -> std::string {
            AXClient& ax = wm.context().axClient();
            const double now = wm.context().host().processInfo().uptime();
            const FloatAboveStrip::Excused excused = [&](const ManagedWindow& w) {
                return ax.raiseBackoff.isWaiting(w.pid, now) || dialogOfFocusedTile(wm, w);
            };
            for (const auto& [wid, tile] : FloatAboveStrip::behind(wm, world, excused))
                return "float " + std::to_string(wid) + " behind the strip (tile " + std::to_string(tile) +
                       " in front)";
            if (!hosted || !wm.floatHostActive() || world.shieldShown() || wm.tileHosting.tilingPaused ||
                wm.scratchpad().visible() || wm.desktops.isSendingWindow)
                return {};
            for (const auto& [canvas, display] : wm.currentCanvases())
                for (const auto& window : canvas->windows) {
                    if (!FloatPollTick::isVisibleFloat(*window) || excused(*window)) continue;
                    if (const auto record = wm.snoozes().record(window->element); record && record->quietUntilSelected)
                        continue;
                    const WindowNumber wid = window->windowID;
                    if (!wm.floats.floatHostState.confirmed.count(wid) && !wm.floats.floatHostFallback.count(wid))
                        return "float " + std::to_string(wid) + " neither in the float host nor in its fallback";
                }
            return {};
        });
        if (!behindProblem.empty()) return behindProblem;

        // With no float anywhere and no shield, the next slow tick takes the host down.
        const bool anyFloat = program.run([](WindowManager& wm) {
            for (const auto& [key, canvas] : wm.model.canvases)
                for (const auto& window : canvas->windows)
                    if (window->isFloating() && !window->minimized && !window->hiddenByApp) return true;
            return false;
        });
        if (anyFloat || world.shieldShown()) return {};
        world.advance(0.6);
        for (const auto& [id, container] : world.state().containers)
            if (!container.destroying && container.name == floatHostContainer)
                return "float-host container " + std::to_string(id) + " left with no float";
        return {};
    }

    /// On hosted seeds the float host never takes a floating dialog of the
    /// application whose tile has the focus.
    bool dialogOfFocusedTile(WindowManager& wm, const ManagedWindow& window) {
        if (!hosted || !window.isDialogFloat) return false;
        const auto focused = program.world.keyWindow();
        if (!focused) return false;
        for (const auto& each : wm.allManagedWindows())
            if (each->windowID == *focused && !each->isFloating()) return each->pid == window.pid;
        return false;
    }

    bool missionControlOpen = false;
};

std::vector<FloatStep> floatSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<FloatStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        const auto roll = rng() % 30;
        const FloatStepKind kind = roll < 3    ? FloatStepKind::openFloatOnly
                                   : roll < 6  ? FloatStepKind::openFloatRule
                                   : roll < 7  ? FloatStepKind::openTile
                                   : roll < 9  ? FloatStepKind::close
                                   : roll < 12 ? FloatStepKind::clickTile
                                   : roll < 15 ? FloatStepKind::raiseTile
                                   : roll < 17 ? FloatStepKind::focus
                                   : roll < 18 ? FloatStepKind::minimize
                                   : roll < 19 ? FloatStepKind::restore
                                   : roll < 21 ? FloatStepKind::toggle
                                   : roll < 23 ? FloatStepKind::navigate
                                   : roll < 24 ? FloatStepKind::missionControl
                                   : roll < 27 ? FloatStepKind::hostFault
                                               : FloatStepKind::frames;
        steps.push_back({kind, static_cast<std::uint32_t>(rng()), static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

const RandomisedSequence<FloatRun, FloatStepKind> floatSequence{
    .kinds = floatStepNames,
    .generate = floatSteps,
    .seeds = {1, 2, 3},
    .steps = 30,
    .checkFirst = true,
    .finish =
        [](FloatRun& run) {
            if (run.missionControlOpen) run.setMissionControl(false);
            return std::string();
        },
    .covered =
        [](FloatRun& run, const std::string& label) {
            EXPECT_GT(run.program.loggedCount("float-rule wid=") + run.program.loggedCount("float-only wid="), 0u)
                << label << ": a float was adopted";
        },
};

TEST(FloatSequence, FloatsStayAboveTheStripAndTheFloatHostGoesWithTheLastFloat) { playSequence(floatSequence); }

}  // namespace
}  // namespace kestrune
