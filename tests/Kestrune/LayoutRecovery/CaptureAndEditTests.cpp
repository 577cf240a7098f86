/*
 * Checks how a canvas is captured for layout recovery, how layout edits reach the checkpoint, and
 * how a window's move to another Desktop is confirmed. RecoveryProgram supplies a simulated world
 * and a WindowManager; a case observes first, adds windows, and changes live state inside run().
 * capture() returns a record without storing it, while record() updates the checkpoint. Several
 * cases then alter the checkpoint through a reference, and the next capture sees that because it
 * merges saved records with live windows.
 */
#include "tests/Kestrune/LayoutRecovery/LayoutRecoveryFixture.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {
namespace {

// The recovery scenario with the editor's windows 11 to 14 on Desktop 1.
std::string fourEditorWindows() {
    // Inserts two windows before the entry for window 21 by replacing the start of that entry with
    // the new ones followed by the same start. If the text were absent, find() would return npos
    // and replace() would throw. Element 3 belongs to window 21, so windows 13 and 14 use elements
    // 4 and 5.
    std::string scenario = recoveryScenario;
    const std::string last = R"({ "id": 21, "element": 3,)";
    scenario.replace(scenario.find(last), last.size(),
                     R"({ "id": 13, "element": 4, "title": "c.md", "frame": [40, 60, 700, 600] },
        { "id": 14, "element": 5, "title": "d.md", "frame": [40, 60, 700, 600] },
        { "id": 21, "element": 3,)");
    return scenario;
}

TEST(LayoutRecoveryCapture, ACanvasIsRecordedAsItIsLaidOut) {
    RecoveryProgram program;
    auto live = program.canvas(recoveryA, 1);
    EXPECT_FALSE(program.capture(live, false)) << "nothing is captured before the first observation";
    program.observe();
    auto first = program.add(11, 1, recoveryA, 1, 640);
    auto second = program.add(12, 2, recoveryA, 1);
    program.run([&](WindowManager&) {
        second->setFloating(true);
        // Toggled in the order 12, 11, while the capture below lists 11 before 12: the order of
        // selecting is not what gets recorded.
        live->selection.toggle(12);
        live->selection.toggle(11);
        // Window 11 is tiled and stretched while window 12 floats, so the capture must give a
        // stretched flag to the one and a float frame to the other.
        live->soloStretched.insert(11);
        live->laneOrder = {LaneID::defaultLane()};
        return true;
    });
    const auto captured = program.capture(live, false);
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->desktop, (LayoutRecovery::Desktop{recoveryA, "D1", 0, 1}));
    EXPECT_EQ(RecoveryProgram::ids(*captured), (std::vector<std::uint32_t>{11, 12}));
    EXPECT_EQ(captured->windows[0].width, 640);
    EXPECT_TRUE(captured->windows[0].autoStretched);
    EXPECT_TRUE(captured->windows[0].reference.empty()) << "an edit creates no token";
    EXPECT_EQ(captured->windows[0].bundle, std::optional<std::string>("com.example.editor"));
    EXPECT_FALSE(captured->windows[0].floatFrame);
    EXPECT_EQ(captured->windows[1].floatFrame, (std::optional<Rect>(Rect{800, 60, 700, 600})));
    EXPECT_EQ(captured->selected, (std::vector<std::uint32_t>{11, 12}));
    ASSERT_EQ(captured->board.lanes.size(), 1U);
    EXPECT_EQ(captured->board.lanes[0].heightFraction, std::optional<double>(1.0)) << "no height is full height";
    EXPECT_FALSE(captured->board.lanes[0].stacks) << "lanes off record no stacks";
    EXPECT_EQ(captured->activeLane, std::optional<std::string>("default"));

    // With references every window gets a token and its identity is checked.
    const auto referenced = program.capture(live, true);
    ASSERT_TRUE(referenced);
    EXPECT_FALSE(referenced->windows[0].reference.empty());

    // A canvas of a Desktop the observation does not know is not captured.
    EXPECT_FALSE(program.capture(program.canvas(recoveryA, 99), false));
}

TEST(LayoutRecoveryCapture, StacksOfTwoOrMoreAreRecordedWithLanesOn) {
    RecoveryProgram program;
    program.observe();
    auto live = program.canvas(recoveryA, 1);
    program.add(11, 1, recoveryA, 1);
    program.add(12, 2, recoveryA, 1);
    program.add(13, 3, recoveryA, 1);
    const auto lane = LaneID::defaultLane();
    program.run([&](WindowManager&) {
        live->lanesEnabled = true;
        live->laneOrder = {lane};
        for (WindowNumber id : {11, 12, 13}) live->laneOf[id] = lane;
        // Windows 11 and 12 share a stack and window 13 is alone in its own. Only window 11 has a
        // height fraction, so window 12 must be recorded with none, in the same position as its
        // id.
        live->stackOf[11] = StackID("s1");
        live->stackOf[12] = StackID("s1");
        live->stackOf[13] = StackID("solo");
        live->stackFraction[11] = 0.4;
        live->stackScroll[StackID("s1")] = 12;
        live->laneHeight[lane] = 0.5;
        return true;
    });
    const auto stacks = program.run([&](WindowManager& wm) { return wm.recoveryStacks(*live, lane); });
    ASSERT_TRUE(stacks);
    ASSERT_EQ(stacks->size(), 1U) << "a stack of one window is never recorded";
    EXPECT_EQ((*stacks)[0].id, "s1");
    EXPECT_EQ((*stacks)[0].windowIDs, (std::vector<std::uint32_t>{11, 12}));
    EXPECT_EQ((*stacks)[0].fractions, (std::vector<std::optional<double>>{0.4, std::nullopt}));
    EXPECT_EQ((*stacks)[0].scrollOffset, 12);
    const auto record = program.run([&](WindowManager& wm) { return wm.recoveryLane(lane, *live); });
    EXPECT_EQ(record.heightFraction, std::optional<double>(0.5));
    // An empty list of windows, or one naming only a window the canvas does not hold, yields no
    // stack record.
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.recoveryStack({}, *live); }));
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.recoveryStack({99}, *live); }));
}

