/*
 * Decides whether a window that comes back may take its old place in a group. Most tests put a
 * departure record and a group map into the manager and call `restoreGroupMembership` directly, so
 * that one condition can be varied at a time. The evidence is either the removal record of this
 * session or, where there is none, the remembered record in state memory. The later tests go
 * through a real close and reopen, and through windows leaving a canvas, where the note to the
 * user is limited in time.
 */
#include "tests/Kestrune/WindowMemory/WindowMemoryFixture.hpp"

namespace kestrune {
namespace {

// Desktop 2 on display B, a real canvas key that differs from the one the window returns to.
const SpaceKey keyB{displayB, 2};
const GroupID g("g");

// Window 42 of the editor returns to display A's canvas, 700 points wide.
std::optional<GroupID> returning(RecordingProgram& program, const RemovedWindowState& state,
                                 const WindowGroups::GroupMap& groupOf, double width = 700) {
    // The group map and the removal record must be in place before the call, which judges the
    // window against both. The window itself is always made 700 wide and is not added to the
    // strip; the width under test is the separate argument.
    return program.run([&](WindowManager& wm) {
        auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA));
        canvas->groupOf = groupOf;
        wm.model.removedState[42] = state;
        const auto window = ManagedWindow::create(*wm.context().host().workspace().application(501),
                                                  AXElement{501, 90, 0}, 42, "Doc", 700);
        return wm.restoreGroupMembership(*window, *canvas, width);
    });
}

// The defaults describe a departure that fits the returning window in canvas, process, application
// and width. A test changes just the part that should cause the refusal.
RemovedWindowState departed(std::optional<SpaceKey> canvas = keyA, Pid pid = 501,
                            std::optional<std::string> bundle = "com.example.editor") {
    RemovedWindowState state;
    state.width = 700;
    state.departure = WindowGroups::Departure{g, pid, std::move(bundle), 700};
    state.canvas = std::move(canvas);
    return state;
}

// Rows that should be refused for one reason mostly fail the later conditions too, which fixes the
// order of the checks. The first `keyB` row is wrong in all five ways, with another canvas, no
// members left, process 777, another bundle and width 800, and must still report the canvas.
TEST(GroupRejoin, AReturningWindowRejoinsOrIsRefusedWithTheFirstReasonThatHolds) {
    const WindowGroups::GroupMap held{{11, g}, {12, g}};
    struct Row {
        RemovedWindowState state;
        WindowGroups::GroupMap groupOf;
        double width;
        const char* reason;  // nullptr: rejoins
    };
    // The departure width is 700. A return at 702 is 2 points off and is accepted, while 702.5 is
    // refused. A departure without a canvas or without a bundle identifier counts as a mismatch,
    // not as a wildcard.
    const Row rows[] = {
        {departed(), held, 700, nullptr},
        {departed(), held, 702, nullptr},
        {departed(keyB, 777, "com.other"), {}, 800, "another canvas"},
        {departed(std::nullopt), held, 700, "another canvas"},
        {departed(keyA, 777, "com.other"), {}, 800, "its group has ended"},
        {departed(keyA, 777, "com.other"), held, 800, "another process"},
        {departed(keyA, 501, "com.other"), held, 800, "another app"},
        {departed(keyA, 501, std::nullopt), held, 700, "another app"},
        {departed(), held, 702.5, "another width"},
    };
    for (const Row& row : rows) {
        // A new program for each row, so that a log line from an earlier row cannot satisfy this
        // one.
        RecordingProgram program;
        const auto group = returning(program, row.state, row.groupOf, row.width);
        if (!row.reason) {
            EXPECT_EQ(group, g) << row.width;
            EXPECT_EQ(program.loggedCount("group: wid=42 rejoined after a false removal"), 1u);
        } else {
            EXPECT_EQ(group, std::nullopt) << row.reason;
            EXPECT_TRUE(program.logged(std::string("group: wid=42 stays ungrouped: ") + row.reason))
                << row.reason << ": " << program.lastLine("group: wid=42");
        }
    }
}

TEST(GroupRejoin, AnotherDepartedMemberHoldsTheGroupAndARefusalDissolvesALoneOne) {
    RecordingProgram program;
    program.run([](WindowManager& wm) {
        // Window 43 is gone as well but its departure names the same group. That alone keeps the
        // group from counting as ended, although the map passed below is empty. `returning`
        // replaces only the record of window 42.
        wm.model.removedState[43] = departed();
        return true;
    });
    EXPECT_EQ(returning(program, departed(), {}), g);

    // Refused while one member is left on the canvas: that member is ungrouped.
    RecordingProgram alone;
    // 760 against 700 is the reason for the refusal. Window 11 would then be a group of one, so
    // its entry is removed too.
    EXPECT_EQ(returning(alone, departed(), {{11, g}}, 760), std::nullopt);
    EXPECT_TRUE(alone.run([](WindowManager& wm) { return wm.model.canvases.at(keyA)->groupOf.empty(); }));
}

