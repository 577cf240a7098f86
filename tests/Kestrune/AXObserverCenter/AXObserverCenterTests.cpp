/*
 * Checks how an AXObserverCenter registers for accessibility notifications and turns them into
 * events. The Center fixture holds a simulated program and a center built on its lane, and records
 * what arrives through onEvent. Tests observe an application or a window, change the world, and
 * compare registrations, the center's own records and the received events. Much of it concerns
 * partial success: the center remembers which names were registered, and a later call asks for the
 * missing ones. Faults given a final argument of 1 strike once, which lets the same test go on to
 * a retry that succeeds.
 */
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/AXObserverCenter/AXObserverCenter.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"

namespace kestrune {
namespace {

constexpr const char* observerCenterScenario = R"({ "format": 1,
  "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 7, "title": "notes.md", "frame": [40, 60, 900, 700] },
        { "id": 12, "element": 8, "title": "todo.md", "frame": [100, 100, 500, 400] } ] },
    { "pid": 502, "bundle": "com.example.agent", "name": "Agent", "policy": "prohibited" } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// The element of window 11 in the scenario above.
constexpr AXElement notes{501, 7, 0};

// An event together with the circumstances of its delivery: whether it came on the main lane and
// which operation labels were open. Both have to be taken inside the callback, since they may
// differ once it has returned.
struct Received {
    AXEvent event;
    bool onMainLane = false;
    std::vector<std::string> labels;
};

// The program with an observer center whose events are recorded.
struct Center : ::testing::Test {
    Center() : program(observerCenterScenario) {
        program.onLane([&] {
            center = std::make_unique<AXObserverCenter>(*program.context);
            center->onEvent = [this](const AXEvent& event) {
                received.push_back({event, program.host->mainQueue().isCurrent(),
                                    program.context->operationLabels().snapshot()});
            };
            return true;
        });
    }
    // The center is released on the lane, as it was built there. Doing it in the destructor's body
    // also means that `received`, which the callback writes to, still exists. A test may have
    // released the center already; a second reset does nothing.
    ~Center() override {
        program.onLane([&] {
            center.reset();
            return true;
        });
    }
    // The pid must belong to an application in the scenario, because the result is dereferenced
    // without a check.
    RunningApp app(Pid pid) {
        return program.onLane([&] { return *program.host->workspace().application(pid); });
    }
    bool observeApp(Pid pid) {
        const RunningApp running = app(pid);
        return program.onLane([&] { return center->observeApp(running); });
    }
    void observeWindow(const AXElement& window) {
        program.onLane([&] {
            center->observeWindow(window, window.pid);
            return true;
        });
    }
    // The names of the program's registrations from journal entry `first` on, with their codes.
    std::vector<std::string> registrations(std::size_t first = 0) const {
        std::vector<std::string> out;
        for (const auto& call : program.calls("ax.addNotification", first)) {
            // Cuts the name out from between the quotes and takes the code after the last space,
            // which gives for instance "AXWindowCreated 0". A failed registration is listed too,
            // with its error code.
            const auto open = call.find("\"AX");
            out.push_back(call.substr(open + 1, call.find('"', open + 1) - open - 1) + " " +
                          call.substr(call.rfind(' ') + 1));
        }
        return out;
    }

    // The center is declared after the program whose context it uses, so it is destroyed before
    // it.
    ProgramOnWorld program;
    std::unique_ptr<AXObserverCenter> center;
    std::vector<Received> received;
};

