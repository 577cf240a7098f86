/*
 * Drives the static continuation that finishes a Desktop's removal once its windows were told to
 * close, and checks where it ends through the log, the alerts and the simulated world's Desktops.
 * Removal repeats by hand what comes before the continuation: it closes the chosen windows, marks
 * the removal as under way and starts the task on the manager's main queue. The tests then read
 * the outcome, which may be a removal without a question, a question after the last check, a
 * failed removal or a manager that went away. The final test calls the open-or-closed check
 * directly, with hand-made tile hosts. The bool that GetParam() hands to CloseProgram comes from
 * the suite's instantiation in DialogTests.cpp.
 */
#include "tests/Kestrune/CloseAll/CloseAllFixture.hpp"

#include <algorithm>

namespace kestrune {
namespace {

// Presses the close buttons of `windows` (every closable one when empty) and
// starts the removal's continuation the way a removal does; the World then
// runs until it is idle.
struct Removal {
    explicit Removal(CloseProgram& removing) : program(removing) {}

    // Held by reference, so the program must be declared before the Removal and outlive it
    // together with its task.
    CloseProgram& program;
    std::vector<std::string> steps;
    // World time at which the continuation started; the moment of the alert is measured from here.
    double startedAt = 0;
    Task<> task;

    void run(std::vector<WindowNumber> only = {}) {
        const DisplayInfo display = program.display();
        program.run([&](WindowManager& wm) {
            // The callback keeps this object's address, so a Removal must stay where it is once
            // run() was called.
            wm.collaborators.onStep = [this](const std::string& text) { steps.push_back(text); };
            std::vector<ClosableWindow> windows;
            for (const auto& window : wm.windowIDsOnDesktop(closeDisplay, 2))
                if (only.empty() || std::find(only.begin(), only.end(), window.id) != only.end())
                    windows.push_back(window);
            // The same list goes to closeAll and to the continuation. It is gathered before any
            // button is pressed, because a window that has closed could no longer be found on the
            // Desktop.
            wm.closeAll(windows);
            // Set by hand because the part of a removal that precedes the continuation is not run
            // here. Only because it starts out true does a later false show that the continuation
            // cleared it.
            wm.desktops.creatingDesktop = true;
            startedAt = program.world.now();
            task = WindowManager::finishDesktopRemovalAfterClose(program.manager, windows, 2, display, 1,
                                                                 closeDisplay);
            task.start(wm.context().host().mainQueue());
            return true;
        });
    }
    bool creating() {
        return program.run([](WindowManager& wm) { return wm.desktops.creatingDesktop; });
    }
};

TEST_P(CloseAllTest, ADesktopWhoseWindowsClosedIsRemovedWithoutAskingAgain) {
    CloseProgram program(GetParam());
    Removal removal(program);
    // Read before the removal so that a growing number afterwards can be put down to it.
    const std::int64_t generation = program.run([](WindowManager& wm) { return wm.model.contentGeneration; });
    // Window 103 is left out on purpose: it is still on Desktop 2 when that goes, which shows that
    // an unpressed window neither raises the question nor blocks the removal.
    removal.run({101, 102, 201});
    EXPECT_TRUE(removal.task.isDone());
    EXPECT_TRUE(program.alerts().empty());
    EXPECT_TRUE(program.logged("removeDesktop: display DDDDDDDD space 2 idx 1 → true"));
    EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{1, 5}));
    EXPECT_EQ(program.world.window(103).window->spaces, std::vector<SpaceId>{1}) << "macOS moved what was left";
    EXPECT_GT(program.run([](WindowManager& wm) { return wm.model.contentGeneration; }), generation)
        << "a content refresh was asked for";
    EXPECT_FALSE(removal.creating());
}

