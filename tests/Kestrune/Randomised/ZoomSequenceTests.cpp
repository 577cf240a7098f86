/*
 * Drives the zoom overview through random steps and compares the containers the simulated window
 * server shows with what the window manager believes. A generator turns a seed into a list of
 * steps, each a kind and a random number; the run applies one step, lets a few frames pass and
 * then describes the first rule that is broken. The sequence object at the end hands these parts
 * to the shared harness, with a test that the strip is hosted to begin with and one that the
 * overview really opened. The order of the step kinds ties the enum to its table of names.
 */
#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Random sequences of the zoom overview on a hosted strip of macOS 27: opened
// by the toggle, a click on a window or on the board, frames passing, closed
// by the toggle, Desktop switches and windows closed while it is open; zoom
// steps and gestures, arrows, Return, Escape, jumps, pans and hovers. After
// every step: with no overview open no tile host's container is scaled and no
// overlay Space exists but a kept one; while one is open every saved
// container shows the last applied layout; no window is managed twice. The
// sequence plays on the harness of this folder (SequenceHarness.hpp).

namespace kestrune {
namespace {

// Desktop 1 holds windows 101, 102, 103 and 201, Desktop 2 holds 104 and 202, so a switch always
// brings up another strip with windows of both applications, until steps close some.
constexpr const char* zoomSequenceScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "ZZZZZZZZ-4444", "frame": [0, 0, 1440, 900], "menuBar": 25, "fps": 60, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 90, "bundle": "com.apple.dock", "name": "Dock", "policy": "accessory" },
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "spaces": [1] },
        { "id": 104, "element": 4, "title": "four.md", "frame": [60, 70, 700, 600], "spaces": [2] } ] },
    { "pid": 502, "bundle": "com.example.terminal", "name": "Terminal",
      "windows": [
        { "id": 201, "element": 1, "title": "shell", "frame": [200, 120, 600, 500], "spaces": [1] },
        { "id": 202, "element": 2, "title": "logs", "frame": [0, 30, 500, 400], "spaces": [2] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// The last enumerator only counts the others. A new kind goes before it, and needs a name, a case
// in apply and a share of the rolls in zoomSteps.
enum class ZoomStepKind : std::uint8_t {
    toggle,
    click,
    frames,
    switchDesktop,
    close,
    zoomStep,
    gesture,
    key,
    jump,
    pan,
    hover,
    count
};

// Must follow the order of ZoomStepKind. The assertion below compares the lengths only, so two
// swapped names would go unnoticed and mislabel the steps.
constexpr const char* zoomStepNames[] = {"toggle", "click", "frames", "switchDesktop", "close", "zoomStep",
                                         "gesture", "key",    "jump",   "pan",           "hover"};
static_assert(std::size(zoomStepNames) == static_cast<std::size_t>(ZoomStepKind::count));

using ZoomStep = SequenceStep<ZoomStepKind>;

// Compares the linear part with the identity and ignores the translation, so a container that is
// merely moved does not count as scaled. The tolerance absorbs rounding left by scaling up and
// back.
bool scaled(const AffineTransform& t) {
    return std::abs(t.a - 1) > 1e-9 || std::abs(t.d - 1) > 1e-9 || std::abs(t.b) > 1e-9 || std::abs(t.c) > 1e-9;
}

// One program with the two operations the harness needs. Each case of apply folds the step's one
// random number into the range it needs, so a step means the same whenever the state before it is
// the same.
class ZoomRun {
public:
    // One frame at the 60 fps the scenario gives its display.
    static constexpr double frame = 1.0 / 60;

    RandomisedProgram program{zoomSequenceScenario};

    void apply(const ZoomStep& s) {
        auto& world = program.world;
        switch (s.kind) {
        case ZoomStepKind::toggle:
            program.run([](WindowManager& wm) {
                Workspace& workspace = wm.context().host().workspace();
                workspace.activate(workspace.currentApplication().pid, 2);
                return wm.performCommand(CommandIdentity(CommandIdentity::Kind::toggleZoomOverview),
                                         CommandOrigin::hotkey);
            });
            break;
        case ZoomStepKind::click:
            program.run([&](WindowManager& wm) {
                // With no overview open there is no layout to aim at; the step then only lets its
                // frames pass.
                if (!wm.zoom) return false;
                const auto& items = wm.zoom->layout.items;
                // Now a window, now the empty board below the windows.
                Point at{720, 880};
                // A multiple of 3 keeps the board point, and so does an empty layout, which also
                // must not reach the modulo below. With four items, 7 gives 7 % 3 = 1 and 7 % 4 =
                // 3, so the click lands in the middle of the fourth window.
                if (s.a % 3 != 0 && !items.empty()) {
                    const Rect& drawn = items[s.a % items.size()].drawn;
                    at = {drawn.midX(), drawn.midY()};
                }
                // The point was copied out of the layout, so it stays valid even if the click ends
                // the overview and its items go away.
                wm.zoomClick(at);
                return true;
            });
            break;
        case ZoomStepKind::frames:
            // Between 1 and 40 frames: 45 gives 1 + 5 = 6 frames, a tenth of a second. Short runs
            // let the next step arrive in the middle of an animation.
            world.advance(frame * (1 + s.a % 40));
            break;
        case ZoomStepKind::switchDesktop: {
            program.switchDesktopByHotKey(s.a % 2);
            break;
        }
        case ZoomStepKind::close: {
            // The two pids are the scenario's Editor and Terminal; the Dock is left alone.
            program.closeOneWindow({501, 502}, s.a, 3);
            break;
        }
        case ZoomStepKind::zoomStep:
            program.run([&](WindowManager& wm) {
                Workspace& workspace = wm.context().host().workspace();
                workspace.activate(workspace.currentApplication().pid, 2);
                return wm.zoomToTarget(s.a % 2 == 0);
            });
            break;
        // The amount runs from -1.40 to 0.59, and 140 of its 200 values are negative. 365 gives
        // 165 - 140 = 25, so 0.25.
        case ZoomStepKind::gesture: {
            // Zoom out mostly, so that gestures open the overview too.
            const double delta = (static_cast<double>(s.a % 200) - 140) / 100;
            // Stays within x 100 to 1339 and y 60 to 859, inside the 1440 by 900 display and below
            // its menu bar. 365 gives (465, 112).
            const Point at{100.0 + s.a % 1240, 60.0 + (s.a / 7) % 800};
            // The mouse goes there first, so the pointer's place and the point passed with the
            // gesture agree.
            world.moveMouse(at);
            program.run([&](WindowManager& wm) {
                Workspace& workspace = wm.context().host().workspace();
                workspace.activate(workspace.currentApplication().pid, 2);
                return wm.zoomGesture("pinch", std::nullopt, std::nullopt, delta, at);
            });
            break;
        }
        case ZoomStepKind::key: {
            static const ZoomNavigation::Key keys[] = {ZoomNavigation::Left{},  ZoomNavigation::Right{},
                                                       ZoomNavigation::Up{},    ZoomNavigation::Down{},
                                                       ZoomNavigation::Enter{}, ZoomNavigation::Escape{}};
            // Sent whether or not the overview is open, as the pan and the hover are, so these
            // calls must also cope with a closed one.
            program.run([&](WindowManager& wm) {
                wm.zoomKey(keys[s.a % std::size(keys)]);
                return true;
            });
            break;
        }
        case ZoomStepKind::jump:
            program.run([&](WindowManager& wm) {
                // Both tests are needed: the session must exist to be read, and an empty list
                // would make the modulo divide by zero.
                if (!wm.zoom || wm.zoom->layout.items.empty()) return false;
                const auto& items = wm.zoom->layout.items;
                wm.jumpZoomToWindow(items[s.a % items.size()].id);
                return true;
            });
            break;
        case ZoomStepKind::pan:
            program.run([&](WindowManager& wm) {
                // The casts come before the subtraction so that the distance can be negative. The
                // range is -200 to 199 across and -150 to 149 down: 650 gives 250 - 200 = 50 and
                // 216 - 150 = 66.
                wm.zoomPan({static_cast<double>(s.a % 400) - 200, static_cast<double>((s.a / 3) % 300) - 150});
                return true;
            });
            break;
        case ZoomStepKind::hover:
            program.run([&](WindowManager& wm) {
                // Covers the whole display from its top left corner, the menu bar included.
                wm.zoomHover({static_cast<double>(s.a % 1440), static_cast<double>((s.a / 5) % 900)});
                return true;
            });
            break;
        // Never generated; it is listed so that the switch names every enumerator.
        case ZoomStepKind::count: break;
        }
        // Three more frames, a twentieth of a second, follow every kind of step, so the check
        // never looks at the very instant of the command.
        world.advance(frame * 3);
    }

    /// The first broken promise, described; empty when all hold.
    std::string check() {
        return program.run([&](WindowManager& wm) -> std::string {
            // Counted over all canvases together, so a window filed twice in one strip is caught
            // as well as one filed on two Desktops.
            std::map<WindowNumber, int> managed;
            for (const auto& [key, canvas] : wm.model.canvases)
                for (const auto& window : canvas->windows) ++managed[window->windowID];
            for (const auto& [window, count] : managed)
                if (count > 1) return "window " + std::to_string(window) + " managed " + std::to_string(count) + " times";
            // The closed state has its own rules and returns here, which is what allows the
            // session to be dereferenced further down.
            if (!wm.zoom) {
                for (const auto& [wid, host] : wm.model.tileHosts.all()) {
                    const auto* container = program.world.container(host.space);
                    // A container on its way out may still carry its last scale, so only a live
                    // one is held to the rule.
                    if (container && !container->destroying && scaled(container->transform))
                        return "the container of window " + std::to_string(wid) + " is still scaled";
                }
                // Zero stands in when no overlay is kept, so a live overlay container with any
                // other number is then reported.
                const SpaceId kept = wm.zoomOverview.keptZoomOverlay ? wm.zoomOverview.keptZoomOverlay->space : 0;
                for (const auto& [id, container] : program.world.state().containers)
                    if (container.name.ends_with(".zoom-overview") && !container.destroying && id != kept)
                        return "overlay Space " + std::to_string(id) + " left without an overview";
                return {};
            }
            const ZoomSession& session = *wm.zoom;
            // Compares one placed window with its container. A window that was not saved, or whose
            // container no longer exists, gives no answer and passes.
            const auto checkPlaced = [&](const ZoomOverview::Placed& p) -> std::string {
                const auto saved = session.saved.find(p.id);
                if (saved == session.saved.end()) return {};
                const auto host = wm.model.tileHosts.host(p.id);
                // The window may have been given another host since the overview opened. The saved
                // frame then belongs to a Space it no longer uses, and comparing the two would
                // report a false failure.
                if (!host || host->space != saved->second.space) return {};
                const auto* container = program.world.container(saved->second.space);
                if (!container) return {};
                // Built from the saved native frame, the origin the layout gives the window and
                // the layout's scale, so it is what the container should show if the last layout
                // was applied in full.
                const AffineTransform expected =
                    ZoomOverview::transform(saved->second.native, p.frame.origin, session.layout.scale);
                const AffineTransform& shown = container->transform;
                // The scale gets a much tighter tolerance than the position, which may be off by a
                // twentieth of a point.
                if (std::abs(shown.a - expected.a) > 1e-6 || std::abs(shown.tx - expected.tx) > 0.05 ||
                    std::abs(shown.ty - expected.ty) > 0.05) {
                    std::ostringstream out;
                    // The transform holds the inverse of the scale on screen: a value of 2 is
                    // printed as 0.5, so that it can be read beside the layout's own scale.
                    out << "the container of window " << p.id << " shows scale " << 1 / shown.a << " at ("
                        << shown.tx << ", " << shown.ty << "), not the layout's " << session.layout.scale << " at ("
                        << expected.tx << ", " << expected.ty << ")";
                    return out.str();
                }
                return {};
            };
            for (const auto& p : session.layout.items)
                if (auto problem = checkPlaced(p); !problem.empty()) return problem;
            // Windows the layout hides still have a placed frame, and their containers must match
            // it just as the drawn ones do.
            for (const auto& p : session.layout.hidden)
                if (auto problem = checkPlaced(p); !problem.empty()) return problem;
            return {};
        });
    }
};

// The same seed gives the same steps, and a longer list begins with the shorter one, so a failure
// found at 30 steps can be replayed with fewer.
std::vector<ZoomStep> zoomSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<ZoomStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        // Each step takes two draws, first the kind and then its number. Another draw in between
        // would change every later step of every seed.
        const auto roll = rng() % 20;
        // Shares out of 20: toggles and frames 4 each, clicks, gestures and keys 2 each, the other
        // six kinds 1 each. The bounds add up from the top, so a roll of 9 fails "< 4" and "< 6"
        // and becomes frames.
        const ZoomStepKind kind = roll < 4    ? ZoomStepKind::toggle
                                  : roll < 6  ? ZoomStepKind::click
                                  : roll < 10 ? ZoomStepKind::frames
                                  : roll < 11 ? ZoomStepKind::switchDesktop
                                  : roll < 12 ? ZoomStepKind::close
                                  : roll < 13 ? ZoomStepKind::zoomStep
                                  : roll < 15 ? ZoomStepKind::gesture
                                  : roll < 17 ? ZoomStepKind::key
                                  : roll < 18 ? ZoomStepKind::jump
                                  : roll < 19 ? ZoomStepKind::pan
                                              : ZoomStepKind::hover;
        steps.push_back({kind, static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

// Designated initialisers must keep the order in which the struct declares its fields.
const RandomisedSequence<ZoomRun, ZoomStepKind> zoomSequence{
    .kinds = zoomStepNames,
    .generate = zoomSteps,
    .seeds = {1, 2, 3},
    .steps = 30,
    .checkFirst = true,
    .ready = [](ZoomRun& run) {
        // Without tile hosts the scaling check would loop over nothing and pass, so such a run is
        // turned down with a reason; an empty string means ready.
        return run.program.run([](WindowManager& wm) { return !wm.model.tileHosts.empty(); })
                   ? std::string()
                   : std::string("the strip is not hosted");
    },
    .covered =
        [](ZoomRun& run, const std::string& label) {
            // A run that never opened the overview would have tested the closed state alone, so
            // its silence must not count as success.
            EXPECT_GT(run.program.loggedCount("zoom: enter scale="), 0u) << label << ": the overview opened";
        },
};

TEST(ZoomSequence, TheOverviewScalesOnlyWhileOpenAndPutsEveryContainerBack) { playSequence(zoomSequence); }

}  // namespace
}  // namespace kestrune
