/*
 * Runs a program process in a simulated world and checks which accessibility notifications reach
 * its observers, when they arrive and which codes refused calls give. Observing holds the world,
 * the host and a list of arrivals that its callback fills. Tests register and make changes inside
 * onLane and look at the arrivals once it has returned, because delivery waits for the main lane
 * to get back to its loop. Faults put into the world answer in place of the application for the
 * calls they match.
 */
#include "AccessibilityFixture.hpp"

#include <functional>

namespace kestrune::sim {
namespace {

// Fills in the fault fields that these tests leave alone. A string that does not parse throws with
// the parser's message, so a mistyped effect ends the test there.
FaultRecord observerFault(std::string on, FaultSubject match, const char* effect) {
    auto parsed = FaultEffect::parse(effect);
    if (!parsed) throw std::runtime_error(parsed.error());
    return FaultRecord{std::move(on), std::move(match), *parsed, std::nullopt, 0, std::nullopt};
}

// Lane and time are captured while the callback runs, as neither can be worked out afterwards from
// the element and name.
struct Arrival {
    AXObserverId observer = 0;
    AXElement element;
    std::string name;
    bool onMainLane = false;
    double at = 0;
};

// A program process that records what its observers receive.
struct Observing {
    explicit Observing(std::string_view scenario = editorScenario) : world(scenarioOf(scenario)), host(world) {}

    AXObserverCallback recorder() {
        // The callback keeps a pointer to this object, so an Observing must stay where it was
        // built for as long as its world can deliver.
        return [this](AXObserverId observer, const AXElement& element, const std::string& name) {
            arrivals.push_back({observer, element, name, host.mainQueue().isCurrent(), world.now()});
        };
    }
    AXObserverId observe(Pid pid) {
        return onLane(host, [&] { return host.accessibility().createObserver(pid, recorder()).observer; });
    }
    // Flattens the arrivals to strings such as "AXWindowMoved 501/7", so that order, count and
    // content are compared in one step.
    std::vector<std::string> arrived() const {
        std::vector<std::string> out;
        for (const auto& a : arrivals) out.push_back(a.name + " " + std::to_string(a.element.pid) + "/" +
                                                     std::to_string(a.element.id));
        return out;
    }

