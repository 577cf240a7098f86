/*
 * Checks how a saved canvas is merged into a live one, both at once through restore and for
 * windows that come back later through seat. Each test builds the saved strips, stacks and
 * selection by hand, gives the live canvas a state that differs from them, makes the call and
 * compares window order, strips, scroll and focus. The set recoverySeatedWindows links the two
 * calls: restore fills it, and seat reads it to tell returning windows from those already placed.
 */
#include "tests/Kestrune/LayoutRecovery/LayoutRecoveryFixture.hpp"

#include "KestruneRules/Strip/CenteringMode.hpp"

namespace kestrune {
namespace {

// Only number, pid and width are filled in; process and reference keep their defaults, as these
// tests match windows by number.
LayoutRecovery::Window recorded(std::uint32_t id) {
    LayoutRecovery::Window window;
    window.id = id;
    window.pid = 501;
    window.width = 700;
    return window;
}

// The height, name, centering and stacks stay unset, so a test that sets none of them also covers
// the defaults, such as a height of 1.0.
LaneBoardRecord::Lane strip(const char* id, std::vector<std::uint32_t> windows, double scroll = 0) {
    LaneBoardRecord::Lane lane;
    lane.id = id;
    lane.windowIDs = std::move(windows);
    lane.scrollOffset = scroll;
    return lane;
}

// Display A's Desktop 1 holds live windows; the checkpoint canvas is built by hand.
struct RestoreProgram : RecoveryProgram {
    std::shared_ptr<Canvas> live;
    LayoutRecovery::Canvas saved;
    // The observation has to be taken before the body reads it, because the saved canvas copies
    // its Desktop from there. The element number is set to the window number, so windows added
    // here do not use the scene's elements 1 to 3.
    RestoreProgram(std::vector<WindowNumber> ids) {
        observe();
        live = canvas(recoveryA, 1);
        for (WindowNumber id : ids) add(id, id, recoveryA, 1);
        saved.desktop = manager->recovery.recoveryObservation->desktops.front();
    }
    std::vector<WindowNumber> order() {
        std::vector<WindowNumber> out;
        for (const auto& window : live->windows) out.push_back(window->windowID);
        return out;
    }
    // Windows in notSeated take part in the restore but are left out of recoverySeatedWindows, so
    // a later seat can still treat them as returning.
    void restore(const std::set<WindowNumber>& notSeated = {}) {
        run([&](WindowManager& wm) {
            wm.restoreCanvasFromCheckpoint(saved, *live, notSeated);
            return true;
        });
    }
    // Seats the windows in confirmed that are not yet in recoverySeatedWindows; when there are
    // none, the canvas stays as it is.
    void seat(const std::set<WindowNumber>& confirmed, const std::map<WindowNumber, bool>& visibility = {}) {
        run([&](WindowManager& wm) {
            wm.seatReturningWindows(saved, *live, confirmed, visibility);
            return true;
        });
    }
};

// Live order is 11, 12, 31 and the record holds 12, 11. The recorded windows swap, and 31, unknown
// to the record, stays third. The live strip "old" loses both its windows and goes, while "mine"
// still holds 31 and follows the saved strips with its name, height, centering and group
// untouched.
TEST(LayoutRecoveryRestore, SavedStripsComeBackAndUnknownWindowsKeepTheirsWithTheSavedStripsScroll) {
    RestoreProgram program({11, 12, 31});
    const LaneID mine("mine");
    Canvas& live = *program.live;
    live.lanesEnabled = true;
    live.laneOrder = {LaneID("old"), mine};
    live.laneOf = {{11, LaneID("old")}, {12, LaneID("old")}, {31, mine}};
    live.laneNames[mine] = "Mine";
    live.laneHeight[mine] = 0.4;
    live.laneCentering[mine] = CenteringMode::fillToEdges;
    live.groupOf[31] = GroupID("g");

    auto& saved = program.saved;
    saved.windows = {recorded(12), recorded(11)};
    saved.lanesEnabled = true;
    // The two scrolls differ so that a mix-up shows: the canvas offset of 70 belongs to the active
    // strip "bottom", and "top" must still get its own 40.
    saved.board.lanes = {strip("top", {12}, 40), strip("bottom", {11}, 70)};
    saved.board.lanes[0].centeringMode = "edgePacked";
    saved.board.lanes[1].centeringMode = "sideways";
    saved.board.lanes[1].heightFraction = 0.6;
    saved.activeLane = "bottom";
    saved.scrollOffset = 70;
    // The selected window of the active strip decides the focus. In the restored order 12, 11, 31,
    // window 11 is at index 1, which is the focusedIndex expected below.
    saved.laneSelected = {{"bottom", 11}};
    saved.selected = {12};
    program.restore();

    EXPECT_EQ(program.order(), (std::vector<WindowNumber>{12, 11, 31})) << "31 keeps its place";
    EXPECT_EQ(live.laneOrder, (std::vector<LaneID>{LaneID("top"), LaneID("bottom"), mine}));
    EXPECT_EQ(live.laneOf.at(31), mine);
    EXPECT_EQ(live.laneNames.at(mine), "Mine");
    EXPECT_EQ(live.laneHeight.at(mine), 0.4);
    EXPECT_EQ(live.laneCentering.at(mine), CenteringMode::fillToEdges);
    EXPECT_EQ(live.groupOf.at(31), GroupID("g"));
    EXPECT_EQ(live.laneHeight.at(LaneID("top")), 1.0) << "no saved height";
    EXPECT_EQ(live.laneHeight.at(LaneID("bottom")), 0.6);
    EXPECT_EQ(live.laneCentering.at(LaneID("top")), CenteringMode::edgePacked);
    EXPECT_FALSE(live.laneCentering.contains(LaneID("bottom"))) << "an unknown text gives none";
    EXPECT_EQ(live.laneScroll.at(LaneID("top")), 40) << "the old active strip keeps its own scroll";
    EXPECT_EQ(live.laneScroll.at(LaneID("bottom")), 70);
    EXPECT_EQ(live.storedActiveLane, LaneID("bottom"));
    EXPECT_EQ(live.focusedIndex, 1);
    EXPECT_TRUE(live.selection.contains(12));
    EXPECT_TRUE(live.recoveryMetadataRestored);
    EXPECT_EQ(live.recoverySeatedWindows, (Canvas::WindowSet{11, 12}));
}

// With an automatic source the saved order 13, 12, 11 wins and the pending arrangement is dropped.
// With an authoritative one the pending order 12, 11, 13 wins and stays pending. Live order starts
// as 11, 12, 13, which matches neither, so doing nothing fails both cases.
TEST(LayoutRecoveryRestore, TheOrderSourceDecidesBetweenSavedOrderAndPendingArrangement) {
    struct Case {
        StripPlacement::FirstVisitOrderSource source;
        std::vector<WindowNumber> order;
        bool arrangementKept;
    };
    using Source = StripPlacement::FirstVisitOrderSource;
    for (const Case& c : {Case{Source::automatic, {13, 12, 11}, false}, Case{Source::authoritative, {12, 11, 13}, true}}) {
        RestoreProgram program({11, 12, 13});
        program.saved.windows = {recorded(13), recorded(12), recorded(11)};
        const SpaceKey key{recoveryA, 1};
        // Both entries use the canvas's own key and must be in place before restore, which looks
        // them up to choose the order.
        program.run([&](WindowManager& wm) {
            wm.prewarm.prewarmOrderSources[key] = c.source;
            wm.refreshing.pendingArrangement[key] = {12, 11, 13};
            return true;
        });
        program.restore();
        EXPECT_EQ(program.order(), c.order);
        EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.refreshing.pendingArrangement.contains(key); }),
                  c.arrangementKept);
    }
}

