/*
 * Follows applications of a simulated World through launching, activating, hiding, quitting and
 * crashing, and checks both the state left behind and the notifications other clients hear.
 * Scenarios are mostly built in memory from windowOf and appOf, and listen subscribes a LocalHost
 * and writes what arrives into a list of Heard. Changes to apps and windows take effect at once,
 * while their notifications wait until the World runs the receiving client's lane. A test must
 * therefore run the World before comparing what was heard, and clears the list where earlier steps
 * would add to it. A Desktop switch is different: it takes simulated time, so its test advances
 * the clock.
 */
#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

// Makes a window on Space 1, below a 30-point strip at the top. Callers that need another Space
// overwrite the field afterwards.
WindowState windowOf(WindowNumber id, bool minimized = false) {
    WindowState window;
    window.id = id;
    window.frame = Rect{0, 30, 400, 300};
    window.spaces = {1};
    window.minimized = minimized;
    return window;
}

AppState appOf(Pid pid, std::string name, std::vector<WindowState> windows,
               ActivationPolicy policy = ActivationPolicy::regular) {
    AppState app;
    app.pid = pid;
    // The bundle is built before the name is moved into the app on the next line; in the other
    // order it would read a moved-from string.
    app.bundle = "com.example." + name;
    app.name = std::move(name);
    app.policy = policy;
    app.windows = std::move(windows);
    return app;
}

// An accessory app listed first, an editor with a minimised window in front
// of its open one, a browser and a prohibited helper.
Scenario threeApps() {
    // No frontmost app, focused window or z-order is given, so the World has to work them out when
    // it is built from this scenario.
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops = {DesktopState{1, SpaceType::user, {}}};
    display.current = 1;
    scenario.state.displays.push_back(display);
    scenario.state.apps.push_back(appOf(10, "menu", {windowOf(100)}, ActivationPolicy::accessory));
    scenario.state.apps.push_back(appOf(20, "editor", {windowOf(200, true), windowOf(201)}));
    scenario.state.apps.push_back(appOf(30, "browser", {windowOf(300)}));
    scenario.state.apps.push_back(appOf(40, "helper", {}, ActivationPolicy::prohibited));
    return scenario;
}

// One notification as heard. The app is empty for those that concern no app, such as a change of
// screen parameters, and onOwnLane must be true for a delivery made on the host's own lane.
struct Heard {
    std::string name;
    std::optional<Pid> app;
    bool onOwnLane = false;
    friend bool operator==(const Heard&, const Heard&) = default;
};

// Records every lifecycle notification a host hears, checking the lane it ran on.
std::vector<Heard>& listen(LocalHost& host, std::vector<Heard>& heard) {
    for (auto name : {didLaunchApplicationNotification, didActivateApplicationNotification,
                      didHideApplicationNotification, didUnhideApplicationNotification,
                      didTerminateApplicationNotification, didChangeScreenParametersNotification}) {
        // The observer keeps references to the list and the host, so the World may run deliveries
        // only while both are alive.
        host.world().addWorkspaceObserver(host.pid(), std::string(name),
                                          [&heard, &host](const std::string& n, const std::optional<RunningApp>& app) {
                                              const auto pid = app ? std::optional<Pid>(app->pid) : std::nullopt;
                                              // The lane is compared during the call itself, since
                                              // the current lane says nothing about the delivery
                                              // once it has returned.
                                              heard.push_back({n, pid, host.world().scheduler().currentLane() == host.lane()});
                                          });
    }
    return heard;
}