    // Declared before the host, which is built from it: members are constructed in this order and
    // destroyed in reverse, so the world outlives the host.
    World world;
    LocalHost host;
    std::vector<Arrival> arrivals;
};

TEST(AccessibilityObservers, ANotificationArrivesOnTheObserversMainLaneOnceTheChangeIsReadable) {
    Observing o;
    const AXElement notes{501, 7, 0};
    const AXObserverId observer = o.observe(501);
    ASSERT_NE(observer, 0u);
    Point readInCallback;
    onLane(o.host, [&] {
        Accessibility& ax = o.host.accessibility();
        EXPECT_EQ(ax.addNotification(observer, notes, "AXWindowMoved"), axError::success);
        // Registered so that a stray report would show: the writes below change the origin and not
        // the size, and the expected list has no resize in it.
        EXPECT_EQ(ax.addNotification(observer, notes, "AXWindowResized"), axError::success);
        EXPECT_EQ(ax.addNotification(observer, notes, "AXWindowMoved"), axError::notificationAlreadyRegistered);
        return true;
    });
    // Only a change is reported: a write to where the window already is sends nothing.
    onLane(o.host, [&] {
        Accessibility& ax = o.host.accessibility();
        ax.setAttribute(notes, "AXPosition", AXValue(Point{40, 60}));
        ax.setAttribute(notes, "AXPosition", AXValue(Point{100, 120}));
        EXPECT_TRUE(o.arrivals.empty());  // not before the lane gets back to its loop
        return true;
    });
    ASSERT_EQ(o.arrived(), std::vector<std::string>{"AXWindowMoved 501/7"});
    const Arrival& a = o.arrivals[0];
    EXPECT_TRUE(a.onMainLane);
    EXPECT_EQ(a.observer, observer);
    EXPECT_FALSE(a.element.sameObject(notes));  // a new object for the same element
    // The delivered element works as a handle of its own: reading through it gives the second
    // write's point, 100,120.
    readInCallback = *onLane(o.host, [&] {
                          return o.host.accessibility().copyAttribute(a.element, "AXPosition").value;
                      })->as<Point>();
    EXPECT_EQ(readInCallback, (Point{100, 120}));
}

TEST(AccessibilityObservers, RegistrationsAnswerThePlatformsCodes) {
    Observing o;
    const AXElement notes{501, 7, 0};
    const AXObserverId observer = o.observe(501);
    const AXObserverId other = o.observe(502);
    const auto codes = onLane(o.host, [&] {
        Accessibility& ax = o.host.accessibility();
        // A braced list is evaluated left to right, so the codes below stand in call order. By the
        // time of the removal nothing has been registered, as the three calls before it were
        // refused.
        return std::vector<AXErr>{
            ax.addNotification(observer + 100, notes, "AXWindowMoved"),            // no such observer
            ax.addNotification(other, notes, "AXWindowMoved"),                     // an element of another pid
            ax.addNotification(observer, AXElement{501, 999, 0}, "AXWindowMoved"),  // never issued
            ax.removeNotification(observer, notes, "AXWindowMoved"),               // not registered
            ax.createObserver(0, o.recorder()).error,
            ax.createObserver(501, {}).error,
        };
    });
    EXPECT_EQ(codes, (std::vector<AXErr>{-25201, -25201, -25202, -25210, -25201, -25201}));
}

TEST(AccessibilityObservers, ARegistrationCostsTheApplicationsLatencyAndTimesOut) {
    Observing o;
    const AXObserverId observer = o.observe(502);  // answers after 0.3 s
    const AXElement busy{502, 1, 0};
    const auto [slow, fine] = onLane(o.host, [&] {
        Accessibility& ax = o.host.accessibility();
        // 0.1 s is shorter than the 0.3 s answer, so the first call gives up. The 0 set afterwards
        // takes the element's own limit away and lets the second call wait for the answer.
        ax.setMessagingTimeout(busy, 0.1);
        const AXErr first = ax.addNotification(observer, busy, "AXWindowMoved");
        ax.setMessagingTimeout(busy, 0);
        return std::pair(first, ax.addNotification(observer, busy, "AXWindowMoved"));
    });
    EXPECT_EQ(slow, axError::cannotComplete);
    // A registration left over from the first call would give notificationAlreadyRegistered here.
    EXPECT_EQ(fine, axError::success);  // the timed-out call registered nothing
}

TEST(AccessibilityObservers, FaultsRefuseObserversAndRegistrations) {
    const AXElement notes{501, 7, 0};
    for (const char* code : {"-25204", "-25207", "-25209"}) {
        // A new world for each code, so that the fault of one round cannot answer in the next.
        Observing o;
        ASSERT_TRUE(o.world.addFault(observerFault("ax.addNotification", {{"notification", "AXWindowMoved"}},
                                           (std::string("error:") + code).c_str())));
        const AXObserverId observer = o.observe(501);
        EXPECT_EQ(onLane(o.host, [&] { return o.host.accessibility().addNotification(observer, notes, "AXWindowMoved"); }),
                  std::stoi(code));
        // The fault answered for the application: nothing was registered.
        EXPECT_FALSE(o.world.axObservers().isRegistered(observer, 7, "AXWindowMoved")) << code;
    }
    Observing refused;
    ASSERT_TRUE(refused.world.addFault(observerFault("ax.createObserver", {{"app", "501"}}, "error:-25200")));
    const auto made = onLane(refused.host, [&] { return refused.host.accessibility().createObserver(501, refused.recorder()); });
    EXPECT_EQ(made, (AXObserverResult{-25200, 0}));
}

TEST(AccessibilityObservers, ReleasingOrUnregisteringDropsWhatIsOnItsWay) {
    Observing o;
    const AXElement notes{501, 7, 0};
    // Two observers on the same window, so that releasing one and unregistering the other are
    // tried separately against the same resize.
    const AXObserverId released = o.observe(501);
    const AXObserverId removed = o.observe(501);
    onLane(o.host, [&] {
        Accessibility& ax = o.host.accessibility();
        ax.addNotification(released, notes, "AXWindowResized");
        ax.addNotification(removed, notes, "AXWindowResized");
        ax.setAttribute(notes, "AXSize", AXValue(Size{600, 500}));
        // Runs after the write but before the lane returns to its loop, so the notification is
        // already due and has not been delivered.
        ax.releaseObserver(released);
        ax.removeNotification(removed, notes, "AXWindowResized");
        return true;
    });
    EXPECT_TRUE(o.arrivals.empty());
    EXPECT_EQ(o.world.axObservers().find(released), nullptr);
}

TEST(AccessibilityObservers, WorldChangesSendTheirNotifications) {
    Observing o;
    // Element id 0 stands for the application itself. Window creation, focus and activation are
    // registered there, and what happens to one window is registered on that window.
    const AXElement app{501, 0, 0};
    const AXElement notes{501, 7, 0};
    const AXObserverId observer = o.observe(501);
    onLane(o.host, [&] {
        Accessibility& ax = o.host.accessibility();
        for (const char* name : {"AXWindowCreated", "AXFocusedWindowChanged", "AXApplicationActivated"})
            EXPECT_EQ(ax.addNotification(observer, app, name), axError::success);
        for (const char* name : {"AXUIElementDestroyed", "AXWindowMiniaturized", "AXWindowDeminiaturized"})
            EXPECT_EQ(ax.addNotification(observer, notes, name), axError::success);
        return true;
    });
    // The steps share one world and build on each other. Minimising moves the focus to element 12;
    // restoring does not bring it back, so the focus step still has a change to report. Activating
    // 502 is silent here because the observer belongs to 501.
    const struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> expected;
    } steps[] = {
        // The focus leaves a minimised window for the app's next one.
        {"minimise", [&] { o.host.accessibility().setAttribute(notes, "AXMinimized", AXValue(true)); },
         {"AXWindowMiniaturized 501/7", "AXFocusedWindowChanged 501/12"}},
        {"restore", [&] { o.host.accessibility().setAttribute(notes, "AXMinimized", AXValue(false)); },
         {"AXWindowDeminiaturized 501/7"}},
        {"focus", [&] { o.host.accessibility().setAttribute(notes, "AXFocused", AXValue(true)); },
         {"AXFocusedWindowChanged 501/7"}},
        // Another application comes forward, then the editor again.
        {"activate", [&] { o.world.activate(502); o.world.activate(501); }, {"AXApplicationActivated 501/0"}},
        {"quit", [&] { o.world.quit(501); }, {"AXUIElementDestroyed 501/7"}},
    };
    for (const auto& step : steps) {
        o.arrivals.clear();
        onLane(o.host, [&] {
            step.change();
            return true;
        });
        EXPECT_EQ(o.arrived(), step.expected) << step.what;
    }
}

TEST(AccessibilityObservers, AWindowOpenedInARunningApplicationArrivesAsCreatedAndReadable) {
    Observing o;
    const AXObserverId observer = o.observe(501);
    onLane(o.host, [&] { return o.host.accessibility().addNotification(observer, AXElement{501, 0, 0}, "AXWindowCreated"); });
    WindowState window;
    window.title = "new.md";
    window.frame = Rect(200, 100, 500, 400);
    // The window's id is left unset, so the world picks the number: 31 is taken by the window of
    // pid 503, which makes it 32.
    const auto number = o.world.openWindow(501, window);
    ASSERT_TRUE(number);
    EXPECT_EQ(*number, 32u);  // after the largest number in use
    std::optional<std::string> title;
    // openWindow was called from outside a lane, so the world has to be run for the notification
    // to be delivered.
    o.world.runUntilIdle();
    ASSERT_EQ(o.arrivals.size(), 1u);
    EXPECT_EQ(o.arrivals[0].name, "AXWindowCreated");
    EXPECT_TRUE(o.arrivals[0].onMainLane);
    const auto [read, listed] = onLane(o.host, [&] {
        Accessibility& ax = o.host.accessibility();
        auto windows = ax.copyAttribute(AXElement{501, 0, 0}, "AXWindows");
        return std::pair(ax.copyAttribute(o.arrivals[0].element, "AXTitle"), windows.value->array()->front());
    });
    EXPECT_EQ(read.value, AXValue("new.md"));
    EXPECT_EQ(*listed.element(), o.arrivals[0].element);  // in front, on the current Desktop
    // Not for an application that is not running, nor with a number in use.
    window.id = 11;
    EXPECT_FALSE(o.world.openWindow(501, window));
    // Back to an unset number, so that the refusal below can come from the unknown pid alone.
    window.id = 0;
    EXPECT_FALSE(o.world.openWindow(4242, window));
}

TEST(AccessibilityObservers, AProcessThatEndsLeavesNoObservers) {
    Observing o;
    o.observe(501);
    ASSERT_FALSE(o.world.axObservers().empty());
    // No release call is made: the registrations go with the process.
    o.host.disconnect(ClientEnding::crash);
    EXPECT_TRUE(o.world.axObservers().empty());
}

}  // namespace
}  // namespace kestrune::sim