// The checkpoint still records a window closed while it was frozen: the
// restore selects only the windows the strip holds.
TEST(LayoutRecoveryRestore, ASelectedWindowClosedSinceTheCheckpointIsNotSelectedAgain) {
    RestoreProgram program({11, 12});
    program.saved.windows = {recorded(11), recorded(12), recorded(13)};
    // 13 is in the record and in its selection but has no live window. Keeping its number would
    // leave the selection, and possibly its anchor, pointing at a window the canvas cannot find.
    program.saved.selected = {12, 13};
    program.restore();
    EXPECT_EQ(program.live->selection.ids(), (std::vector<std::uint32_t>{12}));
    EXPECT_EQ(program.live->selection.anchorID(), std::optional<std::uint32_t>(12));
}

// A strip made shorter again while the checkpoint was frozen records its
// height and the saved height it had at full height: it comes back at its
// height with no height to return to, and a full-height strip keeps its own.
TEST(LayoutRecoveryRestore, AStripBelowFullHeightComesBackWithoutASavedHeight) {
    {
        RestoreProgram program({11, 12});
        auto& saved = program.saved;
        saved.windows = {recorded(11), recorded(12)};
        saved.lanesEnabled = true;
        saved.board.lanes = {strip("a", {11}), strip("b", {12})};
        saved.board.lanes[0].heightFraction = 0.5;
        saved.board.lanes[1].heightFraction = 1.0;
        // Strip "a" is at 0.5, below full height, so its saved 0.5 is dropped. Strip "b" is at 1.0
        // and keeps 0.4 as the height to go back to.
        saved.laneSavedHeight = {{"a", 0.5}, {"b", 0.4}};
        program.restore();
        EXPECT_EQ(program.live->laneHeight.at(LaneID("a")), 0.5);
        EXPECT_EQ(program.live->laneSavedHeight, (std::map<LaneID, double>{{LaneID("b"), 0.4}}));
    }
    {
        RestoreProgram program({11, 12});
        Canvas& live = *program.live;
        live.lanesEnabled = true;
        live.laneOrder = {LaneID("a")};
        live.laneOf = {{11, LaneID("a")}, {12, LaneID("a")}};
        // The same rule has to hold on the seat path. Window 11 counts as placed already, so only
        // 12 returns, and its strip "c" is created from the record at 0.6 without a saved height.
        live.recoverySeatedWindows = {11};
        auto& saved = program.saved;
        saved.windows = {recorded(11), recorded(12)};
        saved.lanesEnabled = true;
        saved.board.lanes = {strip("a", {11}), strip("c", {12})};
        saved.board.lanes[1].heightFraction = 0.6;
        saved.laneSavedHeight = {{"c", 0.6}};
        program.seat({12});
        EXPECT_EQ(live.laneHeight.at(LaneID("c")), 0.6);
        EXPECT_FALSE(live.laneSavedHeight.contains(LaneID("c")));
    }
}