TEST_F(Center, AnApplicationIsObservedOnceWithItsThreeNotifications) {
    EXPECT_TRUE(observeApp(501));
    EXPECT_TRUE(center->isObserving(501));
    EXPECT_EQ(registrations(), (std::vector<std::string>{"AXWindowCreated 0", "AXFocusedWindowChanged 0",
                                                         "AXApplicationActivated 0"}));
    EXPECT_TRUE(program.logged("INFO  observing pid 501 (Editor)"));
    // With "axregfast" on, the element waits 0.1 s per registration, then 0.25 s again.
    const auto timeouts = program.calls("ax.setMessagingTimeout");
    ASSERT_GE(timeouts.size(), 2u);
    EXPECT_NE(timeouts[timeouts.size() - 2].find("element(501, 0), 0.1)"), std::string::npos);
    EXPECT_NE(timeouts.back().find("element(501, 0), 0.25)"), std::string::npos);
    // The application is looked up before the journal position is taken, so that only the second
    // observeApp could add entries.
    const RunningApp editor = app(501);
    const std::size_t before = program.journalSize();
    // For an application that is fully observed, the call answers false and touches nothing.
    EXPECT_FALSE(program.onLane([&] { return center->observeApp(editor); }));
    EXPECT_EQ(program.journalSize(), before);
}

// The scenario gives pid 502 the policy "prohibited". It is turned away before an observer is
// created, not after a failed registration.
TEST_F(Center, AProhibitedApplicationIsNeverObserved) {
    EXPECT_FALSE(observeApp(502));
    EXPECT_TRUE(program.calls("ax.createObserver").empty());
    EXPECT_TRUE(center->observers().empty());
}

TEST_F(Center, ATimedOutRegistrationEndsTheListWithFastRegistrationOnAndTheRetryRegistersTheRest) {
    // The failing name is the third and last in the order of registration, so the two before it
    // are already in place.
    program.addFault(axFault("ax.addNotification", {{"notification", "AXApplicationActivated"}}, "error:-25204", 1));
    // True here doesn't mean that the application is observed: the call also answers true for an
    // incomplete attempt. isObserving is what tells the two apart.
    EXPECT_TRUE(observeApp(501));
    EXPECT_FALSE(center->isObserving(501));
    EXPECT_EQ(center->appCompleted().at(501),
              (std::set<std::string, std::less<>>{"AXFocusedWindowChanged", "AXWindowCreated"}));
    EXPECT_TRUE(program.logged("WARN  observe pid 501: app-notify registration incomplete, will retry"));
    const std::size_t before = program.journalSize();
    EXPECT_TRUE(observeApp(501));
    // The two names kept in appCompleted are not registered again.
    EXPECT_EQ(registrations(before), std::vector<std::string>{"AXApplicationActivated 0"});
    EXPECT_TRUE(center->isObserving(501));
}

TEST_F(Center, FastRegistrationDecidesWhetherATimeOutEndsTheList) {
    // The very first name times out, and goes on doing so. With the switch on, the list ends there
    // and nothing is completed; with it off, the other two names are still tried and succeed.
    program.addFault(axFault("ax.addNotification", {{"notification", "AXWindowCreated"}}, "error:-25204"));
    observeApp(501);
    EXPECT_TRUE(center->appCompleted().at(501).empty());
    program.context->benchSwitches().set(BenchSwitch::axregfast, false);
    const std::size_t before = program.journalSize();
    observeApp(501);
    EXPECT_EQ(center->appCompleted().at(501),
              (std::set<std::string, std::less<>>{"AXApplicationActivated", "AXFocusedWindowChanged"}));
    // Without it the time-outs are left alone.
    EXPECT_TRUE(program.calls("ax.setMessagingTimeout", before).empty());
}

TEST_F(Center, AWindowCompletesWithUnsupportedAndAlreadyRegisteredNames) {
    // The two error codes stand for a notification the element doesn't support and one that is
    // already registered. Both count as completed, since another try would gain nothing; otherwise
    // the window would be retried on each call.
    program.addFault(axFault("ax.addNotification", {{"notification", "AXWindowMiniaturized"}}, "error:-25207"));
    program.addFault(axFault("ax.addNotification", {{"notification", "AXWindowMoved"}}, "error:-25209"));
    observeWindow(notes);
    ASSERT_EQ(center->observedWindows().count(11), 1u);
    // All five window names are recorded, including the two that answered with an error.
    EXPECT_EQ(center->observedWindows().at(11).completed.size(), 5u);
    EXPECT_TRUE(program.logged("INFO  observing window wid=11 pid=501"));
    // Complete: a second call registers nothing.
    const std::size_t before = program.journalSize();
    observeWindow(notes);
    EXPECT_TRUE(registrations(before).empty());
}