TEST(LayoutRecoveryCapture, AStackIsRecordedInItsOwnLaneOnly) {
    RecoveryProgram program;
    program.observe();
    auto live = program.canvas(recoveryA, 1);
    // Element numbers follow from the ids: window 11 uses element 1, window 14 uses element 4.
    for (WindowNumber id : {11, 12, 13, 14}) program.add(id, id - 10, recoveryA, 1);
    const LaneID first("A");
    const LaneID second("B");
    program.run([&](WindowManager&) {
        live->lanesEnabled = true;
        live->laneOrder = {first, second};
        live->laneOf = {{11, first}, {12, first}, {13, second}, {14, second}};
        live->stackOf[13] = StackID("s2");
        live->stackOf[14] = StackID("s2");
        return true;
    });
    // A lane without stacks answers with no value, not with an empty list, even though another
    // lane on the same canvas has a stack.
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.recoveryStacks(*live, first); }));
    const auto stacks = program.run([&](WindowManager& wm) { return wm.recoveryStacks(*live, second); });
    ASSERT_TRUE(stacks);
    ASSERT_EQ(stacks->size(), 1U);
    EXPECT_EQ((*stacks)[0].windowIDs, (std::vector<std::uint32_t>{13, 14}));
}

// A window that cannot be identified drops out of the capture, but the capture itself still
// succeeds, if need be with an empty window list.
TEST(LayoutRecoveryCapture, WindowsWhoseIdentityCannotBeTakenAreLeftOut) {
    struct Case {
        const char* what;
        std::function<void(RecoveryProgram&)> arrange;
        bool references;
    };
    // The short stamp already counts in a capture without references. The other two rows ask for
    // references, since a token is made and the element's identity checked only then. In the
    // second row window 12 is added with element 1, which belongs to window 11, so window 12 is
    // left out and window 11 stays.
    const std::vector<Case> cases{
        {"short process stamp",
         [](RecoveryProgram& p) { p.addFault(axFault("process.processStamp", {{"target", "501"}}, "short")); }, false},
        {"an element naming another window", [](RecoveryProgram& p) { p.add(12, 1, recoveryA, 1); }, true},
        {"no token function", [](RecoveryProgram& p) { p.addFault(axFault("ax.remoteTokenCreate", {}, "missing")); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecoveryProgram program;
        program.observe();
        auto live = program.canvas(recoveryA, 1);
        program.add(11, 1, recoveryA, 1);
        // Faults are arranged after window 11 has been added, so that adding it is not affected
        // and only the capture meets them.
        c.arrange(program);
        const auto captured = program.capture(live, c.references);
        ASSERT_TRUE(captured);
        const auto ids = RecoveryProgram::ids(*captured);
        if (std::string(c.what) == "an element naming another window")
            EXPECT_EQ(ids, std::vector<std::uint32_t>{11});
        else
            EXPECT_TRUE(ids.empty());
    }
}

TEST(LayoutRecoveryCapture, SavedRecordsAreKeptOnlyForTheSameProcess) {
    RecoveryProgram program;
    program.observe();
    auto live = program.canvas(recoveryA, 1);
    program.add(11, 1, recoveryA, 1);
    program.add(12, 2, recoveryA, 1);
    program.record(live);
    // A reference into the checkpoint, not a copy: the changes made through it below are what the
    // next capture compares with.
    auto& saved = program.checkpoint().canvases.at(recoveryKeyA1);
    ASSERT_EQ(RecoveryProgram::ids(saved), (std::vector<std::uint32_t>{11, 12}));
    const auto tokenOf11 = saved.windows[0].reference;
    ASSERT_FALSE(tokenOf11.empty());
    saved.windows[1].process.seconds += 1;  // recorded from an earlier process
    // Copies the record of window 11, so it differs only in its id, 77, which no window has.
    LayoutRecovery::Window gone = saved.windows[0];
    gone.id = 77;
    saved.windows.push_back(gone);

    // Without references the saved record of 77 is kept, since the window server is not asked
    // about it; the capture with references below does ask.
    const auto edit = program.capture(live, false);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->windows[0].reference, tokenOf11) << "same pid and stamp: the record's reference is reused";
    EXPECT_TRUE(edit->windows[1].reference.empty()) << "another stamp: a fresh record";
    EXPECT_EQ(RecoveryProgram::ids(*edit), (std::vector<std::uint32_t>{11, 12, 77}))
        << "a saved window not seen live stays at the end";
    const auto update = program.capture(live, true);
    ASSERT_TRUE(update);
    EXPECT_EQ(RecoveryProgram::ids(*update), (std::vector<std::uint32_t>{11, 12}))
        << "with references it goes once the window server does not know it";
    EXPECT_FALSE(update->windows[1].reference.empty());

    // A window an edit moves to a Desktop with no record of it brings its own record along.
    auto other = program.canvas(recoveryA, 4);
    // Moves the window between the two canvases directly, as an edit would. The other canvas has
    // no saved record, so the token found there can only have come from the record under the old
    // Desktop.
    program.run([&](WindowManager&) {
        other->windows.push_back(live->windows.front());
        live->windows.erase(live->windows.begin());
        return true;
    });
    const auto moved = program.capture(other, false);
    ASSERT_TRUE(moved);
    ASSERT_EQ(RecoveryProgram::ids(*moved), std::vector<std::uint32_t>{11});
    EXPECT_EQ(moved->windows[0].reference, tokenOf11);
}

// Records and live windows in any order: each window is paired with its own
// record (its reference, and in the update its recorded width), and the
// records of windows not live follow in the order they were saved.
TEST(LayoutRecoveryCapture, EachWindowFindsItsOwnRecordInAnyOrder) {
    struct Case {
        const char* name;
        std::vector<WindowNumber> live;
        std::vector<std::uint32_t> saved;
    };
    // Ids 11 to 14 are live; 77 and 78 exist only as saved records and stand at different places
    // in the saved order.
    const std::vector<Case> cases{
        {"both in id order", {11, 12, 13, 14}, {11, 12, 13, 14, 77, 78}},
        {"records reversed", {11, 12, 13, 14}, {78, 14, 77, 13, 12, 11}},
        {"windows reversed", {14, 13, 12, 11}, {11, 77, 12, 13, 14, 78}},
        {"both shuffled", {13, 11, 14, 12}, {12, 77, 14, 11, 78, 13}},
    };
    const std::string scenario = fourEditorWindows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecoveryProgram program({}, scenario);
        program.observe();
        auto live = program.canvas(recoveryA, 1);
        for (const auto& [id, element] : {std::pair{11U, 1U}, std::pair{12U, 2U}, std::pair{13U, 4U}, std::pair{14U, 5U}})
            program.add(id, element, recoveryA, 1);
        program.record(live);
        auto& saved = program.checkpoint().canvases.at(recoveryKeyA1);
        ASSERT_EQ(saved.windows.size(), 4U);
        // Holds copies, because saved.windows is cleared and refilled from them further down.
        std::map<std::uint32_t, LayoutRecovery::Window> byID;
        for (const auto& window : saved.windows) byID.emplace(window.id, window);
        for (std::uint32_t gone : {77U, 78U}) {
            LayoutRecovery::Window record = byID.at(11);
            record.id = gone;
            // Gives each record of a missing window a reference of its own, so that a mix-up with
            // window 11, from which it is copied, would show.
            record.reference = {0xee, static_cast<std::uint8_t>(gone)};
            byID.emplace(gone, record);
        }
        saved.windows.clear();
        for (std::uint32_t id : c.saved) {
            LayoutRecovery::Window record = byID.at(id);
            // The width encodes the id, so a record paired with the wrong window is noticed:
            // window 13 must come back with 1013.
            record.width = 1000 + id;
            saved.windows.push_back(record);
        }
        program.run([&](WindowManager&) {
            // Rebuilds the canvas's window list in the order of the row; the windows themselves
            // stay the same objects.
            std::vector<std::shared_ptr<ManagedWindow>> ordered;
            for (WindowNumber id : c.live)
                for (const auto& window : live->windows)
                    if (window->windowID == id) ordered.push_back(window);
            live->windows = ordered;
            return true;
        });

        const auto edit = program.capture(live, false);
        ASSERT_TRUE(edit);
        // Live windows come first in live order, then the saved ids above 70 in saved order. With
        // the records reversed, saved as 78, 14, 77, 13, 12, 11, this gives 11, 12, 13, 14, 78,
        // 77.
        std::vector<std::uint32_t> expected(c.live.begin(), c.live.end());
        for (std::uint32_t id : c.saved)
            if (id > 70) expected.push_back(id);
        EXPECT_EQ(RecoveryProgram::ids(*edit), expected) << "records of windows not live stay, in saved order";
        for (const auto& window : edit->windows) EXPECT_EQ(window.reference, byID.at(window.id).reference) << window.id;

        // Unlike the capture above, this writes to the checkpoint, replacing the shuffled records
        // with the merged result.
        program.record(live);
        const auto& updated = program.checkpoint().canvases.at(recoveryKeyA1);
        EXPECT_EQ(RecoveryProgram::ids(updated), std::vector<std::uint32_t>(c.live.begin(), c.live.end()))
            << "with references the windows the server does not know go";
        for (const auto& window : updated.windows) {
            EXPECT_EQ(window.reference, byID.at(window.id).reference) << window.id;
            EXPECT_EQ(window.width, 1000 + window.id) << "the same process keeps its recorded width";
        }
    }
}

