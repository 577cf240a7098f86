#pragma once

// A started window manager on a simulated Mac of one display with two
// Desktops, the Dock and WindowManager (so Mission Control can add and remove
// Desktops), two applications of a few windows each, and the control router
// wired to it as the application shell wires it. Windows' size limits fit the
// display.

#include "tests/Kestrune/App/AppDelegateFixture.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Control/ControlRouter.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/Shell/ControlRouterWiring.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "Platform/Graphics/SyntheticEvent.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <functional>
#include <initializer_list>
#include <vector>

namespace kestrune {

inline constexpr const char* randomisedScenario = R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "displays": [
    { "id": 1, "uuid": "DDDDDDDD-7777", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2], "current": 1 } ],
  "apps": [
    { "pid": 90, "bundle": "com.apple.dock", "name": "Dock", "policy": "accessory" },
    { "pid": 91, "bundle": "com.apple.WindowManager", "name": "WindowManager", "policy": "accessory" },
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "min": [400, 300] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "max": [1000, 800] } ] },
    { "pid": 502, "bundle": "com.example.terminal", "name": "Terminal",
      "windows": [
        { "id": 201, "element": 1, "title": "shell", "frame": [200, 120, 600, 500] },
        { "id": 202, "element": 2, "title": "logs", "frame": [0, 30, 500, 400], "spaces": [2] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

/// The randomised scenario on macOS 27, where the windows of the strip are
/// hosted; for even seeds "AXWindows" lists windows in hidden containers too.
inline std::string randomisedHostedScenario(std::uint64_t seed) {
    std::string scenario = onMacOS27(randomisedScenario);
    if (seed % 2 == 0) {
        const std::string format = R"("format": 1,)";
        scenario.replace(scenario.find(format), format.size(),
                         R"("format": 1, "knobs": { "axWindowsScope": "with-hidden-containers" },)");
    }
    return scenario;
}

class RandomisedProgram : public ProgramOnWorld {
public:
    explicit RandomisedProgram(std::string_view scenario = randomisedScenario, const std::string& config = "")
        : ProgramOnWorld(scenario, config) {
        startManager();
        world.scheduler().setRealWaitLimit(0.01);
    }
    ~RandomisedProgram() {
        onLane([&] {
            router.reset();
            manager.reset();
            settings.reset();
            return true;
        });
    }

    /// Runs `f` on the main lane as soon as it is free; unlike onLane it does
    /// not wait for the World to go idle, which the manager's timers never let it.
    template <class F>
    auto run(F f) {
        std::optional<decltype(f(*manager))> result;
        host->mainQueue().async([&] { result = f(*manager); });
        world.advanceUntil([&] { return result.has_value(); }, 5);
        if (!result) throw std::runtime_error("the main lane did not run");
        return std::move(*result);
    }
    /// Runs the World until no refresh, drag settle or native-move recheck is
    /// pending, no send holds its lock, no new window's arrival is still looked for and no Desktop
    /// switch of the program's is still landing, within `limit` virtual
    /// seconds: a window an application moved is put back by the settle its
    /// observation schedules, and a switch lays out the Desktop it lands on.
    bool settle(double limit = 5) {
        const auto due = [&](const WorkItem& item) {
            return item && !item.isCancelled() && item.deadline() >= world.uptime();
        };
        const auto quiet = [&] {
            if (manager->refreshing.refreshWork) return false;
            // The send lock's end asks for the refresh that adopts a sent window.
            if (manager->desktops.isSendingWindow) return false;
            if (!manager->model.relocatingWindows.empty()) return false;
            if (!manager->context().spaceMover().switchState().pendingSwitches.empty()) return false;
            for (const auto& [key, work] : manager->drag.dragSettleWork)
                if (due(work)) return false;
            for (const auto& [wid, work] : manager->tileHosting.resizeRechecks)
                if (due(work)) return false;
            return true;
        };
        return world.advanceUntil(quiet, limit);
    }
    /// One phase of a horizontal dock swipe at `at`, as the World and the
    /// navigation tap see it; what the delegate's gesture hook does with it
    /// (this program has no limelight to carry it) follows: the intent noted
    /// for layout recovery, the phase handed to the desktop transition.
    void dockSwipe(std::int64_t phase, double progress, Point at = Point{720, 450}) {
        Event event;
        event.location = at;
        event.integerFields[eventField::gestureEventType] = 30;
        event.integerFields[eventField::gestureHIDType] = 23;
        event.integerFields[eventField::gestureSwipeMotion] = 1;
        event.integerFields[eventField::gesturePhase] = phase;
        event.doubleFields[eventField::gestureSwipeProgress] = progress;
        world.postEvent(host->pid(), EventTapLocation::hid, event);
        run([&](WindowManager& wm) {
            if (phase == 1 || phase == 2)
                if (const auto display = DisplayInfo::underPointer(wm.context().displayModel()))
                    wm.noteRecoveryUserNavigation(display->uuid);
            wm.desktopTransition().handleDesktopGesture(DesktopTransition::horizontalSwipe, phase);
            return true;
        });
    }
    /// The user's swipe across the Desktops at the display's middle: begun,
    /// moved three times a few frames apart toward the next (`toward` -1) or
    /// the previous (+1) Desktop, then lifted or cancelled; `during(i)` runs
    /// after the i-th move.
    void swipeAcrossDesktops(double toward, bool cancelled, const std::function<void(int)>& during = {}) {
        constexpr double frame = 1.0 / 60;
        dockSwipe(1, 0);
        for (int i = 1; i <= 3; ++i) {
            world.advance(frame * 3);
            dockSwipe(2, toward * 0.2 * i);
            if (during) during(i);
        }
        world.advance(frame * 2);
        dockSwipe(cancelled ? 8 : 4, toward * 0.6);
    }
    /// The hot key to the next or the previous Desktop.
    void switchDesktopByHotKey(bool next) {
        const CommandIdentity command(next ? CommandIdentity::Kind::nextSpace : CommandIdentity::Kind::prevSpace);
        run([&](WindowManager& wm) { return wm.performCommand(command, CommandOrigin::hotkey); });
    }
    /// Closes the window `which` picks among those of the applications
    /// `pids`, unless no more than `keep` are left.
    void closeOneWindow(std::initializer_list<Pid> pids, std::uint32_t which, std::size_t keep) {
        std::vector<WindowNumber> windows;
        for (const auto& app : world.state().apps)
            if (std::find(pids.begin(), pids.end(), app.pid) != pids.end())
                for (const auto& window : app.windows) windows.push_back(window.id);
        if (windows.size() > keep) world.closeWindow(windows[which % windows.size()]);
    }
    /// Runs the World by bounded amounts, at most `limit` seconds, until no
    /// refresh is pending and no glide, transition or switch hold runs (an
    /// idle transition driver polls for its whole life); false when it never is.
    bool motionQuiet(double limit = 6) {
        const auto still = [&] {
            return run([](WindowManager& wm) {
                if (wm.refreshing.refreshWork || wm.context().hostGlide().isActive() ||
                    !wm.tileSpaceSwitches().empty())
                    return false;
                for (const auto& [uuid, driver] : wm.desktopTransition().drivers)
                    if (wm.desktopTransition().isRunning(uuid)) return false;
                return true;
            });
        };
        // A refresh the step asked for may start a glide a little later.
        for (double waited = 0; waited < limit; waited += 0.1) {
            world.advance(0.1);
            if (still()) {
                world.advance(0.3);
                if (still()) return true;
            }
        }
        return false;
    }
    std::vector<LayoutInvariant::Violation> violations() {
        return run([](WindowManager& wm) { return wm.layoutViolations(); });
    }

    /// What a recovery instance left behind it and said.
    struct Recovery {
        std::vector<std::string> exits;
        std::vector<std::string> log;
        /// The displays as it restores windows into them.
        std::vector<DisplayInfo> displays;
        /// The windows of the frame recovery records it left.
        std::set<WindowNumber> recorded;
        /// The windows the dead instance managed.
        std::set<WindowNumber> managed;
        /// Those it left across its display's edge or on no single user
        /// Desktop, with no record and no container (a display turned under
        /// it, say): nothing a crash did, nor a recovery's to mend.
        std::set<WindowNumber> outsideUnrecorded;
    };
    /// The instance dies with everything as it is; a recovery instance of
    /// its pid runs to its end (at most 120 s); `left` looks at the Mac it
    /// leaves; then a fresh instance starts and takes the manager's place.
    void crashAndRecover(const std::function<void(const Recovery&)>& left) {
        Recovery recovery;
        run([&](WindowManager& wm) {
            const auto displays = DisplayInfo::all(wm.context().displayModel());
            for (const auto& [key, canvas] : wm.model.canvases)
                for (const auto& window : canvas->windows) {
                    recovery.managed.insert(window->windowID);
                    const auto display = std::find_if(displays.begin(), displays.end(),
                                                      [&](const DisplayInfo& d) { return d.uuid == key.displayUUID; });
                    const auto ref = world.window(window->windowID);
                    std::size_t desktops = 0;
                    if (ref.window)
                        for (SpaceId space : ref.window->spaces)
                            for (const auto& each : world.state().displays)
                                for (const auto& desktop : each.desktops)
                                    desktops += desktop.id == space && desktop.type == sim::SpaceType::user;
                    if (display != displays.end() && ref.window &&
                        (!display->visibleFrame.contains(ref.window->frame) || desktops != 1) &&
                        !wm.context().windowFrameRecovery().hasRecord(window->windowID) &&
                        !wm.model.tileHosts.count(window->windowID))
                        recovery.outsideUnrecorded.insert(window->windowID);
                }
            return true;
        });
        const Pid dead = host->pid();
        host->mainQueue().async([&] {
            router.reset();
            manager.reset();
            settings.reset();
        });
        world.advance(0);
        crashProcess();
        {
            DelegateProgram recovering(world, {"kestrune", "--recover-only", std::to_string(dead)});
            recovering.create();
            recovering.finishLaunching();
            for (int step = 0; step < 240 && recovering.application->exits.empty(); ++step) world.advance(0.5);
            recovery.exits = recovering.application->exits;
            recovery.log = recovering.context->logger().tailSnapshot();
            recovering.onLaneNow([&] {
                recovery.displays = DisplayInfo::all(recovering.context->displayModel());
                for (const auto& [key, record] : recovering.context->windowFrameRecovery().records())
                    recovery.recorded.insert(record.windowID);
                return true;
            });
            left(recovery);
        }
        startProcess();
        startManager();
    }

    /// The instance quits in order: `quit` runs on its lane (its hand-back),
    /// the process ends as it chose to, and a fresh instance starts. The end
    /// follows in the same turn of the lane, as the application's terminate
    /// exits right after its will-terminate: no timer of the instance comes
    /// due after its hand-back, however long that took.
    template <class F>
    auto quitAndRestart(F quit) {
        std::optional<decltype(quit(*manager))> result;
        host->mainQueue().async([&] {
            result = quit(*manager);
            router.reset();
            manager.reset();
            settings.reset();
            context.reset();
        });
        world.advanceUntil([&] { return result.has_value(); }, 5);
        if (!result) throw std::runtime_error("the main lane did not run");
        host->disconnect(sim::ClientEnding::quit);
        host.reset();
        startProcess();
        startManager();
        return std::move(*result);
    }

    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
    std::unique_ptr<ControlRouter> router;

private:
    /// Not run to idleness: a hosted strip's idle transition drivers poll for
    /// their whole life, and would play out the full limit of such a run.
    void startManager() {
        bool created = false;
        host->mainQueue().async([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(), host->defaults().userDefaults().standard());
            manager = WindowManager::create(*context, *settings);
            router = std::make_unique<ControlRouter>(context->logger());
            wireControlRouter(*router, manager);
            manager->awaitAccessibilityTrust();
            created = true;
        });
        world.advanceUntil([&] { return created && manager->startup.started; }, 60);
        if (!created || !manager->startup.started) throw std::runtime_error("the window manager did not start");
        // What the launch set going has run its course before the first step.
        world.advance(60.0);
    }
};

}  // namespace kestrune
