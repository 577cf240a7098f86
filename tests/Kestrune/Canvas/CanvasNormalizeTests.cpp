/*
 * Runs normalizeArrangement() on canvases in many states and compares what remains. A pass seats
 * windows without a lane, prunes lanes, stacks and the tables keyed by them, reorders the windows
 * and keeps focus on the same window. Most of this applies with lanes on; with lanes off the lane
 * and stack maps are left as they are. The last test compares normalizeArrangementFor(), which may
 * reuse an earlier result, with a plain pass after the same edit.
 */
#include "CanvasFixture.hpp"

namespace kestrune::testing {
namespace {

using V = std::vector<std::uint32_t>;
using CanvasNormalize = CanvasFixture;

TEST_F(CanvasNormalize, LanesOffOnlyPrunesRecoverySeatsAndGathersGroups) {
    add(1);
    add(2);
    add(3, {.fullscreen = true});
    add(4, {.minimized = true});
    add(5);
    canvas->recoverySeatedWindows = {1, 3, 4, 99};
    canvas->pendingRehome = {1};
    canvas->laneOf[1] = LaneID("gone");
    canvas->stackOf[2] = StackID("lonely");
    group("g", {1, 5});
    focus(5);
    canvas->normalizeArrangement();
    // Window 3 is full screen and still holds a place, so its seat stays; the minimized 4 and the
    // unknown 99 lose theirs.
    EXPECT_EQ(canvas->recoverySeatedWindows, (std::set<std::uint32_t>{1, 3}));
    // Gathering the group turns the arranged windows 1 2 3 5 into 1 5 2 3, which refill the slots
    // they had among them. Window 4 does not take part and stays fourth.
    EXPECT_EQ(order(), (V{1, 5, 2, 4, 3}));  // the minimized window keeps its slot
    EXPECT_EQ(focusedID(), 5u);
    // Lane and stack cleanup does not run with lanes off, so the rehome request, the unlisted lane
    // and the stack of one all remain.
    EXPECT_EQ(canvas->pendingRehome, (std::set<std::uint32_t>{1}));
    EXPECT_EQ(canvas->laneOf.size(), 1u);
    EXPECT_EQ(canvas->stackOf.size(), 1u);
}

TEST_F(CanvasNormalize, LanesJustSwitchedOnSeatEveryTiledOrSuspendedWindowInTheDefaultLane) {
    add(1);
    add(2, {.hidden = true});
    add(3, {.fullscreen = true});
    add(4, {.floating = true});
    add(5, {.minimized = true});
    canvas->lanesEnabled = true;
    canvas->normalizeArrangement();
    EXPECT_EQ(canvas->laneOrder, (std::vector<LaneID>{LaneID::defaultLane()}));
    // The floating 4 and the minimized 5 get no lane; the hidden 2 and the full-screen 3 do, since
    // they keep their places.
    EXPECT_EQ(canvas->laneOf, (std::map<std::uint32_t, LaneID>{{1, LaneID::defaultLane()},
                                                               {2, LaneID::defaultLane()},
                                                               {3, LaneID::defaultLane()}}));
}

TEST_F(CanvasNormalize, AnAlreadyNormalCanvasIsLeftAsItIs) {
    addAll({1, 2, 3, 4, 5, 6});
    add(7, {.floating = true});
    lanes({{"A", {1, 2, 3}}, {"B", {4, 5, 6}}});
    stack("s", {2, 3});
    group("g", {5, 6});
    // Equal to both members' 600. Together with recordFocusSelection() below, which fills in the
    // lane and stack memory, it makes the canvas consistent before the pass.
    canvas->stackWidth[StackID("s")] = 600;
    focus(5);
    canvas->recordFocusSelection();
    const std::string before = picture(*canvas);
    const auto laneOf = canvas->laneOf;
    const auto stackSelected = canvas->stackSelected;
    canvas->normalizeArrangement();
    EXPECT_EQ(picture(*canvas), before);
    EXPECT_EQ(order(), (V{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(canvas->laneOf, laneOf);
    EXPECT_EQ(canvas->stackSelected, stackSelected);
    EXPECT_EQ(canvas->focusedIndex, 4);
}

TEST_F(CanvasNormalize, OrdersWindowsLaneByLaneWithStacksTogetherAndFocusFollows) {
    addAll({1, 2, 3, 4, 5});
    add(9, {.floating = true});
    addAll({6});
    // Sets the lane order alone; the assignment below then interleaves the windows of both lanes.
    lanes({{"A", {}}, {"B", {}}});
    canvas->laneOf = {{1, LaneID("B")}, {2, LaneID("A")}, {3, LaneID("B")}, {4, LaneID("A")},
                      {5, LaneID("B")}, {6, LaneID("A")}};
    stack("s", {1, 5});
    focus(3);
    canvas->normalizeArrangement();
    // Lane A gives 2 4 6 and lane B gives 1 5 3, because stack s pulls 5 up beside 1. Those six
    // fill the arranged slots in turn, and 9 keeps the sixth slot.
    EXPECT_EQ(order(), (V{2, 4, 6, 1, 5, 9, 3}));  // the floating window keeps its slot
    EXPECT_EQ(picture(*canvas), "A:[2 4 6] B:[1+5 3] | f:3");
    // The list position of 3 is 6, but the floating 9 is not counted among tiled windows, so the
    // index is 5.
    EXPECT_EQ(canvas->focusedIndex, 5);
    EXPECT_EQ(canvas->laneSelected.at(LaneID("B")), 3u);
}

TEST_F(CanvasNormalize, EmptyLanesAndEverythingKeyedByThemGo) {
    add(1);
    add(2, {.hidden = true});
    add(3, {.minimized = true});
    add(4, {.floating = true});
    // H survives because its hidden window keeps a place. M has just a minimized and a floating
    // window, and E has none, so both go.
    lanes({{"A", {1}}, {"H", {2}}, {"M", {3, 4}}, {"E", {}}});
    // Every table gets an entry under every lane, so a table that pruning skips would show up with
    // extra keys.
    for (const char* name : {"A", "H", "M", "E"}) {
        const LaneID lane(name);
        canvas->laneScroll[lane] = 10;
        canvas->laneCentering[lane] = CenteringMode::edgePacked;
        canvas->laneHeld[lane] = {1};
        canvas->laneNames[lane] = name;
        canvas->laneNameSources[lane] = LaneNameSource::user;
        canvas->laneHeight[lane] = 0.5;
        canvas->laneSavedHeight[lane] = 0.5;
        canvas->soloLatch[lane] = {};
    }
    canvas->laneSelected = {{LaneID("A"), 2}, {LaneID("H"), 2}, {LaneID("M"), 3}};
    canvas->normalizeArrangement();
    const std::vector<LaneID> kept{LaneID("A"), LaneID("H")};
    EXPECT_EQ(canvas->laneOrder, kept);
    // Generic because the tables hold different value types.
    const auto keys = [](const auto& map) {
        std::vector<LaneID> out;
        for (const auto& entry : map) out.push_back(entry.first);
        return out;
    };
    EXPECT_EQ(keys(canvas->laneScroll), kept);
    EXPECT_EQ(keys(canvas->laneCentering), kept);
    EXPECT_EQ(keys(canvas->laneHeld), kept);
    EXPECT_EQ(keys(canvas->laneNames), kept);
    EXPECT_EQ(keys(canvas->laneNameSources), kept);
    EXPECT_EQ(keys(canvas->laneHeight), kept);
    EXPECT_EQ(keys(canvas->laneSavedHeight), kept);
    EXPECT_EQ(keys(canvas->soloLatch), kept);
    // Only the selection that lies in its own lane stays.
    EXPECT_EQ(canvas->laneSelected, (std::map<LaneID, std::uint32_t>{{LaneID("H"), 2}}));
    // Windows 3 and 4 lose their entries too, as neither holds a place in a lane.
    EXPECT_EQ(canvas->laneOf, (std::map<std::uint32_t, LaneID>{{1, LaneID("A")}, {2, LaneID("H")}}));
}

TEST_F(CanvasNormalize, PendingRehomeMovesToTheFirstOccupiedLaneAndLeavesItsStack) {
    add(1, {.hidden = true});
    addAll({2, 3, 4, 5});
    lanes({{"H", {1}}, {"A", {2}}, {"B", {3, 4, 5}}});
    stack("s", {3, 4, 5});
    canvas->stackFraction = {{3, 0.3}, {4, 0.3}, {5, 0.4}};
    canvas->stackSavedFraction = {{5, std::nullopt}};
    // 77 belongs to no window and must simply disappear from the set.
    canvas->pendingRehome = {5, 77};
    canvas->normalizeArrangement();
    // H comes first in the order, but its one window is hidden. Occupied means holding a tiled
    // window, so 5 goes to A.
    EXPECT_EQ(canvas->laneOf.at(5), LaneID("A"));
    EXPECT_FALSE(canvas->stackOf.contains(5));
    EXPECT_FALSE(canvas->stackFraction.contains(5));
    // The entry held an empty optional; it is the key that has to go, whatever the value.
    EXPECT_FALSE(canvas->stackSavedFraction.contains(5));
    EXPECT_TRUE(canvas->pendingRehome.empty());
    // Two members are left, so the stack survives the departure of 5.
    EXPECT_EQ(picture(*canvas), "H:[] A:[2 5] B:[3+4] | f:2");
}

TEST_F(CanvasNormalize, PendingRehomeIsEmptiedEvenWithNoOccupiedLane) {
    add(1, {.hidden = true});
    lanes({{"H", {1}}});
    canvas->pendingRehome = {1};
    canvas->normalizeArrangement();
    EXPECT_EQ(canvas->laneOf.at(1), LaneID("H"));
    // There is nowhere to move window 1, so the request is dropped and not kept for a later pass.
    EXPECT_TRUE(canvas->pendingRehome.empty());
}

TEST_F(CanvasNormalize, ArrivalsJoinTheirGroupsLaneBeforeTheActiveLane) {
    addAll({1, 2, 3, 4});
    // Windows 2 and 4 get no lane here, which makes them arrivals. Their group mate 3 is in B, and
    // that outweighs the active lane A.
    lanes({{"A", {1}}, {"B", {3}}});
    group("g", {2, 3, 4});
    focus(1);
    canvas->normalizeArrangement();
    EXPECT_EQ(canvas->laneOf.at(2), LaneID("B"));
    EXPECT_EQ(canvas->laneOf.at(4), LaneID("B"));
    EXPECT_EQ(picture(*canvas), "A:[1] B:[2 3 4] | f:1");
}

TEST_F(CanvasNormalize, StacksKeepOneLaneAndAtLeastTwoMembers) {
    addAll({1, 2, 3, 4, 5});
    lanes({{"A", {1, 3, 4}}, {"B", {2, 5}}});
    stack("s", {1, 2, 3});  // lanes A, B, A
    stack("t", {4, 5});     // loses 5 to lane B, then is one member short
    canvas->stackWidth = {{StackID("s"), 600}, {StackID("t"), 600}, {StackID("gone"), 1}};
    canvas->stackScroll = {{StackID("s"), 40}, {StackID("gone"), 1}};
    canvas->stackSelected = {{StackID("s"), 2}, {StackID("t"), 4}};
    canvas->stackFraction = {{1, 0.5}, {2, 0.5}, {4, 0.5}};
    canvas->stackManualRevealOwner = StackID("t");
    canvas->normalizeArrangement();
    // Window 2 is in lane B while 1 and 3 are in A, so it leaves s, which still has two members.
    // Without 5, stack t has one member and is dissolved.
    EXPECT_EQ(canvas->stackOf, (StackEdit::StackMap{{1, StackID("s")}, {3, StackID("s")}}));
    EXPECT_EQ(canvas->stackScroll, (std::map<StackID, double>{{StackID("s"), 0}}));
    EXPECT_EQ(canvas->stackWidth, (std::map<StackID, double>{{StackID("s"), 600}}));
    // Stack s remembered window 2, which has left it, and t no longer exists.
    EXPECT_TRUE(canvas->stackSelected.empty());
    // Windows 2 and 4 are no longer stacked, so their shares go; 1 keeps its share unchanged.
    EXPECT_EQ(canvas->stackFraction, (std::map<std::uint32_t, double>{{1, 0.5}}));
    EXPECT_EQ(canvas->stackManualRevealOwner, std::nullopt);
    EXPECT_EQ(picture(*canvas), "A:[1+3 4] B:[2 5] | f:1");
}

TEST_F(CanvasNormalize, StackWidthsAgreeOnTheFirstMemberThatDiffers) {
    struct Row {
        const char* what;
        std::optional<double> recorded;
        std::vector<WindowTraits> members;
        // expectedWidth is the stack's recorded width after the pass; expectedRequested is what
        // each window then asks for, in list order.
        double expectedWidth;
        std::vector<double> expectedRequested;
    };
    // Members are compared by the width their limits allow. In the fourth row, 600 under a maximum
    // of 450 counts as 450 and matches the record, so the request stays at 600. In the third, 601
    // is more than half a point from 600 and is written to both members.
    const Row rows[] = {
        {"no record: the first differing member", std::nullopt, {{.width = 500}, {.width = 700}}, 700, {700, 700}},
        {"within half a point: nothing written", 600, {{.width = 600}, {.width = 600.4}}, 600, {600, 600.4}},
        {"a resized member sets the stack", 600, {{.width = 600}, {.width = 601}}, 601, {601, 601}},
        {"a maximum counts as the width", 450, {{.width = 450}, {.width = 600, .maxMain = 450}}, 450, {450, 600}},
        {"a minimum counts as the width", 800, {{.width = 800}, {.width = 500, .minMain = 800}}, 800, {800, 500}},
        {"the record loses to agreeing members", 300, {{.width = 500}, {.width = 500}}, 500, {500, 500}},
    };
    for (const Row& row : rows) {
        canvas = std::make_shared<Canvas>(SpaceKey{"D", 1});
        std::uint32_t id = 1;
        for (const WindowTraits& traits : row.members) {
            add(id, traits);
            // No lane is assigned; the pass has to seat both members in the default lane for the
            // stack to hold together.
            canvas->stackOf[id] = StackID("s");
            ++id;
        }
        canvas->lanesEnabled = true;
        if (row.recorded) canvas->stackWidth[StackID("s")] = *row.recorded;
        canvas->normalizeArrangement();
        EXPECT_EQ(canvas->stackWidth.at(StackID("s")), row.expectedWidth) << row.what;
        std::vector<double> requested;
        for (const auto& w : canvas->windows) requested.push_back(w->requestedWidth);
        EXPECT_EQ(requested, row.expectedRequested) << row.what;
    }
}

TEST_F(CanvasNormalize, RefocusMovesFocusOntoTheWindowOnlyWhenItIsTiled) {
    addAll({1, 2, 3});
    add(4, {.minimized = true});
    lanes({{"A", {1, 2, 3}}});
    // No id, a minimized window and an unknown id each leave the index at 0.
    canvas->refocus(std::nullopt);
    canvas->refocus(4);
    canvas->refocus(99);
    EXPECT_EQ(canvas->focusedIndex, 0);
    canvas->refocus(3);
    EXPECT_EQ(canvas->focusedIndex, 2);
    // Refocusing also updates the lane's remembered window and not just the index.
    EXPECT_EQ(canvas->laneSelected.at(LaneID("A")), 3u);
}

// Leftovers of every kind: unknown windows, duplicate records, lanes and stacks
// that no longer exist. One pass prunes them and keeps every present window.
TEST_F(CanvasNormalize, PrunesWhatMeansNothing) {
    addAll({1, 2, 3});
    // The pass leaves repeated records in the list, hence the count of four windows below.
    canvas->windows.push_back(window(2));  // the same record twice
    // Lists lane A twice and gives a lane to 40, an id with no window.
    lanes({{"A", {1, 2, 3, 40}}, {"A", {}}});
    canvas->laneOf[41] = LaneID("never");
    // Stack s has one present member, as 50 has no window, and t has just 3, so neither reaches
    // two.
    canvas->stackOf = {{1, StackID("s")}, {50, StackID("s")}, {3, StackID("t")}};
    canvas->stackSelected = {{StackID("s"), 50}};
    canvas->stackSavedFraction = {{50, 0.5}};
    canvas->groupOf = {{60, GroupID("g")}, {2, GroupID("g")}};
    canvas->recoverySeatedWindows = {70};
    canvas->storedActiveLane = LaneID("never");
    canvas->focusedIndex = 1000;
    canvas->normalizeArrangement();
    EXPECT_EQ(canvas->laneOf.size(), 3u);
    EXPECT_TRUE(canvas->stackOf.empty());
    EXPECT_TRUE(canvas->stackSelected.empty());
    EXPECT_TRUE(canvas->stackSavedFraction.empty());
    EXPECT_TRUE(canvas->recoverySeatedWindows.empty());
    // The stored lane is not in the order, and the focused window lies in A, so A takes its place.
    EXPECT_EQ(canvas->storedActiveLane, LaneID("A"));
    EXPECT_EQ(canvas->windows.size(), 4u);
    for (std::uint32_t id : {1u, 2u, 3u}) EXPECT_TRUE(canvas->containsWindow(id));
}

// A pass that may hand on the board its last normalization left normalizes
// again after any edit of what normalization reads: each edit leaves the
// board as a plain normalization of the same edit does.
TEST(CanvasNormalizeReuse, AnyEditSinceTheKeptNormalizationIsNormalizedAgain) {
    struct Row {
        const char* what;
        // A plain function pointer, so the edits capture nothing and do the same to whichever
        // canvas they are given.
        void (*edit)(Canvas&);
    } rows[] = {
        {"nothing", [](Canvas&) {}},
        {"a window moved to a lane that is gone", [](Canvas& c) { c.laneOf[2] = LaneID("gone"); }},
        {"the last window of a lane minimized", [](Canvas& c) { c.windows[3]->minimized = true; }},
        {"a window made floating", [](Canvas& c) { c.windows[0]->setFloating(true); }},
        {"a window out of its lane's run", [](Canvas& c) { std::swap(c.windows[1], c.windows[3]); }},
        {"a window without a lane", [](Canvas& c) { c.laneOf.erase(3); }},
        {"a lane table keyed by a lane that is gone", [](Canvas& c) { c.laneScroll[LaneID("gone")] = 5; }},
        {"a selection in another lane", [](Canvas& c) { c.laneSelected[LaneID("B")] = 1; }},
        {"a rehome asked", [](Canvas& c) { c.pendingRehome = {4}; }},
        {"a recovery seat of a floating window", [](Canvas& c) { c.recoverySeatedWindows = {5}; }},
        {"an active lane that is gone", [](Canvas& c) { c.storedActiveLane = LaneID("gone"); }},
        {"a stack of one", [](Canvas& c) { c.stackOf[1] = StackID("s"); }},
        {"a stack's leftover width", [](Canvas& c) { c.stackWidth[StackID("s")] = 300; }},
    };
    // Creates new window objects on every call. Some edits change a window's own flags, and shared
    // windows would carry such a change to the other canvas.
    const auto build = [] {
        auto canvas = std::make_shared<Canvas>(SpaceKey{"5A1F0C3E-DISPLAY", 42});
        for (std::uint32_t id : {1u, 2u, 3u, 4u}) canvas->windows.push_back(makeWindow(id));
        canvas->windows.push_back(makeWindow(5, {.floating = true}));
        canvas->lanesEnabled = true;
        canvas->laneOrder = {LaneID("A"), LaneID("B"), LaneID("C")};
        // B and C have one window each, so minimizing window 4 empties lane C, and erasing 3's
        // entry leaves lane B without a window.
        canvas->laneOf = {{1, LaneID("A")}, {2, LaneID("A")}, {3, LaneID("B")}, {4, LaneID("C")}};
        // Index 2 is window 3, the one window of lane B.
        canvas->focusedIndex = 2;
        return canvas;
    };
    // Flattens what the edits can disturb into text. Window ids are listed besides the picture,
    // since floating and minimized windows may not show up in columns. Scroll entries appear by
    // lane name, and stacks, rehomes and seats as counts.
    const auto state = [](const Canvas& c) {
        std::string text = picture(c);
        for (const auto& w : c.windows) text += " " + std::to_string(w->windowID);
        for (const auto& [id, lane] : c.laneOf) text += " " + std::to_string(id) + ":" + lane.raw;
        for (const auto& [lane, id] : c.laneSelected) text += " sel " + lane.raw + ":" + std::to_string(id);
        for (const auto& [lane, offset] : c.laneScroll) text += " scroll " + lane.raw;
        text += " active " + c.storedActiveLane.raw + " stacks " + std::to_string(c.stackOf.size()) + "/" +
                std::to_string(c.stackWidth.size()) + " rehome " + std::to_string(c.pendingRehome.size()) +
                " seats " + std::to_string(c.recoverySeatedWindows.size());
        return text;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto reused = build();
        reused->normalizeArrangementFor(false);
        const auto plain = build();
        plain->normalizeArrangement();
        // Both canvases must start out equal, or a difference after the edit would prove nothing
        // about reuse; a mismatch here ends the test.
        ASSERT_EQ(state(*reused), state(*plain));
        row.edit(*reused);
        row.edit(*plain);
        // True lets the call keep the earlier result, so it has to notice that the edit has made
        // that result out of date. For the row that edits nothing, either path must give the same
        // board.
        reused->normalizeArrangementFor(true);
        plain->normalizeArrangement();
        EXPECT_EQ(state(*reused), state(*plain));
        // The board it now keeps is handed on again as it is.
        reused->normalizeArrangementFor(true);
        EXPECT_EQ(state(*reused), state(*plain));
    }
}

}  // namespace
}  // namespace kestrune::testing
