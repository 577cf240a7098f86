/*
 * Puts a simulated world through sleep, lock, theme and appearance changes and checks which
 * notifications a host hears and what it reads back. The notification tests register a Listener
 * first, change the world, run it until idle and only then take the names heard, since the checks
 * compare whole lists in order. The uptime tests need no listener: they move the world's clock and
 * compare the host's uptime with a start value, or decode the knob from scenario text.
 */
#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrune::sim {
namespace {

// The smallest scenario these tests need: one display with one user desktop and no applications.
// The display's current desktop must be one it lists, so both use the number 1.
Scenario powerDisplay() {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops = {DesktopState{1, SpaceType::user, {}}};
    display.current = 1;
    scenario.state.displays.push_back(display);
    return scenario;
}

// Every power, session and theme notification a host hears, workspace and
// distributed alike, in arrival order.
struct Listener {
    // The callbacks keep a pointer to this listener, so it must stay at its address and outlive
    // the last delivery. Create it before the change under test, or the notices of that change are
    // missed.
    explicit Listener(LocalHost& host) {
        for (auto name : {willSleepNotification, screensDidSleepNotification, didWakeNotification,
                          screensDidWakeNotification, sessionDidBecomeActiveNotification,
                          sessionDidResignActiveNotification, accessibilityDisplayOptionsDidChangeNotification,
                          systemColorsDidChangeNotification})
            host.world().addWorkspaceObserver(host.pid(), std::string(name),
                                              [this](const std::string& n, auto) { heard.push_back(n); });
        // These come through a separate registration but land in the same list, which lets a test
        // check that the lock notice arrives before the session one.
        for (auto name : {screenIsLockedNotification, screenIsUnlockedNotification, interfaceThemeChangedNotification})
            host.world().addDistributedObserver(host.pid(), std::string(name),
                                                [this](const std::string& n, const auto&) { heard.push_back(n); });
    }
    // Hands over the names and leaves the list empty, so the next check sees only what was posted
    // after this one.
    std::vector<std::string> take() { return std::exchange(heard, {}); }
    std::vector<std::string> heard;
};

TEST(Power, EachChangePostsItsNotificationsInOrderAndARepeatPostsNothing) {
    World world(powerDisplay());
    LocalHost host(world);
    Listener listener(host);
    // Reads the session dictionary afresh on each call. Having no dictionary counts as not locked.
    const auto lockedFlag = [&] {
        auto session = host.graphics().sessionDictionary();
        const auto* entries = session ? session->asDictionary() : nullptr;
        return entries && entries->at("CGSSessionScreenIsLocked") == PlistValue(true);
    };

    // Both calls come before the world runs, so a repeat that posted would show as four names
    // instead of two.
    world.sleep();
    world.sleep();
    world.runUntilIdle();
    EXPECT_EQ(listener.take(), (std::vector<std::string>{std::string(willSleepNotification),
                                                          std::string(screensDidSleepNotification)}));
    world.wake();
    world.wake();
    world.runUntilIdle();
    EXPECT_EQ(listener.take(), (std::vector<std::string>{std::string(didWakeNotification),
                                                          std::string(screensDidWakeNotification)}));

    // The lock names are written out here rather than taken from the constants, so the test also
    // pins their exact text. Locking is heard before the session resigns.
    world.lock();
    world.lock();
    world.runUntilIdle();
    EXPECT_EQ(listener.take(), (std::vector<std::string>{"com.apple.screenIsLocked",
                                                          std::string(sessionDidResignActiveNotification)}));
    EXPECT_TRUE(lockedFlag());
    world.unlock();
    world.runUntilIdle();
    EXPECT_EQ(listener.take(), (std::vector<std::string>{"com.apple.screenIsUnlocked",
                                                          std::string(sessionDidBecomeActiveNotification)}));
    EXPECT_FALSE(lockedFlag());

    // Only the repeated theme call is expected to be silent; displayOptionsChanged() posts
    // although no option is given a new value here.
    world.setDarkTheme(true);
    world.setDarkTheme(true);
    world.displayOptionsChanged();
    world.runUntilIdle();
    EXPECT_EQ(listener.take(), (std::vector<std::string>{"AppleInterfaceThemeChangedNotification",
                                                          std::string(accessibilityDisplayOptionsDidChangeNotification)}));
}

// Each part of the appearance posts its own notice once it changes, and the
// workspace reads the whole of it.
TEST(Power, AnAppearanceChangePostsOneNoticePerKindOfChange) {
    World world(powerDisplay());
    LocalHost host(world);
    Listener listener(host);
    const std::string options(accessibilityDisplayOptionsDidChangeNotification);
    const std::string theme(interfaceThemeChangedNotification);
    const std::string colors(systemColorsDidChangeNotification);
    struct Row {
        const char* change;
        void (*apply)(Appearance&);
        std::vector<std::string> heard;
    };
    // The rows build on each other, so their order matters. The last one turns off dark and reduce
    // motion, which earlier rows turned on, and so hears two notices, options before theme.
    for (const Row& row : {
             // Setting an appearance equal to the present one must post nothing.
             Row{"nothing", [](Appearance&) {}, {}},
             Row{"reduce motion", [](Appearance& a) { a.reduceMotion = true; }, {options}},
             Row{"two options at once", [](Appearance& a) { a.reduceTransparency = a.increaseContrast = true; }, {options}},
             Row{"dark", [](Appearance& a) { a.dark = true; }, {theme}},
             Row{"accent", [](Appearance& a) { a.accent = SRGBColor{1, 0, 0, 1}; }, {colors}},
             Row{"light and no motion reduced", [](Appearance& a) { a.dark = a.reduceMotion = false; }, {options, theme}},
         }) {
        // Starts from the appearance the world has now, so a row changes just the fields it names
        // and keeps the rest.
        Appearance next = world.state().appearance;
        row.apply(next);
        world.setAppearance(next);
        world.runUntilIdle();
        EXPECT_EQ(listener.take(), row.heard) << row.change;
        EXPECT_EQ(host.workspace().appearance(), next) << row.change;
    }
    // Transparency and contrast were set in the third row and not touched since, so they must
    // survive the later changes.
    const Appearance last = host.workspace().appearance();
    EXPECT_TRUE(last.reduceTransparency && last.increaseContrast && !last.dark && !last.reduceMotion);
    EXPECT_TRUE(host.workspace().accessibilityDisplayShouldIncreaseContrast());
}

TEST(Power, UptimeRunsOnThroughASleepUnlessTheKnobStopsIt) {
    for (auto mode : {UptimeInSleep::runs, UptimeInSleep::stops}) {
        SCOPED_TRACE(std::string(toString(mode)));
        World world(powerDisplay());
        // The mode is chosen before the host exists and before the start value is read, so the
        // whole measurement runs under one rule.
        world.knobs().uptimeInSleep = mode;
        LocalHost host(world);
        const double start = host.processInfo().uptime();
        world.advance(5);
        world.sleep();
        world.advance(60);
        // Taken before waking, to tell time spent asleep from time after it: 5 + 60 = 65 when
        // uptime runs on, 5 when it stops. Five more seconds awake make 70 or 10.
        const double asleep = host.processInfo().uptime() - start;
        world.wake();
        world.advance(5);
        const double after = host.processInfo().uptime() - start;
        if (mode == UptimeInSleep::runs) {
            EXPECT_DOUBLE_EQ(asleep, 65);
            EXPECT_DOUBLE_EQ(after, 70);
        } else {
            EXPECT_DOUBLE_EQ(asleep, 5);
            EXPECT_DOUBLE_EQ(after, 10);
        }
    }
}

TEST(Power, TheUptimeKnobIsReadFromAScenario) {
    auto stops = Scenario::decode(R"({"format": 1, "knobs": {"uptimeInSleep": "stops"}})", "test.json");
    ASSERT_TRUE(stops);
    EXPECT_EQ(World(*stops).knobs().uptimeInSleep, UptimeInSleep::stops);
    // An unknown word fails the whole decode instead of falling back to a default mode.
    EXPECT_FALSE(Scenario::decode(R"({"format": 1, "knobs": {"uptimeInSleep": "pauses"}})", "test.json"));
}

}  // namespace
}  // namespace kestrune::sim
