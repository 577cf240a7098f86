#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Recovery/LaunchRecovery.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Random sequences around the host's lifecycle: windows entering and leaving
// native full screen, tiling switched off and on, every window recovered,
// mixed with windows opened, closed, minimised and restored, applications
// quitting and launching, commands and Desktop switches, on the plain and the
// hosted (macOS 27) simulated Mac. After every step the World runs until no
// refresh is pending, then: no layout violation; no window managed twice; no
// window lost (a window in full screen keeps its slot); a managed window on a
// current canvas is suspended exactly while it is in full screen; while
// tiling is off no window outside full screen sits in a container; recovery
// answers success. The sequences play on the harness of this folder
// (SequenceHarness.hpp); one seed asked for runs plain and hosted.

namespace kestrune {
namespace {

enum class FullscreenEvent : std::uint8_t {
    enterFullScreen,
    leaveFullScreen,
    toggleTiling,
    recover,
    command,
    open,
    close,
    quit,
    launch,
    minimize,
    restore,
    switchDesktop,
    wait,
    count
};

constexpr const char* fullscreenEventNames[] = {"enterFullScreen", "leaveFullScreen", "toggleTiling", "recover",
                                                "command",         "open",            "close",        "quit",
                                                "launch",          "minimize",        "restore",      "switchDesktop",
                                                "wait"};
static_assert(std::size(fullscreenEventNames) == static_cast<std::size_t>(FullscreenEvent::count));

using FullscreenStep = SequenceStep<FullscreenEvent>;

// How long a managed window may outlive its World window before it counts as lost.
constexpr double fullscreenRetentionGrace = 15;

class FullscreenRun {
public:
    explicit FullscreenRun(std::string_view scenario) : program(scenario) {}

    RandomisedProgram program;
    std::uint32_t launches = 0;
    std::map<WindowNumber, double> missingSince;
    /// Windows that entered full screen while managed: their slots are kept.
    std::set<WindowNumber> keptSlots;
    /// The failure recovery answered, as the control socket would report it.
    std::optional<std::string> recoveryFailure;

    std::vector<sim::World::WindowRef> liveWindows() {
        std::vector<sim::World::WindowRef> out;
        for (auto& app : program.world.state().apps)
            if (!app.terminated && app.policy == ActivationPolicy::regular && app.bundle != "com.apple.finder")
                for (auto& window : app.windows) out.push_back({&app, &window});
        return out;
    }
    std::vector<Pid> runningApps() {
        std::vector<Pid> out;
        for (const auto& app : program.world.state().apps)
            if (!app.terminated && app.policy == ActivationPolicy::regular && app.bundle != "com.apple.finder")
                out.push_back(app.pid);
        return out;
    }
    bool managed(WindowManager& wm, WindowNumber id) {
        for (const auto& [key, canvas] : wm.model.canvases)
            for (const auto& window : canvas->windows)
                if (window->windowID == id) return true;
        return false;
    }