TEST(LayoutRecoveryCapture, ASnapshotFilledIntoAKeptBlockHoldsOnlyItsOwnRecords) {
    const std::string scenario = fourEditorWindows();
    RecoveryProgram program({}, scenario);
    program.observe();
    auto live = program.canvas(recoveryA, 1);
    for (const auto& [id, element] : {std::pair{11U, 1U}, std::pair{12U, 2U}, std::pair{13U, 4U}, std::pair{14U, 5U}})
        program.add(id, element, recoveryA, 1);
    // Looks a window up in the live list and dereferences the result unchecked, so it may only be
    // asked for ids that are still in that list.
    const auto window = [&](WindowNumber id) {
        return *std::find_if(live->windows.begin(), live->windows.end(),
                             [&](const auto& each) { return each->windowID == id; });
    };
    // Window 11 floats, stretched, while the blocks are filled: its records
    // there carry a float frame.
    program.run([&](WindowManager&) {
        window(11)->setFloating(true);
        live->soloStretched.insert(11);
        return true;
    });
    // Blocks of four records each are left behind: the second update's
    // replaced records and the edit's snapshots.
    program.record(live);
    program.record(live);
    // Begins and ends an edit with no change in between, which takes snapshots and lets them go
    // again.
    const auto edit = [&] {
        program.run([&](WindowManager& wm) {
            wm.endLayoutEdit(wm.beginLayoutEdit());
            return true;
        });
    };
    edit();

    // A smaller desktop now: window 11 live, tiled and not stretched, window
    // 12 recorded but not live.
    program.run([&](WindowManager&) {
        window(11)->setFloating(false);
        live->soloStretched.erase(11);
        // Removes the other windows from the canvas only. They are still open in the simulated
        // world, which matters for the last check.
        std::erase_if(live->windows, [](const auto& window) { return window->windowID != 11; });
        return true;
    });
    auto& saved = program.checkpoint().canvases.at(recoveryKeyA1);
    std::erase_if(saved.windows, [](const LayoutRecovery::Window& window) { return window.id > 12; });
    // Copies, since the edits in the loop below may write to the checkpoint that saved refers to.
    const LayoutRecovery::Window eleven = saved.windows.at(0);
    const LayoutRecovery::Window twelve = saved.windows.at(1);
    ASSERT_EQ(eleven.id, 11U);
    ASSERT_EQ(twelve.id, 12U);
    // Two rounds with an edit between them, so the second snapshot is filled after further blocks
    // have been used and released.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const auto snapshot = program.capture(live, false);
        ASSERT_TRUE(snapshot);
        ASSERT_EQ(RecoveryProgram::ids(*snapshot), (std::vector<std::uint32_t>{11, 12}));
        EXPECT_EQ(snapshot->windows[0].width, 700);
        EXPECT_FALSE(snapshot->windows[0].floating);
        EXPECT_FALSE(snapshot->windows[0].floatFrame) << "nothing left of the block's floating record";
        EXPECT_FALSE(snapshot->windows[0].autoStretched);
        EXPECT_EQ(snapshot->windows[0].reference, eleven.reference) << "a kept window keeps its record's reference";
        EXPECT_EQ(snapshot->windows[1], twelve) << "a record not live follows as saved";
        edit();
    }
    // The update fills a kept block too and records what is there now.
    program.record(live);
    // Window 12 is not live on the canvas but its record stays, because the window server still
    // knows the window. That sets it apart from ids like 77, which go in such an update.
    EXPECT_EQ(RecoveryProgram::ids(program.checkpoint().canvases.at(recoveryKeyA1)),
              (std::vector<std::uint32_t>{11, 12}));
}