// Focus starts on 11 at index 0, and the record wants 12, which is minimised. Moving the focus
// would put it on a window that is not showing, so the index stays while the strip "a" is still
// made active.
TEST(LayoutRecoveryRestore, AMinimisedSelectedWindowLeavesFocusButTheActiveStripIsStillSet) {
    RestoreProgram program({11, 12});
    program.live->windows.at(1)->minimized = true;
    program.live->focusedIndex = 0;
    program.saved.windows = {recorded(11), recorded(12)};
    program.saved.lanesEnabled = true;
    program.saved.board.lanes = {strip("a", {11, 12})};
    program.saved.activeLane = "a";
    program.saved.laneSelected = {{"a", 12}};
    program.restore({12});
    EXPECT_EQ(program.live->focusedIndex, 0);
    EXPECT_EQ(program.live->storedActiveLane, LaneID("a"));
    EXPECT_EQ(program.live->recoverySeatedWindows, (Canvas::WindowSet{11})) << "not seated: minimised, and asked";
}

// The record orders 11, 13, 12 over strips a, b, c. Live, strip "b" is gone and 13 stands last in
// "c", so seating it has to change the strip order, the window order and the window's strip
// together.
TEST(LayoutRecoverySeat, NothingNewChangesNothingAndAReturningWindowRecreatesItsStripInPlaceKeepingTheFocus) {
    RestoreProgram program({11, 12, 13});
    Canvas& live = *program.live;
    live.lanesEnabled = true;
    live.laneOrder = {LaneID("a"), LaneID("c")};
    live.laneOf = {{11, LaneID("a")}, {12, LaneID("c")}, {13, LaneID("c")}};
    live.recoverySeatedWindows = {11, 12};
    live.laneScroll[LaneID("a")] = 5;
    auto& saved = program.saved;
    saved.windows = {recorded(11), recorded(13), recorded(12)};
    saved.lanesEnabled = true;
    saved.board.lanes = {strip("a", {11}), strip("b", {13}, 30), strip("c", {12})};
    saved.board.lanes[1].name = "Back";
    // No strip has this offset, so it would show if seating applied the canvas scroll to a strip:
    // "a" has to stay at 5 and "b" has to get its own 30.
    saved.scrollOffset = 99;

    // Both confirmed windows are in recoverySeatedWindows, so there is nobody to seat. 13 is not
    // confirmed and must not be moved yet.
    program.seat({11, 12});
    EXPECT_EQ(live.laneOrder, (std::vector<LaneID>{LaneID("a"), LaneID("c")})) << "all confirmed ones are seated";
    EXPECT_EQ(live.laneScroll.at(LaneID("a")), 5);
    EXPECT_EQ(program.order(), (std::vector<WindowNumber>{11, 12, 13}));

    // Seating 13 moves 12 from index 1 to index 2. An index left as it was would then point at 13,
    // so the focus has to be looked up again by window.
    live.focusedIndex = 1;  // 12, which the user focused since the restore
    program.seat({13});
    ASSERT_TRUE(live.focusedWindow());
    EXPECT_EQ(live.focusedWindow()->windowID, 12u) << "the focus follows its window, not its index";
    EXPECT_EQ(live.laneOrder, (std::vector<LaneID>{LaneID("a"), LaneID("b"), LaneID("c")}));
    EXPECT_EQ(live.laneOf.at(13), LaneID("b"));
    EXPECT_EQ(live.laneNames.at(LaneID("b")), "Back");
    EXPECT_EQ(live.laneScroll.at(LaneID("b")), 30);
    EXPECT_EQ(live.laneHeight.at(LaneID("b")), 1.0);
    EXPECT_EQ(program.order(), (std::vector<WindowNumber>{11, 13, 12}));
    EXPECT_TRUE(live.recoverySeatedWindows.contains(13));
}