TEST_F(Center, AnIncompleteWindowIsRetriedForWhatIsMissing) {
    // Unlike the two codes above, -25200 leaves the name open, so the next call asks for it again.
    program.addFault(axFault("ax.addNotification", {{"notification", "AXWindowResized"}}, "error:-25200", 1));
    observeWindow(notes);
    EXPECT_TRUE(program.logged("WARN  observeWindow wid=11 pid=501: AX registration incomplete, will retry"));
    const std::size_t before = program.journalSize();
    observeWindow(notes);
    EXPECT_EQ(registrations(before), std::vector<std::string>{"AXWindowResized 0"});
}

TEST_F(Center, AnElementWithoutAWindowNumberIsNotObserved) {
    // Element 8 does exist in the scenario, but its window number now reads as 0, which counts as
    // no number. Element 0 is the application itself, not a window.
    program.addFault(axFault("ax.windowNumber", {{"element", "8"}}, "value:0"));
    observeWindow(AXElement{501, 0, 0});
    observeWindow(AXElement{501, 8, 0});
    EXPECT_TRUE(center->observedWindows().empty());
    // The number is checked first, so a rejected element doesn't leave an observer behind.
    EXPECT_TRUE(program.calls("ax.createObserver").empty());
}

TEST_F(Center, DestructionAloneComesFirstAndTheWindowsOtherNamesLater) {
    program.onLane([&] {
        // The second, identical call must not register again; the list below holds a single entry.
        center->observeDestruction(notes, 501, 11);
        center->observeDestruction(notes, 501, 11);
        return true;
    });
    EXPECT_EQ(registrations(), std::vector<std::string>{"AXUIElementDestroyed 0"});
    const std::size_t before = program.journalSize();
    observeWindow(notes);
    // Destruction is already recorded for window 11, so four of the five names are left to
    // register.
    EXPECT_EQ(registrations(before).size(), 4u);
    program.onLane([&] {
        center->unobserveWindow(notes, 501, 11);
        return true;
    });
    // Removal covers both steps: the one name from observeDestruction and the four from
    // observeWindow.
    EXPECT_EQ(program.calls("ax.removeNotification").size(), 5u);
    EXPECT_TRUE(center->observedWindows().empty());
}

TEST_F(Center, MovesAndResizesBothArriveAsWindowResizedOnTheMainLane) {
    observeWindow(notes);
    program.onLane([&] {
        program.client().setPosition(notes, Point{80, 90});
        program.client().setSize(notes, Size{600, 500});
        return true;
    });
    ASSERT_EQ(received.size(), 2u);
    for (const auto& r : received) {
        // The first change was a move and the second a resize, yet both give the same event, so a
        // receiver can't tell from it which one happened.
        EXPECT_EQ(r.event, (AXEvent{AXEvent::WindowResized{501, notes}}));
        EXPECT_TRUE(r.onMainLane);
    }
}

TEST_F(Center, DeliveryRunsUnderItsLabelWithBenchLogOn) {
    observeWindow(notes);
    // Switched on after the registrations were made, so the label has to depend on the switch at
    // the time of delivery.
    program.context->benchSwitches().set(BenchSwitch::benchlog, true);
    program.onLane([&] {
        program.client().setPosition(notes, Point{80, 90});
        return true;
    });
    ASSERT_EQ(received.size(), 1u);
    // The label carries the notification's own name, AXWindowMoved, although the event delivered
    // is a WindowResized.
    EXPECT_EQ(received[0].labels.back(), "ax-note:AXWindowMoved");
    // The label is closed again once the callback has returned; left open, it would be attached to
    // later work.
    EXPECT_TRUE(program.context->operationLabels().snapshot().empty());
}

