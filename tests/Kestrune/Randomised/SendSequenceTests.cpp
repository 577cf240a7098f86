#include "tests/Kestrune/App/AppDelegateFixture.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/CommandBridge.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Random sequences of sends on the program as the shell wires it, two
// displays (Desktops 1, 2 and 3 on the first, 4 on the second): the send
// commands, desktop sends and drops at a slot by id, display sends, the
// command bridge's send verbs, the edge-warp carry during an application's
// own title drag, the focus moved, the Control+digit shortcuts switched and
// time passing, steps landing while a send is still in flight. Hosted seeds
// (macOS 27, even seeds) also drop bridged moves and take the bridged class
// away, so the sends there carry windows by their title bars.
//
// The invariants: the send lock is free at most 2.5 s after a send took it;
// once it is free, no window is managed twice or lost (a window of a shown
// Desktop unmanaged for more than 3 s); a send that answered false leaves no
// arrival or float-host record of a window that had none; and while the lock
// is free the program holds no mouse button and has caused no stray
// keystroke.
//
// The sequence plays on the harness of this folder (SequenceHarness.hpp);
// KESTRUNE_SEND_TRACE prints the program's log at a seed's end.

namespace kestrune {
namespace {

constexpr const char* sendDisplayA = "AAAAAAAA-1111";
constexpr const char* sendDisplayB = "BBBBBBBB-2222";

constexpr const char* sendSequenceScenario = R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2, 3], "current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1440, 0, 1440, 900], "menuBar": 25, "desktops": [4], "current": 4 } ],
  "apps": [
    { "pid": 90, "bundle": "com.apple.dock", "name": "Dock", "policy": "accessory" },
    { "pid": 91, "bundle": "com.apple.WindowManager", "name": "WindowManager", "policy": "accessory" },
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "spaces": [2] } ] },
    { "pid": 502, "bundle": "com.example.terminal", "name": "Terminal",
      "windows": [
        { "id": 201, "element": 1, "title": "shell", "frame": [200, 120, 600, 500], "spaces": [1] },
        { "id": 202, "element": 2, "title": "logs", "frame": [1600, 130, 600, 500], "spaces": [4] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

std::string sendSequenceScenarioFor(std::uint64_t seed) {
    return hostedOnEvenSeeds(sendSequenceScenario, seed);
}

constexpr WindowNumber sendWindows[] = {101, 102, 103, 201, 202};
constexpr SpaceId sendSpaces[] = {1, 2, 3, 4, 999};
constexpr const char* bridgedMoveClass = "SLSBridgedMoveWindowsToManagedSpaceOperation";

enum class SendStepKind : std::uint8_t {
    focus,
    command,
    desktopSend,
    dropAtSlot,
    displaySend,
    bridgeVerb,
    edgeWarpCarry,
    shortcuts,
    wait,
    dropMove,
    classMissing,
    count
};

constexpr const char* sendStepNames[] = {"focus",     "command",       "desktopSend", "dropAtSlot",
                                         "displaySend", "bridgeVerb",  "edgeWarpCarry", "shortcuts",
                                         "wait",      "dropMove",      "classMissing"};
static_assert(std::size(sendStepNames) == static_cast<std::size_t>(SendStepKind::count));

using SendStep = SequenceStep<SendStepKind>;

class SendRun {
public:
    explicit SendRun(std::uint64_t seed)
        : program({"kestrune"}, "[mouse.edge-warp]\ndrag-carries-window = true\n", sendSequenceScenarioFor(seed)),
          hosted(seed % 2 == 0) {
        program.create();
        program.finishLaunching();
        program.world.advanceUntil([&] { return manager().startup.started; }, 10);
        program.world.advance(3.0);
        program.world.setFocusedWindow(501, 101);
        program.world.activate(501);
        program.world.advance(1.0);
    }

    DelegateProgram program;
    const bool hosted;
    /// When the send lock was taken by the send in flight.
    std::optional<double> lockedSince;
    std::map<WindowNumber, double> missingSince;
    std::string problem;

    WindowManager& manager() { return *program.delegate->windowManager; }
    double now() const { return program.world.uptime(); }
    /// `f` on the main lane as soon as it is free (a step may have left it
    /// busy for a moment), the World running until it has.
    template <class F>
    auto lane(F f) {
        std::optional<decltype(f(manager()))> out;
        program.host->mainQueue().async([&] { out = f(manager()); });
        program.world.advanceUntil([&] { return out.has_value(); }, 5);
        if (!out) throw std::runtime_error("the main lane did not run");
        return std::move(*out);
    }
    bool locked() {
        return lane([](WindowManager& wm) { return wm.desktops.isSendingWindow; });
    }
    bool recorded(WindowNumber id) {
        return lane([&](WindowManager& wm) {
            return wm.model.moveArrivals.count(id) + wm.floats.floatHostSentAway.count(id) != 0;
        });
    }

    /// A send that answers: a false answer leaves no record of a window that had none.
    void answered(WindowNumber window, const std::function<bool(WindowManager&)>& send, const char* what) {
        const bool before = recorded(window);
        const bool wasLocked = locked();
        const double at = now();
        const bool started = lane(send);
        if (!wasLocked && locked()) lockedSince = at;
        if (!started && !before && recorded(window) && problem.empty())
            problem = std::string(what) + " of " + std::to_string(window) + " answered false and left a record";
    }
    /// A step that answers nothing and may still take the lock.
    void unanswered(const std::function<void(WindowManager&)>& act) {
        const bool wasLocked = locked();
        const double at = now();
        lane([&](WindowManager& wm) {
            act(wm);
            return true;
        });
        if (!wasLocked && locked()) lockedSince = at;
    }

    std::optional<WindowNumber> commandTarget() {
        return lane([](WindowManager& wm) -> std::optional<WindowNumber> {
            const auto target = wm.commandTarget();
            return target ? std::optional(target->window->windowID) : std::nullopt;
        });
    }

    /// The application's own title drag of a shown window: the press in its
    /// title bar and a few drags; the edge warp carries the pointer to the
    /// other display meanwhile; then the release.
    void titleDragCarry(WindowNumber window, std::uint32_t a) {
        auto& world = program.world;
        const auto ref = world.window(window);
        if (!ref.window || !world.isOnScreen(ref) || (world.state().mouseButtons & 1U)) return;
        const Rect frame = ref.window->frame;
        Point at{frame.midX(), frame.minY() + 8};
        world.mouseInput(cgEventType::leftMouseDown, at);
        for (int i = 0; i < 4; ++i) {
            world.advance(1.0 / 60);
            at.x += 12;
            world.mouseInput(cgEventType::leftMouseDragged, at);
        }
        world.advance(0.05);
        const bool toB = a % 2 == 0;
        const Point warped = toB ? Point{1460, at.y} : Point{1420, at.y};
        unanswered([&](WindowManager& wm) { wm.edgeWarpCarry(toB ? 2 : 1, warped); });
        world.advance(1.0 / 60);
        world.mouseInput(cgEventType::leftMouseDragged, Point{warped.x + 10, warped.y});
        world.advance(1.0 / 60);
        world.mouseInput(cgEventType::leftMouseUp, Point{warped.x + 10, warped.y});
    }

    void apply(const SendStep& s) {
        auto& world = program.world;
        const WindowNumber wid = sendWindows[s.a % std::size(sendWindows)];
        const SpaceId space = sendSpaces[(s.a >> 4) % std::size(sendSpaces)];
        const bool follow = (s.a >> 8) % 2;
        switch (s.kind) {
        case SendStepKind::focus:
            if (const auto ref = world.window(wid); ref.window && ref.app) {
                world.setFocusedWindow(ref.app->pid, wid);
                world.activate(ref.app->pid);
            }
            break;
        case SendStepKind::command: {
            const auto target = commandTarget();
            const std::int64_t n = static_cast<std::int64_t>((s.a >> 4) % 6);
            const CommandIdentity commands[] = {CommandIdentity::sendNextSpace(follow),
                                                CommandIdentity::sendPrevSpace(follow),
                                                CommandIdentity::sendToSpace(n, follow)};
            const CommandIdentity command = commands[(s.a >> 12) % 3];
            if (target)
                answered(*target, [&](WindowManager& wm) { return wm.performCommand(command, CommandOrigin::hotkey); },
                         "command");
            else
                unanswered([&](WindowManager& wm) { (void)wm.performCommand(command, CommandOrigin::hotkey); });
            break;
        }
        case SendStepKind::desktopSend:
            answered(wid, [&](WindowManager& wm) { return wm.sendToSpace(wid, space); }, "desktop send");
            break;
        case SendStepKind::dropAtSlot: {
            std::vector<WindowNumber> order;
            for (std::size_t i = 0; i < (s.a >> 12) % 4; ++i) order.push_back(sendWindows[(s.a + i) % 5]);
            answered(wid, [&](WindowManager& wm) { return wm.dropAtSlot(wid, space, order); }, "drop at a slot");
            break;
        }
        case SendStepKind::displaySend:
            if (s.a >> 12 & 1)
                unanswered([&](WindowManager& wm) { wm.sendToAdjacentDisplay(wid, follow ? 1 : -1); });
            else
                answered(wid,
                         [&](WindowManager& wm) { return wm.sendToDisplay(wid, follow ? sendDisplayB : sendDisplayA); },
                         "display send");
            break;
        case SendStepKind::bridgeVerb:
            unanswered([&](WindowManager&) {
                CommandBridge& bridge = *program.delegate->bridge;
                switch ((s.a >> 12) % 4) {
                case 0: bridge.onWindowSend(wid, follow ? 1 : -1); break;
                case 1: bridge.onWindowSendDisplay(wid, follow ? sendDisplayB : sendDisplayA); break;
                case 2: bridge.onWindowSendSpace(wid, space, {}); break;
                default: bridge.onWindowSendSpace(wid, space, {wid, 101, 202}); break;
                }
            });
            break;
        case SendStepKind::edgeWarpCarry: titleDragCarry(wid, s.a >> 12); break;
        case SendStepKind::shortcuts:
            // The Control+digit shortcuts of Desktops 1 to 3, switched in the
            // system's settings between sends: a carry checks them as it starts.
            if (locked()) break;
            for (int n = 1; n <= 3; ++n) {
                static constexpr std::uint16_t digits[] = {18, 19, 20};
                world.setSymbolicHotKey(117 + n, {(s.a >> 4) % 2 == 1, {0xFFFF, digits[n - 1], modifierFlag::control}});
            }
            break;
        case SendStepKind::wait: break;
        case SendStepKind::dropMove:
            if (hosted) (void)world.addFault(axFault("bridge.performAsync", {{"class", bridgedMoveClass}}, "drop", 1));
            break;
        case SendStepKind::classMissing:
            if (!hosted) break;
            world.faults().clear("bridge.classExists");
            if ((s.a >> 4) % 3)
                (void)world.addFault(axFault("bridge.classExists", {{"class", bridgedMoveClass}}, "missing"));
            break;
        case SendStepKind::count: break;
        }
        // Time passes in small steps, the lock watched throughout: a step may
        // land while the last send is still in flight.
        const double waited = s.kind == SendStepKind::wait ? static_cast<double>(s.a % 30) / 10 : 0.1 * (s.a % 4);
        watch(waited);
    }

    void watch(double seconds) {
        for (double t = 0; t < seconds && problem.empty(); t += 0.05) {
            program.world.advance(0.05);
            checkLock();
        }
        checkLock();
    }

    void checkLock() {
        if (!lockedSince || !problem.empty()) return;
        if (!locked()) {
            lockedSince.reset();
            return;
        }
        if (now() - *lockedSince > 2.5 + 1e-6)
            problem = "the send lock held " + std::to_string(now() - *lockedSince) + " s after the send took it";
    }

    /// Once the lock is free: every window once on a canvas, none of a shown
    /// Desktop unmanaged for long, no button held, no stray keystroke.
    std::string check() {
        if (!problem.empty()) return problem;
        if (locked()) return {};
        auto& world = program.world;
        if (world.state().mouseButtons & 1U) return "the left button is held with no send in flight";
        if (!world.strayKeystrokes().empty())
            return "a stray keystroke (key " + std::to_string(world.strayKeystrokes().front().keyCode) + ")";
        return lane([&](WindowManager& wm) -> std::string {
            std::map<WindowNumber, int> held;
            for (const auto& [key, canvas] : wm.model.canvases)
                for (const auto& window : canvas->windows)
                    if (++held[window->windowID] > 1)
                        return "window " + std::to_string(window->windowID) + " managed twice";
            const double t = now();
            for (auto& app : world.state().apps) {
                if (app.terminated || app.hidden || app.policy != ActivationPolicy::regular) continue;
                for (auto& window : app.windows) {
                    bool shown = false;
                    for (SpaceId space : world.spacesOfWindow({&app, &window}))
                        shown = shown || world.isCurrentSpace(space);
                    if (!shown || window.minimized || held.count(window.id)) {
                        missingSince.erase(window.id);
                        continue;
                    }
                    if (t - missingSince.emplace(window.id, t).first->second > 3.0)
                        return "window " + std::to_string(window.id) + " of a shown Desktop lost";
                }
            }
            return {};
        });
    }
};

std::vector<SendStep> sendSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<SendStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        const auto roll = rng() % 26;
        const SendStepKind kind = roll < 3    ? SendStepKind::focus
                                  : roll < 8  ? SendStepKind::command
                                  : roll < 11 ? SendStepKind::desktopSend
                                  : roll < 13 ? SendStepKind::dropAtSlot
                                  : roll < 15 ? SendStepKind::displaySend
                                  : roll < 17 ? SendStepKind::bridgeVerb
                                  : roll < 18 ? SendStepKind::edgeWarpCarry
                                  : roll < 19 ? SendStepKind::shortcuts
                                  : roll < 22 ? SendStepKind::wait
                                  : roll < 23 ? SendStepKind::dropMove
                                              : SendStepKind::classMissing;
        steps.push_back({kind, static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

const RandomisedSequence<SendRun, SendStepKind> sendSequence{
    .kinds = sendStepNames,
    .generate = sendSteps,
    .seeds = {1, 2, 3, 4},
    .steps = 25,
    // The last send lands and the lock comes free.
    .finish =
        [](SendRun& run) {
            run.watch(3.0);
            const std::string problem = run.check();
            if (std::getenv("KESTRUNE_SEND_TRACE"))
                for (const auto& line : run.program.logLines("")) std::cerr << line << "\n";
            return problem;
        },
    .covered =
        [](SendRun& run, const std::string& label) {
            EXPECT_GT(run.program.logLines("(bridged").size() + run.program.logLines(" grab @").size(), 0u)
                << label << ": a window was moved";
        },
};

TEST(SendSequence, TheLockComesFreeAndNoWindowIsLostHeldTwiceOrLeftClicked) { playSequence(sendSequence); }

}  // namespace
}  // namespace kestrune
