/*
 * Checks the two directions between live windows and the checkpoint: the periodic update that
 * writes a canvas into it, and the read-back that compares placed windows with what was meant. The
 * update tests record a canvas, change the live state or the record, record again and see which
 * fields moved; call counts show when the accessibility side was asked. The read-back tests give a
 * placement, strip or group and expect agreement or the exact reason for the difference. Both
 * depend on a window's number and process to decide whether it is still the one recorded.
 */
#include "tests/Kestrune/LayoutRecovery/LayoutRecoveryFixture.hpp"

#include "Kestrune/AXObserverCenter/AXEvent.hpp"
#include "Kestrune/LayoutRecovery/RecoveryText.hpp"

#include <algorithm>

namespace kestrune {
namespace {

// Two windows show the two sides of the rule. 11 keeps its process, so its live resize from 640 to
// 900 is not recorded; 12 no longer matches its recorded process, so the live 720 replaces the old
// 500.
TEST(LayoutRecoveryUpdate, TheUpdateKeepsWhatOnlyEditsMayChange) {
    RecoveryProgram program;
    program.observe();
    auto live = program.canvas(recoveryA, 1);
    auto first = program.add(11, 1, recoveryA, 1, 640);
    program.add(12, 2, recoveryA, 1, 500);
    program.record(live);
    auto& saved = program.checkpoint().canvases.at(recoveryKeyA1);
    // One second's difference in the start time is enough to make the record belong to another
    // process, although the pid is the same. The reference is cleared too, so a new one can be
    // told from an old one left in place.
    saved.windows[1].process.seconds += 1;  // 12 was recorded from an earlier process
    saved.windows[1].reference.clear();
    const auto tokenOf11 = saved.windows[0].reference;
    ASSERT_FALSE(tokenOf11.empty());
    // Counted after the first record, so that the tokens made for both windows there are not part
    // of the comparison below.
    const auto tokens = program.count("ax.remoteTokenCreate");

    program.run([&](WindowManager&) {
        first->requestedWidth = 900;  // a live resize
        live->windows[1]->requestedWidth = 720;
        // Moves the live scroll away from the recorded 0 so that an update which copied it would
        // be noticed.
        live->setScrollOffset(300);
        return true;
    });
    program.record(live);
    const auto& updated = program.checkpoint().canvases.at(recoveryKeyA1);
    EXPECT_EQ(updated.windows[0].width, 640) << "the same process keeps the recorded width";
    EXPECT_EQ(updated.windows[1].width, 720) << "a restarted application takes the live width";
    EXPECT_EQ(updated.windows[0].reference, tokenOf11) << "the same process keeps its reference";
    EXPECT_FALSE(updated.windows[1].reference.empty()) << "and a new reference";
    EXPECT_EQ(updated.scrollOffset, 0) << "the scroll changes only through edits";
    EXPECT_EQ(program.count("ax.remoteTokenCreate"), tokens + 1) << "only the restarted window's token is made";

    const auto before = program.count("ax.remoteTokenCreate");
    // Copied rather than referenced, since the next record may replace the canvas that updated
    // refers to.
    const auto tokenOf12 = updated.windows[1].reference;
    program.record(live);
    EXPECT_EQ(program.count("ax.remoteTokenCreate"), before) << "unchanged windows create no token";
    for (const auto& [index, token] : {std::pair{0, tokenOf11}, std::pair{1, tokenOf12}})
        EXPECT_EQ(program.checkpoint().canvases.at(recoveryKeyA1).windows[index].reference, token) << index;

    // Frozen, the canvas keeps its pending windows' records whole while the update runs.
    program.checkpoint().freeze(recoveryKeyA1);
    // Recorded twice, so that a reference lost in the first frozen update cannot go unseen and one
    // lost only on the second is caught as well.
    program.record(live);
    program.record(live);
    for (const auto& [index, token] : {std::pair{0, tokenOf11}, std::pair{1, tokenOf12}})
        EXPECT_EQ(program.checkpoint().canvases.at(recoveryKeyA1).windows[index].reference, token) << index;
}

// An update asks each window's element for its number once: with no window
// notification since, the next asks none (a window added since is asked), and
// after one every window is asked again, so one that answers another number
// now is not taken for the record it had.
TEST(LayoutRecoveryUpdate, WindowNumbersAreAskedAgainAfterAWindowNotification) {
    RecoveryProgram program;
    program.observe();
    auto live = program.canvas(recoveryA, 1);
    // 12 is added before 11 so that the recorded order is clearly the canvas order and not the
    // order of the numbers.
    program.add(12, 2, recoveryA, 1);
    program.add(11, 1, recoveryA, 1);
    program.record(live);
    ASSERT_EQ(RecoveryProgram::ids(program.checkpoint().canvases.at(recoveryKeyA1)),
              (std::vector<std::uint32_t>{12, 11}));
    const auto asked = program.count("ax.windowNumber");
    program.record(live);
    EXPECT_EQ(program.count("ax.windowNumber"), asked) << "nothing happened since";
    program.add(21, 3, recoveryA, 1);
    program.record(live);
    EXPECT_EQ(program.count("ax.windowNumber"), asked + 1) << "only the window added since";

    // Element 2 belongs to 12, and from here on it answers 99. The change stays unseen until
    // something makes the update ask again.
    program.fault("ax.windowNumber", {{"element", "2"}}, "value:99");
    program.record(live);
    EXPECT_EQ(RecoveryProgram::ids(program.checkpoint().canvases.at(recoveryKeyA1)),
              (std::vector<std::uint32_t>{12, 11, 21}))
        << "no notification: 12 is still the window it was found to be";
    program.run([&](WindowManager& wm) {
        // The event names element 2 alone, yet the next update asks all three windows: the count
        // rises by 3, not by 1.
        wm.handleWindowEvent(*AXEvent::of("AXWindowMoved", 501, AXElement{501, 2, 0}));
        return true;
    });
    const auto before = program.count("ax.windowNumber");
    program.record(live);
    EXPECT_EQ(program.count("ax.windowNumber"), before + 3) << "every window is asked again";
    // The update captures 11 and 21 in canvas order. The window that now answers 99 is not
    // captured as 12, so the old record of 12 is kept and goes to the end.
    EXPECT_EQ(RecoveryProgram::ids(program.checkpoint().canvases.at(recoveryKeyA1)),
              (std::vector<std::uint32_t>{11, 21, 12}))
        << "12 answers another number: it keeps its old record, after the windows captured";
}

// Window 11 stands on both canvases at once, as it might halfway through a move. If both Desktops
// recorded it, a restore would have two places for one window, so the second update takes 21
// alone.
TEST(LayoutRecoveryUpdate, AWindowStaysWithTheDesktopThatRecordedItFirst) {
    RecoveryProgram program;
    program.observe();
    auto one = program.canvas(recoveryA, 1);
    auto two = program.canvas(recoveryB, 2);
    program.add(11, 1, recoveryA, 1);
    program.record(one);
    program.add(21, 3, recoveryB, 2);
    program.add(11, 1, recoveryB, 2);
    program.record(two);
    EXPECT_EQ(RecoveryProgram::ids(program.checkpoint().canvases.at(recoveryKeyB2)), std::vector<std::uint32_t>{21});
    EXPECT_EQ(RecoveryProgram::ids(program.checkpoint().canvases.at(recoveryKeyA1)), std::vector<std::uint32_t>{11});
    for (const auto& lane : program.checkpoint().canvases.at(recoveryKeyB2).board.lanes)
        EXPECT_EQ(std::count(lane.windowIDs.begin(), lane.windowIDs.end(), 11U), 0) << "nor its strip " << lane.id;
    // Let go of by the first, it is recorded by the next update where it stands.
    program.checkpoint().discardWindow(11);
    program.record(two);
    EXPECT_EQ(RecoveryProgram::ids(program.checkpoint().canvases.at(recoveryKeyB2)),
              (std::vector<std::uint32_t>{21, 11}));
}

TEST(LayoutRecoveryUpdate, DoubtfulCanvasesAreNotWritten) {
    {
        RecoveryProgram program;
        program.observe();
        // Added after observe, because the observation must exist before a display can be marked
        // in it.
        program.manager->recovery.recoveryObservation->uncertain.insert(recoveryA);
        auto live = program.canvas(recoveryA, 1);
        program.add(11, 1, recoveryA, 1);
        program.record(live);
        EXPECT_TRUE(program.checkpoint().canvases.empty()) << "an uncertain display";
    }
    {
        RecoveryProgram program;
        program.observe();
        // Desktop D1 is recorded under display B, so its key is "BBBB:D1" and a lookup of
        // "AAAA:D1" finds nothing. The update therefore has to compare the Desktop's uuid across
        // displays, or D1 would be recorded twice.
        LayoutRecovery::Canvas elsewhere(LayoutRecovery::Desktop{recoveryB, "D1", 0, 1}, Axis::horizontal);
        program.checkpoint().canvases[elsewhere.desktop.key()] = elsewhere;
        auto live = program.canvas(recoveryA, 1);
        program.add(11, 1, recoveryA, 1);
        program.record(live);
        EXPECT_FALSE(program.checkpoint().canvases.contains(recoveryKeyA1))
            << "a Desktop recorded under another display waits";
    }
}

// A frame agrees when each value is within one point of the actual one: 1 off in all four passes,
// 1.5 off in x alone fails. The written frame is what gets compared; without one the last managed
// frame is used, and with neither the read-back fails for want of anything to compare.
TEST(LayoutRecoveryReadBack, ThePlacementIsReadBackWithItsReason) {
    struct Case {
        const char* what;
        std::optional<Rect> written;
        std::optional<Rect> managed;
        bool passes;
        std::string failure;
    };
    const Rect actual{0, 0, 100, 100};
    const std::vector<Case> cases{
        {"within a point", Rect{1, 1, 101, 101}, std::nullopt, true, ""},
        {"a point and a half off", Rect{1.5, 0, 100, 100}, std::nullopt, false,
         "reason=frame-disagreement actual=(0.0, 0.0, 100.0, 100.0) expected=(1.5, 0.0, 100.0, 100.0)"},
        {"the last managed frame", std::nullopt, Rect{0, 0, 100, 100}, true, ""},
        {"never placed", std::nullopt, std::nullopt, false, "reason=placement-readback-missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecoveryProgram program;
        // Puts the window at the actual frame on the server's side, since the read-back compares
        // with where the window is and not with what was asked for.
        program.world.selfMove(11, actual);
        auto window = program.add(11, 1, recoveryA, 1);
        window->lastManagedRect = c.managed;
        // written is the input; expected and hosts are filled by the read-back and stay empty when
        // the window has no known placement.
        std::map<WindowNumber, Rect> written, expected, hosts;
        if (c.written) written[11] = *c.written;
        const bool passed = program.run([&](WindowManager& wm) {
            return wm.readBackPlacement(*window, written, expected, hosts, LayoutRecovery::Desktop{recoveryA, "D1", 0, 1});
        });
        EXPECT_EQ(passed, c.passes);
        if (!c.failure.empty()) {
            EXPECT_TRUE(program.logged("layout-recovery failed generation=0 scope=window:11 " + c.failure));
        }
        if (c.written || c.managed) {
            EXPECT_EQ(expected.at(11), hosts.at(11)) << "without a host both maps get one rectangle";
        } else {
            EXPECT_TRUE(expected.empty() && hosts.empty());
        }
    }
}

// The frame agrees exactly, so only the Desktop can be at fault: the target is D4, space 4, while
// the window is on space 1.
TEST(LayoutRecoveryReadBack, AMembershipFailureNamesWhatTheServerSays) {
    RecoveryProgram program;
    program.world.selfMove(11, Rect{0, 0, 100, 100});
    auto window = program.add(11, 1, recoveryA, 1);
    std::map<WindowNumber, Rect> written{{11, Rect{0, 0, 100, 100}}}, expected, hosts;
    const auto readBack = [&] {
        return program.run([&](WindowManager& wm) {
            return wm.readBackPlacement(*window, written, expected, hosts,
                                        LayoutRecovery::Desktop{recoveryA, "D4", 1, 4});
        });
    };
    EXPECT_FALSE(readBack());
    EXPECT_TRUE(program.logged("scope=window:11 reason=membership-disagreement target=4 host=none native=[1]"));
    // With this class missing the window's spaces cannot be read. The reason then says unknown,
    // which keeps a failed query apart from an answer that lists no spaces.
    program.addFault(axFault("bridge.classExists", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}}, "missing"));
    EXPECT_FALSE(readBack());
    EXPECT_TRUE(program.logged("scope=window:11 reason=membership-disagreement target=4 host=none native=unknown"));
}

// Live, only 11 has a strip and a group, while the saved strip lists 11 and 12. A difference
// therefore counts or not depending on which of the two is confirmed.
TEST(LayoutRecoveryReadBack, StripMetadataAndGroupsAreComparedForConfirmedWindows) {
    RecoveryProgram program;
    auto live = program.canvas(recoveryA, 1);
    const LaneID lane("L1");
    program.run([&](WindowManager&) {
        live->laneNames[lane] = "Mail";
        live->laneCentering[lane] = CenteringMode::alwaysCenter;
        live->laneOf[11] = lane;
        live->groupOf[11] = GroupID("g1");
        return true;
    });
    LaneBoardRecord::Lane strip;
    strip.id = "L1";
    strip.name = "Mail";
    strip.centeringMode = "alwaysCenter";
    strip.windowIDs = {11, 12};
    const auto differs = [&](const LaneBoardRecord::Lane& saved, std::set<WindowNumber> confirmed) {
        return program.run([&](WindowManager& wm) { return wm.stripMetadataDisagreement(saved, confirmed, *live); });
    };
    EXPECT_EQ(differs(strip, {11}), std::nullopt);
    auto renamed = strip;
    // A saved strip without a name disagrees with the live "Mail": a missing value is compared as
    // a value and not skipped.
    renamed.name.reset();
    EXPECT_EQ(differs(renamed, {11}), std::optional<std::string>("strip-name:L1"));
    EXPECT_EQ(differs(renamed, {}), std::nullopt) << "a strip with no confirmed window is not compared";
    auto uncentred = strip;
    uncentred.centeringMode.reset();
    EXPECT_EQ(differs(uncentred, {11}), std::optional<std::string>("strip-centering:L1"));
    // Name and centering agree, so the check gets as far as the members and finds that 12 is not
    // in the live strip. With 11 alone confirmed, the same strip passed above.
    EXPECT_EQ(differs(strip, {11, 12}), std::optional<std::string>("strip-member:12"));

    const auto group = [&](WindowNumber window, const char* text, std::set<WindowNumber> confirmed) {
        return program.run([&](WindowManager& wm) { return wm.recoveryGroupDisagrees(window, text, confirmed, *live); });
    };
    EXPECT_FALSE(group(11, "g1", {11}));
    EXPECT_TRUE(group(11, "g2", {11}));
    EXPECT_TRUE(group(12, "g1", {12})) << "a saved group the live window lost";
    // 12 has no live group, but it is not confirmed here, so the difference is not reported.
    EXPECT_FALSE(group(12, "g1", {11}));
}

// The texts are compared exactly because they end up in log lines and records: a frame has bare
// commas, a rectangle has brackets and spaces, and whole numbers keep their ".0".
TEST(LayoutRecoveryReadBack, TextsAndTheIdentityTest) {
    EXPECT_EQ(recoveryFrameText(Rect{0, 25, 1440, 875}), "0.0,25.0,1440.0,875.0");
    EXPECT_EQ(recoveryRectText(Rect{1.5, 0, 100, 100}), "(1.5, 0.0, 100.0, 100.0)");
    EXPECT_EQ(recoveryNumberText(0.1), "0.1");
    EXPECT_EQ(recoveryNumberText(1e300), "1e+300");
    const std::vector<SpaceId> spaces{12, 34};
    EXPECT_EQ(recoverySpaceListText(spaces), "[12, 34]");
    EXPECT_EQ(recoverySpaceListText({}), "[]");

    RecoveryProgram program;
    program.observe();
    auto live = program.canvas(recoveryA, 1);
    program.add(11, 1, recoveryA, 1);
    program.record(live);
    // Copied out of the checkpoint, so the variants below change one field each and leave the
    // stored record alone.
    auto record = program.checkpoint().canvases.at(recoveryKeyA1).windows.at(0);
    const auto matches = [&](const LayoutRecovery::Window& window) {
        // The live element is the same each time, so a changed answer comes from the record alone.
        return program.run(
            [&](WindowManager& wm) { return wm.recoveryIdentityMatches(AXElement{501, 1, 0}, window); });
    };
    EXPECT_TRUE(matches(record));
    auto relaunched = record;
    relaunched.process.microseconds += 1;
    EXPECT_FALSE(matches(relaunched)) << "a relaunched process with the same pid";
    auto recycled = record;
    // The process still matches, but the element answers 11 and the record says 12, so the number
    // has to be checked as well as the process.
    recycled.id = 12;
    EXPECT_FALSE(matches(recycled));
}

}  // namespace
}  // namespace kestrune