TEST_P(CloseAllTest, WindowsThatStayAreAskedAboutAfterTenChecks) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "Keep Desktop" : "Remove Anyway");
        CloseProgram program(GetParam());
        program.drafting(true);
        // The number is the button's position: 0 is "Remove Anyway", 1 is "Keep Desktop". It has
        // to be queued before run(), since the alert appears and is answered while the World runs.
        program.world.scriptAlertAnswer(keep ? 1 : 0);
        Removal removal(program);
        removal.run();
        EXPECT_TRUE(removal.task.isDone());
        EXPECT_FALSE(program.exists(101));
        EXPECT_TRUE(program.exists(201)) << "Drafts asked to save";
        const auto alerts = program.alerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].message, "\"2 windows wouldn't close\"");
        // The one question comes only after the whole waiting time, limit times pause, has passed.
        // The tolerance leaves room for floating-point rounding and nothing more.
        EXPECT_NEAR(alerts[0].at - removal.startedAt, WindowManager::closeCheckLimit * WindowManager::closeCheckPause,
                    1e-9);
        if (keep) {
            EXPECT_TRUE(program.logged("removeDesktop: 2 window(s) did not close — keeping space 2"));
            // An attempted removal logs a line with this beginning whether it worked or not, so
            // its absence shows that none was tried.
            EXPECT_FALSE(program.logged("removeDesktop: display"));
            EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{1, 2, 5}));
        } else {
            EXPECT_TRUE(program.logged("removeDesktop: display DDDDDDDD space 2 idx 1 → true"));
            EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{1, 5}));
            EXPECT_EQ(program.world.window(201).window->spaces, std::vector<SpaceId>{1});
        }
        EXPECT_FALSE(removal.creating());
    }
}

TEST_P(CloseAllTest, AFailedRemovalEndsLikeOneThatWorked) {
    CloseProgram program(GetParam());
    // Makes the accessibility action that removes the Desktop fail while the windows still close
    // normally. The log then ends in false and Desktop 2 stays, yet the flag must be cleared just
    // as after a success.
    program.addFault(axFault("ax.performAction", {{"action", "AXRemoveDesktop"}}, "error:-25200"));
    Removal removal(program);
    removal.run({101, 102, 201});
    EXPECT_TRUE(program.logged("removeDesktop: display DDDDDDDD space 2 idx 1 → false"));
    EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{1, 2, 5}));
    EXPECT_FALSE(removal.creating());
}

TEST_P(CloseAllTest, AContinuationWhoseManagerIsGoneDoesNothing) {
    CloseProgram program(GetParam());
    Removal removal(program);
    const DisplayInfo display = program.display();
    program.run([&](WindowManager& wm) {
        // Called directly rather than through Removal::run, because the manager has to go in the
        // same block that starts the task. Nothing presses the close button of 101, so a
        // continuation that carried on would have to ask or remove, and either would show below.
        removal.task = WindowManager::finishDesktopRemovalAfterClose(program.manager, {{101, AXElement{501, 1, 0}}},
                                                                     2, display, 1, closeDisplay);
        removal.task.start(wm.context().host().mainQueue());
        // From here on `wm` must not be touched. For the same reason creating() is not asked at
        // the end: it needs a manager.
        program.manager.reset();
        return true;
    });
    EXPECT_TRUE(removal.task.isDone());
    EXPECT_TRUE(program.alerts().empty());
    EXPECT_FALSE(program.logged("removeDesktop:"));
    EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{1, 2, 5}));
}

// A window living in its own host's desktop is judged there, not by the desktop's list.
TEST_P(CloseAllTest, ATileHostedWindowCountsAsClosedOnceItLeftItsHost) {
    CloseProgram program(GetParam());
    program.run([&](WindowManager& wm) {
        // Stands for the Desktop's window list. 201 is missing from it and gets no host, so the
        // list alone makes it count as closed.
        const std::vector<WindowNumber> listed{101, 102, 103};
        const auto host = [](SpaceId space, bool admitted) {
            TileHost made;
            made.key = SpaceKey{closeDisplay, 2};
            made.space = space;
            made.admitted = admitted;
            return made;
        };
        // All three hosts belong to Desktop 2 and differ in their own space and admission. 101
        // really sits on Desktop 2, so an admitted host in space 1 does not hold it and it counts
        // as closed although it is listed. 103 has the same space, but without admission its host
        // is ignored.
        wm.model.tileHosts[101] = host(1, true);
        wm.model.tileHosts[102] = host(2, true);
        wm.model.tileHosts[103] = host(1, false);
        EXPECT_FALSE(wm.isWindowStillOpen(101, listed)) << "its host's desktop no longer holds it";
        EXPECT_TRUE(wm.isWindowStillOpen(102, listed)) << "still in its host; the window server cannot tell";
        EXPECT_TRUE(wm.isWindowStillOpen(103, listed)) << "not admitted: the desktop's list decides";
        EXPECT_FALSE(wm.isWindowStillOpen(201, listed));
        return true;
    });
}

}  // namespace
}  // namespace kestrune