TEST_F(Center, ANotificationWhosePidCannotBeReadArrivesWithPidZero) {
    observeWindow(notes);
    program.addFault(axFault("ax.pidOf", {}, "error:-25202"));
    program.onLane([&] {
        program.client().setPosition(notes, Point{80, 90});
        return true;
    });
    ASSERT_EQ(received.size(), 1u);
    // The event is delivered all the same. Its pid field is 0, while the element still carries
    // 501.
    EXPECT_EQ(received[0].event, (AXEvent{AXEvent::WindowResized{0, notes}}));
}

TEST_F(Center, AWindowOpenedInAnObservedApplicationArrivesAsCreated) {
    observeApp(501);
    sim::WindowState window;
    window.title = "new.md";
    window.frame = Rect(200, 100, 500, 400);
    const auto number = program.world.openWindow(501, window);
    ASSERT_TRUE(number);
    // The window is opened from outside the lane, so the world has to run until the notification
    // has been delivered.
    program.world.runUntilIdle();
    ASSERT_EQ(received.size(), 1u);
    const auto* created = std::get_if<AXEvent::WindowCreated>(&received[0].event.value);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->pid, 501);
    EXPECT_TRUE(received[0].onMainLane);
    // The new window's element id isn't known to the test, so the element is checked by reading
    // its window number.
    EXPECT_EQ(program.onLane([&] { return axWindowNumber(program.host->accessibility(), created->window); }), number);
}

TEST_F(Center, UnobservingAnApplicationForgetsItSoTheNextCallStartsOver) {
    observeApp(501);
    observeWindow(notes);
    program.onLane([&] {
        // One call drops the observer, the completed names, the application's windows and the
        // client's stored element. If the completed names survived, the next observeApp would skip
        // registrations that the new observer doesn't have.
        center->unobserveApp(501);
        return true;
    });
    EXPECT_TRUE(center->observers().empty());
    EXPECT_TRUE(center->appCompleted().empty());
    EXPECT_TRUE(center->observedWindows().empty());
    EXPECT_EQ(program.client().appElements().count(501), 0u);
    EXPECT_TRUE(program.world.axObservers().empty());
    const std::size_t before = program.journalSize();
    EXPECT_TRUE(observeApp(501));
    EXPECT_EQ(program.calls("ax.createObserver", before).size(), 1u);
    // Three registrations and not eight: the application's names come back, but its window has to
    // be observed anew by its own call.
    EXPECT_EQ(registrations(before).size(), 3u);
}

TEST_F(Center, ARefusedObserverRecordsNothingAndIsTriedAgain) {
    program.addFault(axFault("ax.createObserver", {{"app", "501"}}, "error:-25200", 1));
    EXPECT_TRUE(observeApp(501));
    EXPECT_FALSE(center->isObserving(501));
    // Without an observer there is nothing to register with, so not even an empty entry is made.
    // This differs from a time-out on the first name, which leaves an empty set.
    EXPECT_TRUE(center->appCompleted().empty());
    EXPECT_TRUE(observeApp(501));
    EXPECT_TRUE(center->isObserving(501));
    // The refused attempt is in the journal as well, hence two calls.
    EXPECT_EQ(program.calls("ax.createObserver").size(), 2u);
}

TEST_F(Center, ACenterThatGoesReleasesItsObservers) {
    observeWindow(notes);
    program.onLane([&] {
        program.client().setPosition(notes, Point{80, 90});
        center.reset();  // the move's notification is still on its way
        return true;
    });
    EXPECT_TRUE(program.world.axObservers().empty());
    // The callback must not run for a center that is gone, even though the move was made while it
    // still existed.
    EXPECT_TRUE(received.empty());
}

}  // namespace
}  // namespace kestrune
