/*
 * Checks which drags in Mission Control become recorded window moves, and when recovery keeps
 * window membership or a focus report away from a strip. For a drag, a press takes a snapshot of
 * the windows' Spaces, the simulated world moves windows, and closing Mission Control compares the
 * two and records a move only if a single window changed. For focus, a test stores an arrival with
 * its time and remembered window, lets the clock run and asks arrivalFocusHolds about a report.
 * Asking can also erase the arrival, so the order of the questions matters.
 */
#include "tests/Kestrune/LayoutRecovery/LayoutRecoveryFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

namespace kestrune {
namespace {

// Window 11 recorded on Desktop 1, 21 on Desktop 2; Mission Control open.
struct MissionControlProgram : RecoveryProgram {
    MissionControlProgram() {
        observe();
        auto one = canvas(recoveryA, 1);
        auto two = canvas(recoveryB, 2);
        add(11, 1, recoveryA, 1);
        add(21, 3, recoveryB, 2);
        record(one);
        record(two);
        // Open state lives in two places, the simulated system and the manager's presence, and
        // both are set before a test presses.
        world.setMissionControlOpen(true);
        run([&](WindowManager& wm) {
            wm.context().missionControlPresence().isOpen = true;
            return true;
        });
    }
    /// The release `travel` points away, then Mission Control closes.
    void releaseAndClose(double travel) {
        run([&](WindowManager& wm) {
            // A drag needs more than 3 points of travel: 20 counts, exactly 3 does not.
            wm.recovery.recoveryMCDragConfirmed = travel > 3;
            wm.recovery.recoveryMCPress.reset();
            wm.context().missionControlPresence().isOpen = false;
            // Comes last because closing is what judges the drag, so the confirmed flag must be
            // set by then.
            wm.noteMissionControl(false);
            return true;
        });
    }
};

TEST(LayoutRecoveryMissionControl, ADragOfOneWindowConfirmsItsMove) {
    MissionControlProgram program;
    program.press(Point{1800, 100});
    // The press took this snapshot before the drag. On closing, 11 has gone from {1} to {4} while
    // 21 is still on {2}, so exactly one window moved.
    EXPECT_EQ(program.manager->recovery.recoveryMCBefore.at(11), (std::set<SpaceId>{1}));
    EXPECT_EQ(program.manager->recovery.recoveryMCBefore.at(21), (std::set<SpaceId>{2}));
    ASSERT_TRUE(program.world.missionControlDrag(11, 4));
    program.releaseAndClose(20);
    const auto& saved = program.checkpoint();
    ASSERT_TRUE(saved.canvases.contains(recoveryKeyA4));
    EXPECT_EQ(RecoveryProgram::ids(saved.canvases.at(recoveryKeyA4)), std::vector<std::uint32_t>{11});
    EXPECT_TRUE(program.manager->recovery.recoveryMCBefore.empty());
    ASSERT_TRUE(program.stored());
    EXPECT_TRUE(program.stored()->canvases.contains(recoveryKeyA4)) << "the confirmed move is persisted";
}

TEST(LayoutRecoveryMissionControl, OnlyASingleMovedWindowIsConfirmed) {
    struct Case {
        const char* what;
        std::vector<std::pair<WindowNumber, SpaceId>> drags;
        double travel;
    };
    // Each case breaks one condition and keeps the rest: two changed windows, none, or one whose
    // release travelled 3 points, which is not more than 3.
    const std::vector<Case> cases{
        {"two windows moved", {{11, 4}, {21, 4}}, 20},
        {"nothing moved", {}, 20},
        {"a release within 3 points", {{11, 4}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MissionControlProgram program;
        program.press(Point{100, 100});
        for (const auto& [window, space] : c.drags) ASSERT_TRUE(program.world.missionControlDrag(window, space));
        const auto generation = program.checkpoint().generation;
        program.releaseAndClose(c.travel);
        EXPECT_FALSE(program.checkpoint().canvases.contains(recoveryKeyA4));
        // Closing may advance the generation once, but no further, even though no move was
        // recorded.
        EXPECT_TRUE(program.checkpoint().generation <= generation + 1);
    }
}

TEST(LayoutRecoveryMissionControl, TheMoveAfterADragNeedsOneKnownDesktop) {
    MissionControlProgram program;
    const auto move = [&](WindowNumber window, std::set<SpaceId> before) {
        return program.run([&](WindowManager& wm) { return wm.recoveryMoveAfterMissionControl(window, before); });
    };
    EXPECT_FALSE(move(11, {1})) << "unchanged Spaces";
    // Window 11 is now on {1, 4}. The earlier set {9} differs from that, so the refusal comes from
    // the two Desktops and not from unchanged Spaces.
    program.world.addWindowToSpace(11, 4, false);
    EXPECT_FALSE(move(11, {9})) << "on two Desktops";
    // Leaves 11 on {4} alone. With {1} before, that is one clear move, and the observation
    // supplies the full Desktop for Space 4.
    program.world.removeWindowFromSpaces(11, std::vector<SpaceId>{1});
    const auto moved = move(11, {1});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->second, (LayoutRecovery::Desktop{recoveryA, "D4", 1, 4}));
    // The Spaces are the same as in the call that succeeded; only the list of known Desktops is
    // gone.
    program.manager->recovery.recoveryObservation.reset();
    EXPECT_FALSE(move(11, {1})) << "without an observation";
}

TEST(LayoutRecoveryMissionControl, APressNotesNavigationOnTheDisplayUnderIt) {
    const std::vector<std::pair<Point, std::string>> cases{
        {Point{1800, 100}, recoveryB}, {Point{-500, -500}, recoveryA}};
    for (const auto& [at, display] : cases) {
        MissionControlProgram program;
        const auto mark = program.steps.size();
        program.press(at);
        EXPECT_TRUE(program.stepped("noteRecoveryUserNavigation " + display, mark)) << display;
    }
    RecoveryProgram closed;
    closed.press(Point{10, 10});
    EXPECT_FALSE(closed.manager->recovery.recoveryMCPress) << "a press outside Mission Control is not kept";
}

TEST(LayoutRecoveryHolds, MembershipIsHeldForUncertainDisplaysAndPendingWindows) {
    RecoveryProgram program;
    const auto holds = [&](const char* display, std::optional<WindowNumber> window) {
        return program.run([&](WindowManager& wm) { return wm.recoveryHoldsWindow(display, 1, window); });
    };
    EXPECT_FALSE(holds(recoveryA, 11)) << "no observation";
    program.observe();
    // Being pending is not enough for a hold. Window 99 does not exist, and holding it would wait
    // for a placement that cannot happen.
    program.checkpoint().pendingWindows = {11, 99};
    EXPECT_TRUE(holds(recoveryA, 11)) << "a pending window that still exists";
    EXPECT_FALSE(holds(recoveryA, 99)) << "a pending window that is gone";
    EXPECT_FALSE(holds(recoveryA, 12));
    EXPECT_FALSE(holds(recoveryA, std::nullopt));
    // With no window given, only the display can cause a hold, which separates the uncertain set
    // from the pending one.
    program.manager->recovery.recoveryObservation->uncertain.insert(recoveryB);
    EXPECT_TRUE(holds(recoveryB, std::nullopt)) << "an uncertain display holds";
    // Display B is still uncertain, so the flag has to win over that, or recovery's own placements
    // would be held back too.
    program.manager->recovery.applyingRecovery = true;
    EXPECT_FALSE(holds(recoveryB, 11)) << "never while applying a recovery";
}

TEST(LayoutRecoveryHolds, AFocusReportIsKeptOffARestoredStripForAWhile) {
    RecoveryProgram program;
    program.add(11, 1, recoveryA, 1);
    const SpaceKey key{recoveryA, 1};
    const auto arrive = [&](std::optional<FocusWindowIdentity> focus) {
        program.run([&](WindowManager& wm) {
            // Stamps the arrival with the current uptime, so the advances below measure its age.
            // Another arrive() replaces it and starts again from 0.
            wm.recovery.recoveryArrivalFocus[key] = {focus, wm.context().host().processInfo().uptime()};
            return true;
        });
    };
    const auto holds = [&](Pid pid, std::optional<double> since = std::nullopt) {
        return program.run([&](WindowManager& wm) {
            return wm.arrivalFocusHolds(11, pid, since, wm.context().host().processInfo().uptime());
        });
    };
    arrive(FocusWindowIdentity{11, 501});
    // Five seconds is past the 2-second limit, yet the report is held: the limit does not apply
    // when both window and pid match the remembered ones.
    program.world.advance(5);
    EXPECT_TRUE(holds(501)) << "the remembered window and pid";
    arrive(FocusWindowIdentity{11, 777});
    program.world.advance(1);
    EXPECT_TRUE(holds(501)) << "another pid within 2 s";
    // The age is now 1 + 1.5 = 2.5 seconds. The question that follows lets the report through and
    // also erases the arrival.
    program.world.advance(1.5);
    EXPECT_FALSE(holds(501));
    EXPECT_TRUE(program.manager->recovery.recoveryArrivalFocus.empty());

    arrive(FocusWindowIdentity{11, 777});
    // At 0.5 seconds the time limit would still hold the report, so the release comes from the key
    // press.
    program.world.advance(0.5);
    program.world.pressKey(0, {});
    EXPECT_FALSE(holds(501)) << "released at once by a key press";

    arrive(std::nullopt);
    // Copied before the question, which may erase the arrival. A raise at exactly the arrival's
    // time is already enough to supersede it.
    const double at = program.manager->recovery.recoveryArrivalFocus.at(key).at;
    EXPECT_FALSE(holds(501, at)) << "a later own raise supersedes it";
}

// Once the window to keep focused has left the Desktop (its application quit),
// the report of the window the system focused in its place goes through; the
// remembered window's own report goes through while the strip focuses another.
TEST(LayoutRecoveryHolds, AnArrivalWhoseWindowIsGoneHoldsNothing) {
    RecoveryProgram program;
    program.add(11, 1, recoveryA, 1);
    program.add(12, 2, recoveryA, 1);
    const SpaceKey key{recoveryA, 1};
    const auto holds = [&] {
        return program.run([&](WindowManager& wm) {
            return wm.arrivalFocusHolds(11, 501, std::nullopt, wm.context().host().processInfo().uptime());
        });
    };
    program.run([&](WindowManager& wm) {
        wm.recovery.recoveryArrivalFocus[key] = {FocusWindowIdentity{12, 501}, wm.context().host().processInfo().uptime()};
        return true;
    });
    program.world.advance(0.5);
    EXPECT_TRUE(holds()) << "another window's report, within 2 s";
    const auto holdsRemembered = [&] {
        return program.run([&](WindowManager& wm) {
            return wm.arrivalFocusHolds(12, 501, std::nullopt, wm.context().host().processInfo().uptime());
        });
    };
    // Index 0 is window 11, added first. The report of 12 goes through but the arrival survives,
    // since the next question, with 12 focused again, still holds.
    program.manager->model.canvases.at(key)->focusedIndex = 0;
    EXPECT_FALSE(holdsRemembered()) << "the remembered window's own report, while the strip focuses another";
    program.manager->model.canvases.at(key)->focusedIndex = 1;
    EXPECT_TRUE(holdsRemembered()) << "redundant while the strip focuses it";
    program.run([&](WindowManager& wm) {
        // Only 0.5 seconds have passed, so the report of 11 that was held above goes through
        // because 12 has left the strip, not because of age.
        std::erase_if(wm.model.canvases.at(key)->windows, [](const auto& w) { return w->windowID == 12; });
        return true;
    });
    EXPECT_FALSE(holds());
    EXPECT_TRUE(program.manager->recovery.recoveryArrivalFocus.empty());
}

// A report the hold keeps off is not lost: once the hold has ended, the focus
// the Mac then has is read again and the strip follows it.
TEST(LayoutRecoveryHolds, AFocusKeptOffIsFollowedOnceTheHoldHasEnded) {
    RecoveryProgram program;
    program.add(11, 1, recoveryA, 1);
    program.add(12, 2, recoveryA, 1);
    const SpaceKey key{recoveryA, 1};
    program.run([&](WindowManager& wm) {
        // Strip and arrival agree on 11, so the report of 12 after 0.3 seconds is another window's
        // and falls under the 2-second limit.
        wm.model.canvases.at(key)->focusedIndex = 0;
        wm.recovery.recoveryArrivalFocus[key] = {FocusWindowIdentity{11, 501}, wm.context().host().processInfo().uptime()};
        return true;
    });
    program.world.advance(0.3);
    ASSERT_TRUE(program.world.stealFocus(501, 12));
    program.run([&](WindowManager& wm) {
        wm.handleFocusChanged(false);
        return true;
    });
    EXPECT_TRUE(program.logged("focus report kept off recovered Strip wid=12"));
    // The test sends no further focus notification. The age passes 2 seconds during this advance,
    // on its way to 2.8, and the focus has to be read again within it.
    program.world.advance(2.5);
    EXPECT_EQ(program.manager->model.canvases.at(key)->focusedWindow()->windowID, 12u) << "followed after the hold";
}

}  // namespace
}  // namespace kestrune