// The saved stack "s" holds 11 and 12, but live 12 is in "mine" with 13. Only 11 is returning: it
// joins "s" with the first fraction, 0.3, and 12, already seated, is not pulled out of the stack
// it is in now.
TEST(LayoutRecoverySeat, AReturningStackMemberGoesBackAndOneTheUserMovedStays) {
    RestoreProgram program({11, 12, 13});
    Canvas& live = *program.live;
    live.lanesEnabled = true;
    live.laneOrder = {LaneID("a")};
    live.laneOf = {{11, LaneID("a")}, {12, LaneID("a")}, {13, LaneID("a")}};
    live.stackOf = {{12, StackID("mine")}, {13, StackID("mine")}};
    live.recoverySeatedWindows = {12};
    auto& saved = program.saved;
    saved.windows = {recorded(11), recorded(12), recorded(13)};
    saved.lanesEnabled = true;
    saved.board.lanes = {strip("a", {11, 12, 13})};
    LaneBoardRecord::Stack stack;
    stack.id = "s";
    stack.windowIDs = {11, 12};
    stack.fractions = {0.3, 0.7};
    saved.board.lanes[0].stacks = std::vector<LaneBoardRecord::Stack>{stack};
    program.seat({11});
    EXPECT_EQ(live.stackOf.at(11), StackID("s"));
    EXPECT_EQ(live.stackFraction.at(11), 0.3);
    EXPECT_EQ(live.stackOf.at(12), StackID("mine")) << "the user's stack stays";
}

// Window 13 is neither seated nor confirmed, so whether it counts as a neighbour rests on its
// placement record alone. The saved order is 11, 13, 12 and the live one 11, 12, 13.
TEST(LayoutRecoverySeat, APendingWindowWithATriedPlacementStillCountsInTheMerge) {
    for (const bool tried : {false, true}) {
        RestoreProgram program({11, 12, 13});
        program.live->recoverySeatedWindows = {11};
        program.saved.windows = {recorded(11), recorded(13), recorded(12)};
        program.run([&](WindowManager& wm) {
            wm.sessionLayout().checkpoint.pendingWindows = {13};
            // An entry for 13 marks it as tried; being in pendingWindows alone is not enough to
            // count.
            if (tried) wm.recovery.recoveryPlacements[13] = 1;
            return true;
        });
        program.seat({12});
        // Inactive, 13 is passed over and 12 stays after 11; counted, 12 goes after 13.
        EXPECT_EQ(program.order(), tried ? (std::vector<WindowNumber>{11, 13, 12}) : (std::vector<WindowNumber>{11, 12, 13}));
    }
}

}  // namespace
}  // namespace kestrune