    void apply(const FullscreenStep& s) {
        auto& world = program.world;
        const auto windows = liveWindows();
        const auto apps = runningApps();
        // Windows that show, in full screen or not.
        const auto pick = [&](bool inFullScreen) -> std::optional<WindowNumber> {
            std::vector<WindowNumber> candidates;
            for (const auto& ref : windows)
                if (!ref.window->minimized && !ref.app->hidden &&
                    world.fullScreenSpaceOf(ref.window->id).has_value() == inFullScreen)
                    candidates.push_back(ref.window->id);
            if (candidates.empty()) return std::nullopt;
            return candidates[s.a % candidates.size()];
        };
        const Rect frame{{static_cast<double>(s.b % 600), 30.0 + s.b % 200},
                         {400.0 + (s.b % 5) * 100, 300.0 + (s.b % 4) * 100}};
        switch (s.kind) {
        case FullscreenEvent::enterFullScreen:
            if (auto n = pick(false)) {
                if (program.run([&](WindowManager& wm) { return managed(wm, *n); })) keptSlots.insert(*n);
                world.setFullScreen(*n, true);
            }
            break;
        case FullscreenEvent::leaveFullScreen:
            if (auto n = pick(true)) {
                world.setFullScreen(*n, false);
                keptSlots.erase(*n);
            }
            break;
        case FullscreenEvent::toggleTiling:
            // The master switch: paused, resumed; running, paused.
            program.run([](WindowManager& wm) {
                if (wm.tileHosting.tilingPaused) wm.resumeTiling();
                else wm.pauseTiling();
                return true;
            });
            break;
        case FullscreenEvent::recover:
            // Every window back, as the control socket's recovery runs it on the
            // manager: tiling off, the forced hand-back, frame recovery. Nothing
            // here fails a read, so it must answer success; the manager stays
            // paused until tiling is switched on again.
            recoveryFailure = program.run([](WindowManager& wm) {
                const auto deferredBefore = wm.tileHosting.staleFramesDeferred;
                wm.pauseTiling();
                wm.handBackForExit(true);
                const auto& handBack = wm.tileHosting.lastHandBack;
                wm.retryDeferredStaleFrames();
                bool frames = wm.recoverFrames() && handBack.framesRecovered;
                for (const auto& [window, entry] : wm.tileHosting.staleFramesDeferred)
                    frames = frames && deferredBefore.count(window);
                const bool hosts = handBack.hostsReleased && !wm.tileHosting.tileHostFailed &&
                                   !wm.scratchpadHandBack.scratchpadHandBackPending;
                return LaunchRecovery::recoverFailure(hosts, handBack.floatsReleased, frames, true, true,
                                                      ExitHandBackWarning::verdict(wm.ownedTileHostNames()));
            });
            break;
        case FullscreenEvent::command: {
            const auto& all = CommandIdentity::all();
            const CommandIdentity command = all[s.a % all.size()];
            program.run([&](WindowManager& wm) { return wm.performCommand(command, CommandOrigin::hotkey); });
            break;
        }
        case FullscreenEvent::open: {
            if (apps.empty()) break;
            sim::WindowState window;
            window.title = "w" + std::to_string(s.b);
            window.frame = frame;
            world.openWindow(apps[s.a % apps.size()], window);
            break;
        }
        case FullscreenEvent::close:
            if (!windows.empty()) world.closeWindow(windows[s.a % windows.size()].window->id);
            break;
        case FullscreenEvent::quit:
            if (apps.size() > 1) world.quit(apps[s.a % apps.size()]);
            break;
        case FullscreenEvent::launch: {
            if (apps.size() > 3) break;
            sim::AppState app;
            app.bundle = "com.example.full" + std::to_string(launches);
            app.name = "Full" + std::to_string(launches++);
            for (std::uint32_t i = 0; i < 1 + s.b % 2; ++i) {
                sim::WindowState window;
                window.id = world.newWindowNumber();
                window.title = "doc" + std::to_string(i);
                window.frame = frame;
                app.windows.push_back(window);
            }
            world.launch(std::move(app));
            break;
        }
        case FullscreenEvent::minimize:
            if (auto n = pick(false)) world.setMinimized(*n, true);
            break;
        case FullscreenEvent::restore: {
            std::vector<sim::World::WindowRef> minimized;
            for (const auto& ref : windows)
                if (ref.window->minimized) minimized.push_back(ref);
            if (minimized.empty()) break;
            const auto& ref = minimized[s.a % minimized.size()];
            const Pid pid = ref.app->pid;
            const WindowNumber id = ref.window->id;
            world.setMinimized(id, false);
            world.activate(pid);
            world.setMainWindow(pid, id);
            world.setFocusedWindow(pid, id);
            break;
        }
        case FullscreenEvent::switchDesktop: {
            const CommandIdentity command = s.a % 3 == 0   ? CommandIdentity(CommandIdentity::Kind::prevSpace)
                                            : s.a % 3 == 1 ? CommandIdentity(CommandIdentity::Kind::nextSpace)
                                                           : CommandIdentity::gotoSpace(1 + s.b % 2);
            program.run([&](WindowManager& wm) { return wm.performCommand(command, CommandOrigin::hotkey); });
            break;
        }
        case FullscreenEvent::wait:
        case FullscreenEvent::count:
            world.advance(0.05 * (s.a % 60));
            break;
        }
        // Events reach the manager through its observers before they schedule
        // a refresh; the wait also outlasts an arrival (2.0 s).
        world.advance(2.1);
        program.settle();
    }