TEST(Lifecycle, AScenarioStartsWithTheFirstRegularAppFrontAndEachAppsFirstOpenWindowFocused) {
    World world(threeApps());
    // The menu app comes first but is an accessory app, so the editor is chosen. Its window 200 is
    // minimised, so 201 gets the focus.
    EXPECT_EQ(world.state().frontmost, Pid{20});
    EXPECT_EQ(world.app(20)->focusedWindow, WindowNumber{201});
    EXPECT_EQ(world.app(20)->mainWindow, WindowNumber{201});
    // With no order given, windows stack as they are listed, front first; the minimised window 200
    // keeps its place.
    EXPECT_EQ(world.state().zOrder, (std::vector<WindowNumber>{100, 200, 201, 300}));

    LocalHost program(world, ClientSetup{});
    ClientSetup tool;
    tool.bundle = "";
    LocalHost anonymous(world, tool);
    // The scenario's apps come first, in their listed order, and the program follows as the latest
    // arrival.
    EXPECT_EQ(world.workspaceOrder(), (std::vector<Pid>{10, 20, 30, 40, program.pid()}));
}

TEST(Lifecycle, ChangesArriveOnEachClientsMainLaneOnlyWhenItRuns) {
    World world(threeApps());
    LocalHost first(world, ClientSetup{});
    LocalHost second(world, ClientSetup{});
    std::vector<Heard> heardFirst;
    std::vector<Heard> heardSecond;
    listen(first, heardFirst);
    listen(second, heardSecond);

    EXPECT_TRUE(world.hide(30));
    EXPECT_TRUE(world.unhide(30));
    world.screenParametersChanged();
    EXPECT_TRUE(heardFirst.empty()) << "delivered before the lane ran";
    world.runUntilIdle();
    // Deliveries keep the order of the changes that caused them, and both clients get the full
    // set.
    const std::vector<Heard> expected{{std::string(didHideApplicationNotification), 30, true},
                                      {std::string(didUnhideApplicationNotification), 30, true},
                                      {std::string(didChangeScreenParametersNotification), std::nullopt, true}};
    EXPECT_EQ(heardFirst, expected);
    EXPECT_EQ(heardSecond, expected);
}

TEST(Lifecycle, QuittingOrHidingTheFrontmostAppHandsFocusToTheOwnerOfTheFrontWindowLeft) {
    World world(threeApps());
    LocalHost host(world, ClientSetup{});
    std::vector<Heard> heard;
    listen(host, heard);

    EXPECT_TRUE(world.quit(20));
    world.runUntilIdle();
    // After the quit, the menu app's window 100 is in front of 300. Focus still goes to the
    // browser, because an accessory app is passed over.
    EXPECT_EQ(world.state().frontmost, Pid{30});
    // The record of a quit app stays in the World, marked as terminated and without windows, so
    // app(20) can still be asked for.
    EXPECT_TRUE(world.app(20)->terminated);
    EXPECT_TRUE(world.app(20)->windows.empty());
    EXPECT_FALSE(world.app(20)->focusedWindow);
    EXPECT_EQ(world.state().zOrder, (std::vector<WindowNumber>{100, 300}));
    // The termination is heard before the activation it leads to.
    EXPECT_EQ(heard, (std::vector<Heard>{{std::string(didTerminateApplicationNotification), 20, true},
                                         {std::string(didActivateApplicationNotification), 30, true}}));
    EXPECT_EQ(world.workspaceOrder(), (std::vector<Pid>{10, 30, 40, host.pid()}));

    // A quit app stays quit; nothing more is posted for it.
    heard.clear();
    // Each of these calls returns false, and the comparison at the end shows that none of them
    // posted anything either.
    EXPECT_FALSE(world.quit(20));
    EXPECT_FALSE(world.hide(20));
    EXPECT_FALSE(world.activate(20));
    EXPECT_FALSE(world.setFocusedWindow(20, std::nullopt));

    // Hiding the last regular app leaves nothing frontmost: an accessory app does not take over.
    EXPECT_TRUE(world.hide(30));
    // Windows are left, but the one still showing belongs to the accessory app, and the listening
    // program has none.
    EXPECT_FALSE(world.state().frontmost);
    world.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<Heard>{{std::string(didHideApplicationNotification), 30, true}}));
}

