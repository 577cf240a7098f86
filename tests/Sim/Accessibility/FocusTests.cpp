/*
 * Checks how focus moves between two applications and which notifications follow. Tests act
 * through accessibility calls or directly on the World by clicking, activating, minimising,
 * closing, hiding or quitting. They then compare the frontmost application, the key window, each
 * application's main and focused windows and the z-order. These are separate pieces of state: the
 * key window is the focused window of the frontmost application, so a background application can
 * change its focus without changing the key window. FocusWorld collects the notifications in one
 * list so that their order can be checked too.
 */
#include "AccessibilityFixture.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <functional>

namespace kestrune::sim {
namespace {

// Two applications side by side; the first is frontmost with window 61
// focused, the second's focused and main window is 71 and window 72 lies at
// the back of the z-order.
constexpr const char* twoAppsScenario = R"({ "format": 1,
  "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1], "current": 1 } ],
  "apps": [
    { "pid": 601, "bundle": "com.example.first", "name": "First",
      "windows": [ { "id": 61, "title": "one", "frame": [0, 30, 400, 300] },
                   { "id": 62, "title": "two", "frame": [420, 30, 400, 300] } ] },
    { "pid": 602, "bundle": "com.example.second", "name": "Second",
      "windows": [ { "id": 71, "title": "three", "frame": [0, 400, 400, 300] },
                   { "id": 72, "element": 4, "title": "four", "frame": [820, 30, 400, 300] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// The program's process, recording on its main lane what the second
// application's element and the workspace tell it, in arrival order.
struct FocusWorld {
    // The host is built on the world, so world has to be declared before it. Both callbacks
    // capture this and write to arrivals, so the object must stay where it was built for as long
    // as the world may notify.
    FocusWorld() : world(scenarioOf(twoAppsScenario)), host(world) {
        onLane(host, [&] {
            Accessibility& ax = host.accessibility();
            const AXObserverId observer =
                ax.createObserver(602, [this](AXObserverId, const AXElement& element, const std::string& name) {
                      // An arrival reads as name, process and element id: "AXFocusedWindowChanged
                      // 602/4" is window 72, whose element id the scenario sets to 4, and "602/0"
                      // is the application itself.
                      arrivals.push_back(name + " " + std::to_string(element.pid) + "/" + std::to_string(element.id));
                  }).observer;
            // Both names are registered on the second application's element alone, so focus
            // changes inside the first application leave no accessibility arrival.
            for (const char* name : {"AXFocusedWindowChanged", "AXApplicationActivated"})
                EXPECT_EQ(ax.addNotification(observer, ax.application(602), name), axError::success);
            return true;
        });
        world.addWorkspaceObserver(host.pid(), std::string(didActivateApplicationNotification),
                                   [this](const std::string& name, const std::optional<RunningApp>& app) {
                                       // A workspace notification without an application is
                                       // recorded with process 0.
                                       arrivals.push_back(name + " " + std::to_string(app ? app->pid : 0));
                                   });
    }

    World world;
    LocalHost host;
    std::vector<std::string> arrivals;
};

TEST(WorldFocus, RaisesWritesActivationAndClicksMoveFocusAndNotifyInTheirOrder) {
    const std::string activated = std::string(didActivateApplicationNotification) + " 602";
    struct Case {
        const char* name;
        std::function<void(Accessibility&, World&)> act;
        Pid frontmost;
        // Empty when no window has the keyboard focus.
        std::optional<WindowNumber> key;
        WindowNumber main;     // the second application's
        WindowNumber focused;  // the second application's
        WindowNumber front;    // of the z-order
        std::vector<std::string> arrivals;
    };
    // Makes an action that writes true to one attribute, on the given window or, without a window,
    // on the application. The closure copies its arguments because it runs long after this call
    // has returned.
    const auto write = [](const char* name, Pid pid, std::optional<WindowNumber> window) {
        return [=](Accessibility& ax, World&) {
            const AXElement element = window ? listedWindow(ax, pid, *window) : ax.application(pid);
            EXPECT_EQ(ax.setAttribute(element, name, AXValue(true)), axError::success);
        };
    };
    // The values after the action are frontmost, key, main, focused, front and arrivals. In
    // "focused alone" the second application's focus goes to 72, but the key window stays 61
    // because process 601 is still frontmost. In "frontmost brings the application forward" the
    // key window becomes 71, the focus that application already had.
    const Case cases[] = {
        {"a raise does not activate",
         [](Accessibility& ax, World&) { EXPECT_EQ(ax.performAction(listedWindow(ax, 602, 72), "AXRaise"), 0); },
         601, 61, 71, 71, 72, {}},
        {"main alone", write("AXMain", 602, 72), 601, 61, 72, 71, 61, {}},
        {"focused alone", write("AXFocused", 602, 72), 601, 61, 71, 72, 61, {"AXFocusedWindowChanged 602/4"}},
        {"frontmost brings the application forward", write("AXFrontmost", 602, std::nullopt), 602, 71, 71, 71, 71,
         {"AXApplicationActivated 602/0", activated}},
        {"the focus-raise sequence",
         [&](Accessibility& ax, World& world) {
             // Main and focus are set while the application is still in the background. When it
             // comes forward last, the key window is 72 at once, without passing through 71.
             write("AXMain", 602, 72)(ax, world);
             write("AXFocused", 602, 72)(ax, world);
             EXPECT_EQ(ax.performAction(listedWindow(ax, 602, 72), "AXRaise"), 0);
             // Confirms that the three steps so far have not activated the application.
             EXPECT_EQ(ax.copyAttribute(ax.application(602), "AXFrontmost").value, AXValue(false));
             write("AXFrontmost", 602, std::nullopt)(ax, world);
         },
         602, 72, 72, 72, 72, {"AXFocusedWindowChanged 602/4", "AXApplicationActivated 602/0", activated}},
        {"a click on a background window", [](Accessibility&, World& world) { EXPECT_EQ(world.click({900, 100}), 72u); },
         602, 72, 72, 72, 72, {"AXFocusedWindowChanged 602/4", "AXApplicationActivated 602/0", activated}},
        {"a click on the bare Desktop",
         [](Accessibility&, World& world) { EXPECT_EQ(world.click({1300, 800}), std::nullopt); }, 601, 61, 71, 71, 61,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the scenario's focus and an empty arrivals list.
        FocusWorld f;
        onLane(f.host, [&] {
            c.act(f.host.accessibility(), f.world);
            return true;
        });
        EXPECT_EQ(f.world.state().frontmost, c.frontmost);
        EXPECT_EQ(f.world.keyWindow(), c.key);
        EXPECT_EQ(f.world.app(602)->mainWindow, c.main);
        EXPECT_EQ(f.world.app(602)->focusedWindow, c.focused);
        EXPECT_EQ(f.world.state().zOrder.front(), c.front);
        // The world is not advanced here, so the notifications must have arrived by the time
        // onLane returns.
        EXPECT_EQ(f.arrivals, c.arrivals);
    }
}

TEST(WorldFocus, TheAccessibilityReadsFollowTheKeyWindow) {
    FocusWorld f;
    // Window 72 spans x 820 to 1220 and y 30 to 330, and no other window covers this point.
    ASSERT_EQ(f.world.click({900, 100}), 72u);
    EXPECT_EQ(f.world.state().pointer, (Point{900, 100}));
    onLane(f.host, [&] {
        Accessibility& ax = f.host.accessibility();
        const AXElement four = listedWindow(ax, 602, 72);
        // The system-wide element names the application, the application names its window, and the
        // window reports on itself; all three levels must agree after the click.
        EXPECT_EQ(ax.copyAttribute(ax.systemWide(), "AXFocusedApplication").value, AXValue(ax.application(602)));
        EXPECT_EQ(ax.copyAttribute(ax.application(602), "AXFocusedWindow").value, AXValue(four));
        EXPECT_EQ(ax.copyAttribute(four, "AXMain").value, AXValue(true));
        EXPECT_EQ(ax.copyAttribute(four, "AXFocused").value, AXValue(true));
        const auto windows = ax.copyAttribute(ax.application(602), "AXWindows").value;
        EXPECT_EQ(windows->array()->front(), AXValue(four)) << "front to back";
        return true;
    });
    // Another application's activation takes the key window with it; a
    // closed window is no key window.
    ASSERT_TRUE(f.world.activate(601));
    // Process 601 kept window 61 as its own focus while it was in the background, so that window
    // is key again.
    EXPECT_EQ(f.world.keyWindow(), 61u);
    ASSERT_TRUE(f.world.closeWindow(601, 61));
    // Window 62 is still open, but closing the focused window does not pass the focus on to it.
    EXPECT_EQ(f.world.keyWindow(), std::nullopt);
}

TEST(WorldFocus, AMinimisedWindowLeavesTheFocusSoItsRestoreIsAnnounced) {
    // Window 71 has the second application's focus and is minimised; its app
    // may replace it meanwhile, minimised too. Brought back from the Dock as
    // the focused window, it must announce itself through the application: an
    // observer that never saw the window hears nothing else.
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced while minimised" : "restored as it was");
        FocusWorld f;
        ASSERT_TRUE(f.world.setMinimized(71, true));
        // Unlike closing, minimising hands both focus and main to the application's other window.
        EXPECT_EQ(f.world.app(602)->focusedWindow, 72u);
        EXPECT_EQ(f.world.app(602)->mainWindow, 72u);
        WindowNumber restored = 71;
        if (replaced) {
            // The replacement has a number of its own, so the rest of the test follows that
            // number. It inherits the minimised state and must not pull the focus back.
            restored = *f.world.reincarnate(71);
            ASSERT_TRUE(f.world.window(restored).window->minimized);
            EXPECT_EQ(f.world.app(602)->focusedWindow, 72u);
        }
        // Lets the notifications from minimising arrive before the list is cleared, so that only
        // those of the restore are counted below.
        f.world.advance(0.1);
        f.arrivals.clear();

        ASSERT_TRUE(f.world.setMinimized(restored, false));
        // The focus is on 72 at this point, so this is a real change and gets announced.
        ASSERT_TRUE(f.world.setFocusedWindow(602, restored));
        f.world.advance(0.1);
        EXPECT_EQ(f.world.app(602)->focusedWindow, restored);
        ASSERT_EQ(f.arrivals.size(), 1u);
        // A match at position 0 tests for the prefix. The element id is left open because the two
        // rounds restore different windows.
        EXPECT_EQ(f.arrivals.front().rfind("AXFocusedWindowChanged 602/", 0), 0u) << f.arrivals.front();
    }
}

}  // namespace
}  // namespace kestrune::sim

namespace kestrune::sim {
namespace {

// Every Mac runs the Finder: last among the applications, frontmost only
// once no other regular application is, with no window to focus.
TEST(WorldFocus, TheDefaultFinderRunsLastAndComesForwardOnlyWhenNoOtherRegularOneIs) {
    constexpr Pid finderPid = Scenario::firstAppPid;
    World world(scenarioOf(twoAppsScenario));
    LocalHost host(world);
    const AppState* finder = world.app(finderPid);
    ASSERT_TRUE(finder);
    EXPECT_EQ(finder->bundle, std::optional<std::string>("com.apple.finder"));
    EXPECT_EQ(finder->policy, ActivationPolicy::regular);
    // The host's own process is listed too, after the Finder.
    EXPECT_EQ(world.workspaceOrder(), (std::vector<Pid>{601, 602, finderPid, host.pid()}));
    EXPECT_EQ(world.state().frontmost, Pid{601});
    onLane(host, [&] {
        Accessibility& ax = host.accessibility();
        // Having no focused window is an error of its own kind, while the window list is present
        // and empty.
        EXPECT_EQ(ax.copyAttribute(ax.application(finderPid), "AXFocusedWindow").error, axError::noValue);
        const auto windows = ax.copyAttribute(ax.application(finderPid), "AXWindows").value;
        EXPECT_TRUE(windows && windows->array() && windows->array()->empty());
        return true;
    });
    ASSERT_TRUE(world.quit(601));
    EXPECT_EQ(world.state().frontmost, Pid{602}) << "a regular application's window goes first";
    // With 601 gone and 602 hidden, the Finder is the only regular application left to come
    // forward.
    ASSERT_TRUE(world.hide(602));
    EXPECT_EQ(world.state().frontmost, finderPid);

    // Without it, nothing comes forward.
    std::string scenario = twoAppsScenario;
    // The member goes in front of "displays", so its text ends with a comma. A second World is
    // needed because the first has already lost 601.
    scenario.insert(scenario.find("\"displays\""), "\"finder\": false, ");
    World bare(scenarioOf(scenario));
    EXPECT_FALSE(bare.app(finderPid));
    ASSERT_TRUE(bare.quit(601));
    ASSERT_TRUE(bare.hide(602));
    // Frontmost is an empty optional here, so readers of the state have to allow for no
    // application at all.
    EXPECT_FALSE(bare.state().frontmost);
}

}  // namespace
}  // namespace kestrune::sim