    /// The first broken promise, described; empty when all hold.
    std::string check() {
        auto& world = program.world;
        if (recoveryFailure) return "recovery answered \"" + *recoveryFailure + "\"";
        const auto violations = program.violations();
        if (!violations.empty())
            return std::string("layout violation ") + std::string(toString(violations.front().kind)) + " of " +
                   std::to_string(violations.front().windowID);

        return program.run([&](WindowManager& wm) -> std::string {
            const bool paused = wm.tileHosting.tilingPaused;
            std::map<WindowNumber, int> count;
            for (const auto& [key, canvas] : wm.model.canvases)
                for (const auto& window : canvas->windows) ++count[window->windowID];
            for (const auto& [id, n] : count)
                if (n > 1) return "window " + std::to_string(id) + " managed " + std::to_string(n) + " times";

            // A window in full screen that was managed keeps its slot, on or off.
            for (const WindowNumber id : keptSlots)
                if (world.window(id).window && world.fullScreenSpaceOf(id) && !count.contains(id))
                    return "window " + std::to_string(id) + " in full screen lost its slot";

            for (const auto& [key, canvas] : wm.model.canvases) {
                const bool current = world.isCurrentSpace(key.spaceID);
                for (const auto& window : canvas->windows) {
                    const WindowNumber id = window->windowID;
                    const auto ref = world.window(id);
                    // Only current canvases: another one forgets its closed windows when it shows again.
                    if (current && !ref.window) {
                        const double since = missingSince.emplace(id, world.now()).first->second;
                        if (world.now() - since > fullscreenRetentionGrace)
                            return "window " + std::to_string(id) + " managed but gone";
                        continue;
                    }
                    missingSince.erase(id);
                    // Suspended exactly while in full screen, once a pass has read it;
                    // a paused manager reads nothing.
                    if (paused || !current || !ref.window) continue;
                    const bool inFullScreen = world.fullScreenSpaceOf(id).has_value();
                    if (window->nativeFullscreenSuspended != inFullScreen)
                        return "window " + std::to_string(id) + (inFullScreen ? " in" : " out of") +
                               " full screen but " + (inFullScreen ? "not " : "") + "suspended";
                }
            }

            for (const auto& ref : liveWindows()) {
                const auto& w = *ref.window;
                if (ref.app->hidden || w.minimized || w.subrole != "AXStandardWindow") continue;
                // A window in full screen is on no Desktop: it is never admitted
                // there, and one managed before is held above.
                if (world.fullScreenSpaceOf(w.id)) continue;
                const auto spaces = world.spacesOfWindow(ref);
                if (paused) {
                    // Tiling off: every window out of its container and on its Desktop.
                    // (A launched window may list no Space of its own: it shows
                    // on the current one, so only containers are held here.)
                    for (SpaceId space : spaces)
                        if (const auto* container = world.container(space); container && !container->destroying)
                            return "window " + std::to_string(w.id) + " still in container " + std::to_string(space) +
                                   " with tiling off";
                    continue;
                }
                // Only a shown Desktop has a canvas: a window opened while a
                // full-screen Space shows lands on that Space and is not the
                // strip's to admit.
                const bool current = std::any_of(spaces.begin(), spaces.end(), [&](SpaceId s) {
                    const auto* desktop = world.space(s).desktop;
                    return desktop && desktop->type == sim::SpaceType::user && world.isCurrentSpace(s);
                });
                if (current && !count.contains(w.id)) return "window " + std::to_string(w.id) + " lost";
            }
            return {};
        });
    }
};

std::vector<FullscreenStep> fullscreenSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    // Full-screen entry and exit are a third of the steps, so windows often
    // sit in full screen while the others change around them.
    constexpr FullscreenEvent table[] = {
        FullscreenEvent::enterFullScreen, FullscreenEvent::enterFullScreen, FullscreenEvent::enterFullScreen,
        FullscreenEvent::leaveFullScreen, FullscreenEvent::leaveFullScreen, FullscreenEvent::leaveFullScreen,
        FullscreenEvent::toggleTiling,    FullscreenEvent::toggleTiling,    FullscreenEvent::recover,
        FullscreenEvent::command,         FullscreenEvent::command,         FullscreenEvent::command,
        FullscreenEvent::open,            FullscreenEvent::open,            FullscreenEvent::close,
        FullscreenEvent::quit,            FullscreenEvent::launch,          FullscreenEvent::minimize,
        FullscreenEvent::restore,         FullscreenEvent::switchDesktop,   FullscreenEvent::switchDesktop,
        FullscreenEvent::wait};
    std::vector<FullscreenStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        const FullscreenEvent kind = table[rng() % std::size(table)];
        steps.push_back({kind, static_cast<std::uint32_t>(rng()), static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

// The hosted World runs ten times slower: fewer steps keep the run short.
RandomisedSequence<FullscreenRun, FullscreenEvent> fullscreenSequence(bool hosted) {
    return {
        .kinds = fullscreenEventNames,
        .generate = fullscreenSteps,
        .seeds = hosted ? std::vector<std::uint64_t>{1, 2} : std::vector<std::uint64_t>{1, 2, 3},
        .steps = hosted ? 30u : 60u,
        .seedSteps = 200,
        .start =
            [hosted](std::uint64_t seed) {
                return std::make_unique<FullscreenRun>(hosted ? randomisedHostedScenario(seed)
                                                              : std::string(randomisedScenario));
            },
    };
}

TEST(FullscreenSequence, FullScreenTilingAndRecoveryLoseNoWindow) { playSequence(fullscreenSequence(false)); }

// The same on macOS 27, the strip hosted.
TEST(FullscreenSequence, HostedFullScreenTilingAndRecoveryLoseNoWindow) {
    {
        FullscreenRun run(randomisedHostedScenario(1));
        ASSERT_TRUE(run.program.run([](WindowManager& wm) { return !wm.model.tileHosts.empty(); }))
            << "the strip is hosted";
    }
    playSequence(fullscreenSequence(true));
}

// The shortest sequences the seeds found, each once a failure.
TEST(FullscreenSequence, ShortSequencesLoseNoWindow) {
    const struct {
        const char* label;
        const char* steps;
    } cases[] = {
        // 201 leaves full screen while the display already shows its Desktop:
        // no Space switch tells, only its application's move and resize, and
        // it must be resumed by the refresh that follows them.
        {"left full screen with its Desktop shown",
         "toggleTiling(0,0) enterFullScreen(3,0) enterFullScreen(0,0) leaveFullScreen(0,0) toggleTiling(0,0) "
         "leaveFullScreen(0,0)"},
        // 203 opened onto 201's full-screen Space goes back to the Desktop
        // with it when 201 leaves, and is adopted there.
        {"opened onto a full-screen Space",
         "toggleTiling(1895602663,452285907) toggleTiling(1716041605,171130212) "
         "enterFullScreen(2432621242,4017448238) open(1877182968,230988634) leaveFullScreen(377023584,902029087) "
         "command(1806844964,3710474161) open(1242031446,2896051895) enterFullScreen(2627444748,4052859402) "
         "leaveFullScreen(1595029777,618521594)"},
    };
    const auto plain = fullscreenSequence(false);
    for (const auto& c : cases) playSequenceText(plain, c.steps, c.label);
}

}  // namespace
}  // namespace kestrune