TEST(Lifecycle, ActivatingUnhidesAndBringsTheAppsWindowsForwardInTheirOwnOrder) {
    World world(threeApps());
    LocalHost host(world, ClientSetup{});
    std::vector<Heard> heard;
    listen(host, heard);
    EXPECT_TRUE(world.hide(30));
    world.runUntilIdle();
    // Clearing drops the hide that was just delivered, so the list below holds what activation
    // alone causes.
    heard.clear();

    EXPECT_TRUE(world.activate(30));
    EXPECT_TRUE(world.activate(30));  // already frontmost: nothing more posted
    world.runUntilIdle();
    EXPECT_FALSE(world.app(30)->hidden);
    EXPECT_EQ(world.state().frontmost, Pid{30});
    // Activation first unhides the app, then makes it frontmost, and each step is posted once.
    EXPECT_EQ(heard, (std::vector<Heard>{{std::string(didUnhideApplicationNotification), 30, true},
                                         {std::string(didActivateApplicationNotification), 30, true}}));
    EXPECT_TRUE(world.activate(20));
    // The order starts as 100, 200, 201, 300. Activating the browser gives 300, 100, 200, 201, and
    // activating the editor then lifts its two windows together, with 200 still ahead of 201.
    EXPECT_EQ(world.state().zOrder, (std::vector<WindowNumber>{200, 201, 300, 100}));

    EXPECT_FALSE(world.activate(40)) << "a prohibited app";
    EXPECT_FALSE(world.activate(999)) << "an unknown pid";
    // An app needs no window to become frontmost.
    EXPECT_TRUE(world.activate(host.pid())) << "the program itself";
    EXPECT_EQ(world.state().frontmost, host.pid());

    EXPECT_TRUE(world.setFocusedWindow(20, 200));
    EXPECT_FALSE(world.setMainWindow(20, 300)) << "another app's window";
    // Focused and main window are kept apart. The focus moved to 200, though that window is
    // minimised, while the refused call left 201 as main.
    EXPECT_EQ(world.app(20)->focusedWindow, WindowNumber{200});
    EXPECT_EQ(world.app(20)->mainWindow, WindowNumber{201});
}

// Display A shows Desktop 1 of 1 and 2, display B Desktop 3 of 3 and 4. The
// editor in front has its window on 1; the viewer's front window is on 4 and
// its other on 2; the mixed app has one window on 2 and one on 1; the last
// app's only window, on 2, is minimised.
Scenario desktopsApart(bool switchOnActivate) {
    Scenario scenario;
    for (DisplayId id : {1, 2}) {
        DisplayState display;
        display.id = id;
        // The second display sits directly to the right of the first, starting at x 1440.
        display.frame = Rect{id == 1 ? 0.0 : 1440.0, 0, 1440, 900};
        const SpaceId first = id == 1 ? 1 : 3;
        display.desktops = {DesktopState{first, SpaceType::user, {}}, DesktopState{first + 1, SpaceType::user, {}}};
        display.current = first;
        scenario.state.displays.push_back(display);
    }
    // Wraps windowOf, which puts its window on Space 1, and moves the window to the Space asked
    // for.
    const auto on = [](WindowNumber id, SpaceId space, bool minimized = false) {
        WindowState window = windowOf(id, minimized);
        window.spaces = {space};
        return window;
    };
    scenario.state.apps.push_back(appOf(20, "editor", {on(200, 1)}));
    // The listing order matters: 301 comes first and so is the viewer's front window, which makes
    // Desktop 4 the target rather than 2.
    scenario.state.apps.push_back(appOf(30, "viewer", {on(301, 4), on(300, 2)}));
    scenario.state.apps.push_back(appOf(40, "mixed", {on(400, 2), on(401, 1)}));
    scenario.state.apps.push_back(appOf(50, "minimised", {on(500, 2, true)}));
    scenario.knobs.switchOnActivate = switchOnActivate;
    return scenario;
}

