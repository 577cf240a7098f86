#include "tests/Kestrune/App/AppDelegateFixture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

// Two processes of the program on one simulated Mac (the default scenario:
// macOS 27, two displays, windows on Desktops shown and not shown): an
// instance that hosts its windows dies, and its recovery instance, started
// with the dead pid, runs to its end. Every host Space is emptied and
// destroyed and every window is back on the Desktop it was tiled on, at the
// frame it had when that lay inside its display, else moved inside.

namespace kestrune {
namespace {

const std::string crashHostPrefix = "org.kestrune.Kestrune.tile-host.";
constexpr const char* crashRecovered =
    "INFO  recover-only: exit status 0 (tile hosts unresolved=false, float host unresolved=false, brightness "
    "recovered=true, frames recovered=true, snoozes recovered=true)";

std::string crashScenario() {
    std::ifstream in(testSourceDir() + "/Sim/Scenarios/default.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// What the dying instance had of a hosted window.
struct HostedBefore {
    SpaceId desktop = 0;
    std::string display;
    Rect frame;
    friend bool operator==(const HostedBefore&, const HostedBefore&) = default;
};

struct CrashedMac {
    DelegateProgram dead{{"kestrune"}, "", crashScenario()};
    std::map<WindowNumber, HostedBefore> hosted;
    /// The visible frame of each display, as the program restores into it.
    std::map<std::string, Rect> visible;

    /// The dying instance runs until every window of the Desktops shown is
    /// hosted and its prewarm has hosted those of the others; then it dies.
    CrashedMac() {
        dead.create();
        dead.finishLaunching();
        const auto allHosted = [&] {
            for (const auto& app : dead.world.state().apps)
                for (const auto& window : app.windows) {
                    if (window.minimized || window.spaces.empty()) continue;
                    if (!inHostSpace(window.id)) return false;
                }
            return true;
        };
        for (int step = 0; step < 300 && !allHosted(); ++step) dead.world.advance(0.1);
        dead.onLaneNow([&] {
            WindowManager& manager = *dead.delegate->windowManager;
            for (const auto& [window, host] : manager.model.tileHosts)
                hosted[window] = HostedBefore{host.key.spaceID, host.key.displayUUID, dead.world.window(window).window->frame};
            for (const DisplayInfo& display : DisplayInfo::all(dead.context->displayModel()))
                visible[display.uuid] = display.visibleFrame;
            return true;
        });
        deadPid = dead.host->pid();
    }
    bool inHostSpace(WindowNumber window) const {
        const auto ref = dead.world.window(window);
        if (!ref.window) return false;
        for (SpaceId space : ref.window->spaces) {
            const auto found = dead.world.state().containers.find(space);
            if (found != dead.world.state().containers.end() && found->second.name.rfind(crashHostPrefix, 0) == 0)
                return true;
        }
        return false;
    }
    std::set<SpaceId> hostSpaces() const {
        std::set<SpaceId> out;
        for (const auto& [id, container] : dead.world.state().containers)
            if (container.name.rfind(crashHostPrefix, 0) == 0) out.insert(id);
        return out;
    }
    /// The recovery instance the crash watcher starts, run to its end (at most 120 s).
    std::unique_ptr<DelegateProgram> recover() {
        auto recovery = std::make_unique<DelegateProgram>(
            dead, std::vector<std::string>{"kestrune", "--recover-only", std::to_string(deadPid)});
        recovery->create();
        recovery->finishLaunching();
        for (int step = 0; step < 240 && recovery->application->exits.empty(); ++step) recovery->world.advance(0.5);
        return recovery;
    }
    /// The Desktops of `window` that are user Desktops of a display.
    std::vector<SpaceId> desktopsOf(WindowNumber window) const {
        std::vector<SpaceId> out;
        for (SpaceId space : dead.world.window(window).window->spaces)
            for (const auto& display : dead.world.state().displays)
                for (const auto& desktop : display.desktops)
                    if (desktop.id == space) out.push_back(space);
        return out;
    }
    Rect frameOf(WindowNumber window) const { return dead.world.window(window).window->frame; }

    Pid deadPid = 0;
};

TEST(CrashRecovery, EveryHostedWindowComesBackToItsDesktopInsideItsDisplay) {
    CrashedMac mac;
    ASSERT_GE(mac.hosted.size(), 8u) << "the windows of both displays";
    bool away = false;
    for (const auto& [window, before] : mac.hosted) {
        const auto& displays = mac.dead.world.state().displays;
        for (const auto& display : displays)
            if (display.current != before.desktop)
                for (const auto& desktop : display.desktops) away = away || desktop.id == before.desktop;
    }
    EXPECT_TRUE(away) << "a window of a Desktop not shown is hosted too";
    mac.dead.crash();
    ASSERT_FALSE(mac.hostSpaces().empty()) << "a crash hands nothing back";

    const auto recovery = mac.recover();
    EXPECT_EQ(recovery->application->exits, std::vector<std::string>{"exit 0"});
    EXPECT_TRUE(recovery->logged(crashRecovered));
    EXPECT_TRUE(mac.hostSpaces().empty());
    EXPECT_TRUE(recovery->logLines("frame recovery deferred").empty());
    // The ledger names no host any more.
    const auto defaults = mac.dead.world.programDefaults("org.kestrune.Kestrune");
    const auto names = defaults.find("tileHostOwnedNames");
    EXPECT_TRUE(names == defaults.end() || (names->second.asArray() && names->second.asArray()->empty()));
    for (const auto& [window, before] : mac.hosted) {
        SCOPED_TRACE("window " + std::to_string(window));
        EXPECT_EQ(mac.desktopsOf(window), std::vector<SpaceId>{before.desktop});
        const Rect& bounds = mac.visible.at(before.display);
        const Rect after = mac.frameOf(window);
        if (bounds.contains(before.frame)) {
            EXPECT_EQ(after, before.frame);
        } else {
            EXPECT_TRUE(bounds.contains(after)) << after.origin.x << "," << after.origin.y;
            EXPECT_EQ(after.size, before.frame.size);
        }
    }
}

TEST(CrashRecovery, TheWindowsOfADisplayUnpluggedSinceComeBackInsideThePrimary) {
    CrashedMac mac;
    mac.dead.crash();
    const auto& displays = mac.dead.world.state().displays;
    ASSERT_EQ(displays.size(), 2u);
    const std::string primary = displays[0].uuid;
    const std::string unplugged = displays[1].uuid;
    ASSERT_TRUE(mac.dead.world.removeDisplay(displays[1].id));

    const auto recovery = mac.recover();
    EXPECT_EQ(recovery->application->exits, std::vector<std::string>{"exit 0"});
    EXPECT_TRUE(recovery->logged(crashRecovered));
    EXPECT_TRUE(mac.hostSpaces().empty());
    const Rect& bounds = mac.visible.at(primary);
    std::size_t moved = 0;
    for (const auto& [window, before] : mac.hosted) {
        SCOPED_TRACE("window " + std::to_string(window));
        // Its Desktop went to the primary display with it.
        EXPECT_EQ(mac.desktopsOf(window), std::vector<SpaceId>{before.desktop});
        const Rect after = mac.frameOf(window);
        EXPECT_TRUE(bounds.contains(after)) << after.origin.x << "," << after.origin.y << " " << after.size.width
                                            << "x" << after.size.height;
        if (before.display != unplugged) continue;
        ++moved;
        EXPECT_EQ(after.size.width, std::min(before.frame.size.width, bounds.size.width));
        EXPECT_EQ(after.size.height, std::min(before.frame.size.height, bounds.size.height));
    }
    EXPECT_GT(moved, 0u);
}

/// The pid of the application with `bundle`.
Pid crashAppPid(const sim::World& world, const std::string& bundle) {
    for (const auto& app : world.state().apps)
        if (app.bundle == bundle) return app.pid;
    return 0;
}

TEST(CrashRecovery, AMemberWhoseTokenReadTimesOutOnceIsDeferredThenRecovered) {
    CrashedMac mac;
    mac.dead.crash();
    const std::string browser = std::to_string(crashAppPid(mac.dead.world, "com.example.browser"));
    ASSERT_TRUE(mac.dead.world.addFault(axFault("ax.createWithRemoteToken", {{"app", browser}}, "latency:0.2", 1)));

    const auto recovery = mac.recover();
    EXPECT_EQ(recovery->application->exits, std::vector<std::string>{"exit 0"});
    EXPECT_TRUE(recovery->logged(crashRecovered));
    const auto deferred = recovery->logLines("; frame recovery deferred reason=AX window unavailable");
    ASSERT_EQ(deferred.size(), 1u);
    const std::string member = deferred[0].substr(deferred[0].find("tileHost: stale member "));
    const std::string window = member.substr(0, member.find(';'));
    EXPECT_EQ(recovery->logLines(window + "; deferred frame recovered").size(), 1u) << window;
    for (const auto& [id, before] : mac.hosted) EXPECT_EQ(mac.desktopsOf(id), std::vector<SpaceId>{before.desktop});
}

TEST(CrashRecovery, AMemberUnreadableToTheEndIsHandedBackWhereItWasAndTheStatusIs1) {
    CrashedMac mac;
    mac.dead.crash();
    const Pid browser = crashAppPid(mac.dead.world, "com.example.browser");
    ASSERT_TRUE(mac.dead.world.addFault(axFault("ax.createWithRemoteToken", {{"app", std::to_string(browser)}}, "missing")));

    const auto recovery = mac.recover();
    EXPECT_EQ(recovery->application->exits, std::vector<std::string>{"exit 1"});
    EXPECT_TRUE(recovery->logged("recover-only: exit status 1 (tile hosts unresolved=false, float host "
                                 "unresolved=false, brightness recovered=true, frames recovered=false, snoozes "
                                 "recovered=true)"));
    EXPECT_TRUE(mac.hostSpaces().empty());
    // Those back on a Desktop shown are in their application's list again;
    // those on a Desktop not shown stay unread, where they were.
    const auto& unread = recovery->delegate->windowManager->tileHosting.staleFramesDeferred;
    EXPECT_FALSE(unread.empty());
    for (const auto& [window, before] : mac.hosted) {
        SCOPED_TRACE("window " + std::to_string(window));
        EXPECT_EQ(mac.desktopsOf(window), std::vector<SpaceId>{before.desktop});
        if (!unread.count(window)) continue;
        EXPECT_EQ(mac.dead.world.window(window).app->pid, browser);
        EXPECT_EQ(mac.frameOf(window), before.frame) << "never moved unread";
        EXPECT_TRUE(recovery->logLines("wid=" + std::to_string(window) + " pid=" + std::to_string(browser) +
                                       "; deferred frame recovered")
                        .empty());
    }
}

}  // namespace
}  // namespace kestrune