TEST(GroupRejoin, WithoutARemovalTheRememberedGroupCountsOnlyOnItsOwnCanvas) {
    RecordingProgram program;
    const auto remembered = [&](std::optional<RemovedWindowState> removed, const char* canvasText) {
        return program.run([&](WindowManager& wm) {
            WindowStateRecord record;
            record.width = 700;
            record.bundleID = "com.example.editor";
            // Stamped with the present wall time, so the age of the record cannot be what decides.
            record.updatedAt = std::chrono::duration<double>(program.world.wallClock().time_since_epoch()).count();
            record.canvas = canvasText;
            record.group = "saved";
            wm.stateMemory().entries[42] = record;
            // The three calls below share one manager, so a removal record from an earlier call
            // must not linger.
            wm.model.removedState.erase(42);
            if (removed) wm.model.removedState[42] = *removed;
            auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA));
            const auto window = ManagedWindow::create(*wm.context().host().workspace().application(501),
                                                      AXElement{501, 90, 0}, 42, "Doc", 700);
            return wm.restoreGroupMembership(*window, *canvas, 700);
        });
    };
    EXPECT_EQ(remembered(std::nullopt, "AAAAAAAA-1111:1"), GroupID("saved"));
    // The same record with only the desktop number changed from 1 to 2, which is enough for the
    // group to be ignored.
    EXPECT_EQ(remembered(std::nullopt, "AAAAAAAA-1111:2"), std::nullopt);
    // Left in no group: memory is not asked.
    EXPECT_EQ(remembered(RemovedWindowState{}, "AAAAAAAA-1111:1"), std::nullopt);
}

// End to end: a window of a group of three closes and comes back with its
// number and width.
TEST(GroupRejoin, AWindowBackAfterAFalseRemovalIsInItsGroupAgain) {
    RecordingProgram program;
    // A third member keeps the group alive while 12 is away: 11 and 13 remain, whereas a single
    // member left behind would risk being ungrouped.
    sim::WindowState third;
    third.id = 13;
    third.title = "third.md";
    third.frame = Rect{100, 100, 500, 500};
    ASSERT_EQ(program.world.openWindow(501, third), 13u);
    program.refresh();
    program.run([](WindowManager& wm) {
        wm.model.canvases.at(keyA)->groupOf = {{11, g}, {12, g}, {13, g}};
        return true;
    });
    // The simulated window is copied before it is closed, since closing takes it out of the world
    // and the same number has to be opened again later.
    sim::WindowState copy;
    for (const auto& window : program.world.state().apps.front().windows)
        if (window.id == 12) copy = window;
    // A group member leaves with the width it was last placed at.
    const double placedWidth = program.run([](WindowManager& wm) {
        for (const auto& window : wm.model.canvases.at(keyA)->windows)
            if (window->windowID == 12 && window->lastManagedRect) return window->lastManagedRect->size.width;
        return 0.0;
    });
    // The lambda gives 0 when the window is missing or was not placed, and the test must stop
    // there instead of reopening a window of no width.
    ASSERT_GT(placedWidth, 0);
    ASSERT_TRUE(program.world.closeWindow(501, 12));
    program.refresh();
    ASSERT_EQ(program.strip(displayA).size(), 2u);
    copy.element = 0;
    ASSERT_TRUE(program.logged("remove wid=12 'todo.md' width=800 "));
    // Reopened at the width it was last placed at, because membership is restored only when that
    // width matches the one at departure to within a small tolerance.
    copy.frame = Rect{800, 60, placedWidth, 600};
    ASSERT_EQ(program.world.openWindow(501, copy), 12u);
    program.refresh();
    EXPECT_EQ(program.strip(displayA).size(), 3u);
    EXPECT_TRUE(program.logged("group: wid=12 rejoined after a false removal")) << program.lastLine("group: ");
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.model.canvases.at(keyA)->groupOf; }),
              (WindowGroups::GroupMap{{11, g}, {12, g}, {13, g}}));
}

TEST(GroupRejoin, WindowsLeavingALiveGroupShowOneNoteEveryTwoSeconds) {
    RecordingProgram program;
    for (const WindowNumber id : {11u, 12u, 13u, 14u}) program.place(id, id, displayA);
    // On the lane with the clock held: a note's dismissal timer would carry
    // a run-until-idle past the two seconds.
    const auto leave = [&](WindowNumber id) {
        program.host->mainQueue().async([&] {
            WindowManager& wm = *program.manager;
            const auto canvas = wm.model.canvases.at(keyA);
            wm.leaveOldCanvas(id, *canvas, *displayInfoForUUID(wm.context().displayModel(), displayA));
        });
        // Runs the queued block now without moving the clock. It must run before this lambda
        // returns, because the block refers to `id`, which lives only that long.
        program.world.advance(0);
    };
    program.run([](WindowManager& wm) {
        wm.model.canvases.at(keyA)->groupOf = {{11, g}, {12, g}, {13, g}};
        return true;
    });
    const char* note = "group: A window moved away and left its group.";
    leave(14);  // in no group
    EXPECT_EQ(program.loggedCount(note), 0u);
    leave(11);
    // Window 12 leaves 1.9 seconds after the first note, inside the two seconds, so the count
    // stays at 1 although it too was in the group.
    program.world.advance(1.9);
    leave(12);
    EXPECT_EQ(program.loggedCount(note), 1u);
    program.run([](WindowManager& wm) {
        // Two members again, so that 13 leaves a live group and not one already worn down to a
        // single window.
        wm.model.canvases.at(keyA)->groupOf = {{13, g}, {99, g}};
        return true;
    });
    program.place(99, 99, displayA);
    // Brings the time since the first note to at least 1.9 + 0.2 = 2.1 seconds, so the next
    // departure may show a note.
    program.world.advance(0.2);
    leave(13);
    EXPECT_EQ(program.loggedCount(note), 2u);
    // Every window that left is off the strip, including 14, which had no group, and 12, whose
    // note was held back.
    EXPECT_EQ(program.strip(displayA), (std::vector<WindowNumber>{99}));
}

}  // namespace
}  // namespace kestrune