// An edit is a pair of calls: beginLayoutEdit returns the state before the change, and
// endLayoutEdit takes it back and compares it with the canvas. The checkpoint in memory follows at
// once; storage follows only when a recovery pass runs.
TEST(LayoutRecoveryEdits, AnEditIsCarriedIntoTheCheckpointAndWrittenByTheNextPass) {
    RecoveryProgram program;
    program.observe();
    auto live = program.canvas(recoveryA, 1);
    program.add(11, 1, recoveryA, 1);
    program.add(12, 2, recoveryA, 1);
    EXPECT_TRUE(program.run([&](WindowManager& wm) { return wm.beginLayoutEdit(); }).empty())
        << "an empty checkpoint records no edit";
    // Ending an edit that began with nothing must not create a checkpoint entry.
    program.run([&](WindowManager& wm) {
        wm.endLayoutEdit({});
        return true;
    });
    EXPECT_TRUE(program.checkpoint().canvases.empty());

    program.record(live);
    const auto generation = program.checkpoint().generation;
    const auto before = program.run([&](WindowManager& wm) { return wm.beginLayoutEdit(); });
    ASSERT_EQ(before.size(), 1U);
    program.run([&](WindowManager& wm) {
        // The change has to happen between the two calls: before was taken with the old offset,
        // and ending the edit records the new one.
        live->setScrollOffset(240);
        wm.endLayoutEdit(before);
        return true;
    });
    EXPECT_EQ(program.checkpoint().canvases.at(recoveryKeyA1).scrollOffset, 240);
    // One edit raises the generation by exactly one.
    EXPECT_EQ(program.checkpoint().generation, generation + 1);
    const auto stored = program.stored();
    // Three outcomes are accepted: nothing stored, no entry for this canvas, or an entry with
    // another offset. Only a stored 240 would mean the edit had been written too early.
    EXPECT_TRUE(!stored || !stored->canvases.contains(recoveryKeyA1) ||
                stored->canvases.at(recoveryKeyA1).scrollOffset != 240)
        << "an edit is not persisted when it happens";
    program.run([&](WindowManager& wm) {
        wm.startup.started = true;
        wm.runRecoveryPass();
        return true;
    });
    ASSERT_TRUE(program.stored());
    EXPECT_EQ(program.stored()->canvases.at(recoveryKeyA1).scrollOffset, 240);

    // While recovery applies a layout nothing is recorded; a closed canvas is skipped.
    const auto again = program.run([&](WindowManager& wm) { return wm.beginLayoutEdit(); });
    program.run([&](WindowManager& wm) {
        wm.recovery.applyingRecovery = true;
        EXPECT_TRUE(wm.beginLayoutEdit().empty());
        live->setScrollOffset(480);
        wm.endLayoutEdit(again);
        wm.recovery.applyingRecovery = false;
        // Erased before the second call, and after the flag is cleared, so this time it is the
        // missing canvas that keeps the offset of 480 out of the checkpoint.
        wm.model.canvases.erase(live->key);
        wm.endLayoutEdit(again);
        return true;
    });
    // Still the offset of the first edit: neither attempt to record 480 got through.
    EXPECT_EQ(program.checkpoint().canvases.at(recoveryKeyA1).scrollOffset, 240);
}