TEST(Lifecycle, ActivatingAnAppWithNoWindowShowingSwitchesToItsFrontWindowsDesktop) {
    struct Case {
        const char* shows;
        Pid pid;
        bool switchOnActivate;
        // The Desktops expected once any switch has ended. Before the activation they are 1 and 3
        // in each case.
        SpaceId currentOfA, currentOfB;
    };
    const Case cases[] = {
        {"the front window's Desktop, on its own display", 30, true, 1, 4},
        {"a window on a current Desktop shows already", 40, true, 1, 3},
        {"a minimised window is no reason", 50, true, 1, 3},
        {"the knob off", 30, false, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        World world(desktopsApart(c.switchOnActivate));
        EXPECT_TRUE(world.activate(c.pid));
        EXPECT_EQ(world.state().frontmost, c.pid);
        // Activation is immediate, but the current Desktop changes only when the glide ends. After
        // 0.1 seconds it is still 3 even in the case that switches; after 1.1 seconds in all it is
        // settled.
        world.advance(0.1);
        EXPECT_EQ(world.state().displays[1].current, 3u) << "still gliding";
        world.advance(1);
        EXPECT_EQ(world.state().displays[0].current, c.currentOfA);
        EXPECT_EQ(world.state().displays[1].current, c.currentOfB);
    }
    // The knob is on unless a scenario turns it off, and a value that is not a Boolean makes the
    // decode fail.
    EXPECT_TRUE(Knobs{}.switchOnActivate);
    auto off = Scenario::decode(R"({"format": 1, "knobs": {"switchOnActivate": false}})", "test.json");
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->knobs.switchOnActivate);
    EXPECT_FALSE(Scenario::decode(R"({"format": 1, "knobs": {"switchOnActivate": "yes"}})", "test.json"));
}

TEST(Lifecycle, LaunchAndClientEndsArePostedToTheOtherClients) {
    World world(threeApps());
    LocalHost watcher(world, ClientSetup{});
    std::vector<Heard> heard;
    listen(watcher, heard);
    // Held by pointer so that the program can be ended partway through the test while the watcher
    // goes on listening.
    auto program = std::make_unique<LocalHost>(world, ClientSetup{});
    const Pid programPid = program->pid();
    // The program is made frontmost so that its crash later leaves the front to be filled. Its own
    // launch and activation are then cleared from the list.
    EXPECT_TRUE(world.activate(programPid));
    world.runUntilIdle();
    heard.clear();

    // The app is given pid 0 and the World returns the pid it runs under.
    const Pid launched = world.launch(appOf(0, "viewer", {windowOf(500)}));
    EXPECT_EQ(world.state().zOrder.front(), WindowNumber{500});
    EXPECT_EQ(world.app(launched)->focusedWindow, WindowNumber{500});
    // Window 300 already belongs to the browser. The next call fails because its pid is in use by
    // the app just launched.
    EXPECT_THROW(world.launch(appOf(0, "copy", {windowOf(300)})), std::invalid_argument);
    EXPECT_THROW(world.launch(appOf(launched, "again", {})), std::invalid_argument);

    program->disconnect(ClientEnding::crash);
    world.runUntilIdle();
    EXPECT_EQ(world.state().frontmost, launched);
    // Launching puts the new window on top and posts no activation. The viewer becomes frontmost
    // after the crash, which is why its activation comes last.
    EXPECT_EQ(heard, (std::vector<Heard>{{std::string(didLaunchApplicationNotification), launched, true},
                                         {std::string(didTerminateApplicationNotification), programPid, true},
                                         {std::string(didActivateApplicationNotification), launched, true}}));
}

TEST(Lifecycle, ARemovedObserverIsNotCalledEvenWithADeliveryPending) {
    World world(threeApps());
    LocalHost host(world, ClientSetup{});
    int calls = 0;
    auto token = world.addWorkspaceObserver(host.pid(), std::string(didHideApplicationNotification),
                                            [&](const std::string&, auto) { ++calls; });
    // The hide queues a delivery, the observer goes before the lane has run, and only then is the
    // World run. A check made at posting time alone would still let the call through.
    EXPECT_TRUE(world.hide(30));
    world.removeWorkspaceObserver(token);
    world.runUntilIdle();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace kestrune::sim