// A noted move is a pending entry that ends in one of three ways: the window arrives at the target
// Desktop and its record moves there, the wait runs out, or the window disappears. Entries are
// settled when confirmRecoveryUserMoves is called.
TEST(LayoutRecoveryMoves, AUserMoveIsConfirmedOnceTheWindowArrivesAndDroppedOtherwise) {
    RecoveryProgram program;
    program.observe();
    auto live = program.canvas(recoveryA, 1);
    program.add(11, 1, recoveryA, 1);
    program.add(12, 2, recoveryA, 1);
    program.record(live);
    auto generation = program.checkpoint().generation;
    program.run([&](WindowManager& wm) {
        wm.noteRecoveryMove(11, 4);
        wm.noteRecoveryMove(12, 4);
        wm.noteRecoveryMove(12, 999);  // no such Desktop: not noted
        return true;
    });
    // Two of the three notes count. The one for Desktop 999 neither raises the generation nor
    // replaces the pending target of window 12, which is still 4.
    EXPECT_EQ(program.checkpoint().generation, generation + 2);
    EXPECT_EQ(program.manager->recovery.recoveryUserMoves.at(12).desktop.id, 4U);

    // Only window 11 really moves in the simulated world, so one call to confirm has to settle one
    // entry and leave the other.
    program.world.moveWindowToManagedSpace(11, 4);
    program.run([&](WindowManager& wm) {
        wm.confirmRecoveryUserMoves();
        return true;
    });
    EXPECT_TRUE(program.checkpoint().canvases.at(recoveryKeyA4).windows.size() == 1);
    EXPECT_EQ(program.checkpoint().canvases.at(recoveryKeyA4).windows[0].id, 11U);
    EXPECT_FALSE(program.manager->recovery.recoveryUserMoves.contains(11));
    EXPECT_TRUE(program.manager->recovery.recoveryUserMoves.contains(12)) << "still waiting";

    // Moves the simulated clock just past the limit of 10 seconds; window 12 never arrived.
    program.world.advance(10.5);
    program.run([&](WindowManager& wm) {
        wm.confirmRecoveryUserMoves();
        return true;
    });
    EXPECT_TRUE(program.manager->recovery.recoveryUserMoves.empty()) << "dropped after 10 s";

    // Noted again so that there is a pending entry to drop. The clock is not advanced this time,
    // so the closed window is the reason it goes.
    program.run([&](WindowManager& wm) {
        wm.noteRecoveryMove(12, 4);
        return true;
    });
    program.world.closeWindow(501, 12);
    program.run([&](WindowManager& wm) {
        wm.confirmRecoveryUserMoves();
        return true;
    });
    EXPECT_TRUE(program.manager->recovery.recoveryUserMoves.empty()) << "dropped when the window is gone";
}

}  // namespace
}  // namespace kestrune
