/*
 * Covers the canvas's basic queries: window classes, focus, the active lane, the scroll offset,
 * selection memory and solo latches. Most of them depend on lanesEnabled, so several tests fill
 * the lane maps first and show that they are ignored until lanes are on. The focused window comes
 * from focusedIndex over the tiled list; it in turn decides the active lane, which decides where
 * the scroll offset is kept.
 */
#include "CanvasFixture.hpp"

namespace kestrune::testing {
namespace {

using CanvasModel = CanvasFixture;

TEST_F(CanvasModel, StartsEmptyWithLanesOffAndTheDefaultLaneActive) {
    EXPECT_EQ(canvas->key, (SpaceKey{"5A1F0C3E-DISPLAY", 42}));
    EXPECT_FALSE(canvas->lanesEnabled);
    EXPECT_EQ(canvas->storedActiveLane, LaneID::defaultLane());
    EXPECT_EQ(canvas->focusedWindow(), nullptr);
    EXPECT_EQ(canvas->activeLane(), LaneID::defaultLane());
    EXPECT_EQ(canvas->scrollOffset(), 0);
    EXPECT_TRUE(canvas->selection.isEmpty());
    EXPECT_FALSE(canvas->storedHeldGroup);
}

TEST_F(CanvasModel, WindowClassesFollowTheFlags) {
    struct Row {
        const char* what;
        WindowTraits traits;
        bool tiled, floating, arranged, suspended;
    };
    // In each row a window is arranged exactly when it is tiled or suspended. Full screen outranks
    // the floating and minimized flags, while a window both hidden and floating falls in none of
    // the four classes.
    const Row rows[] = {
        {"plain", {}, true, false, true, false},
        {"floating", {.floating = true}, false, true, false, false},
        {"minimized", {.minimized = true}, false, false, false, false},
        {"hidden by its app keeps its place", {.hidden = true}, false, false, true, true},
        {"hidden floating", {.floating = true, .hidden = true}, false, false, false, false},
        {"full screen, whatever else", {.floating = true, .minimized = true, .fullscreen = true}, false, false, true,
         true},
    };
    for (const Row& row : rows) {
        // Built without a canvas, because the classes are read from the window's own flags.
        const auto w = makeWindow(1, row.traits);
        EXPECT_EQ(WindowClass::tiled(*w), row.tiled) << row.what;
        EXPECT_EQ(WindowClass::floating(*w), row.floating) << row.what;
        EXPECT_EQ(WindowClass::arranged(*w), row.arranged) << row.what;
        EXPECT_EQ(WindowClass::suspended(*w), row.suspended) << row.what;
    }
}

TEST_F(CanvasModel, ListsAndLookupsSkipOrIncludeClassesAsStated) {
    add(1);
    add(2, {.floating = true});
    add(3, {.minimized = true});
    add(4, {.hidden = true});
    add(5);
    // The hidden window 4 is missing here although it keeps its place in the arrangement;
    // membership, checked below, takes in every class.
    EXPECT_EQ(ids(canvas->tiledWindows()), (std::vector<std::uint32_t>{1, 5}));
    EXPECT_EQ(ids(canvas->floatingWindows()), (std::vector<std::uint32_t>{2}));
    for (std::uint32_t id : {1u, 2u, 3u, 4u, 5u}) EXPECT_TRUE(canvas->containsWindow(id)) << id;
    EXPECT_FALSE(canvas->containsWindow(6));
}

TEST_F(CanvasModel, FocusedIndexIsClampedToTheTiledList) {
    add(1);
    add(9, {.floating = true});
    add(2);
    // The tiled list is 1, 2, as the floating 9 does not count, so index 1 is window 2. Indices
    // below the range give the first window and those above it the last, up to the limits of the
    // type.
    const std::pair<std::int64_t, std::uint32_t> rows[] = {{-3, 1}, {0, 1}, {1, 2}, {7, 2},
                                                           {INT64_MIN, 1}, {INT64_MAX, 2}};
    for (const auto& [index, expected] : rows) {
        canvas->focusedIndex = index;
        EXPECT_EQ(focusedID(), expected) << index;
    }
}

TEST_F(CanvasModel, NoFocusedWindowWhenNothingIsTiled) {
    add(1, {.floating = true});
    add(2, {.minimized = true});
    // With an empty tiled list there is no index to clamp to, so each value has to give null.
    for (std::int64_t index : {-1, 0, 1, 5}) {
        canvas->focusedIndex = index;
        EXPECT_EQ(canvas->focusedWindow(), nullptr) << index;
    }
}

TEST_F(CanvasModel, ScrollOffsetLivesInTheSingleStripOrTheActiveLane) {
    addAll({1, 2});
    canvas->laneScroll[LaneID("A")] = 33;
    canvas->setScrollOffset(120);
    EXPECT_EQ(canvas->storedScrollOffset, 120);
    // The entry for A is neither read nor written while lanes are off.
    EXPECT_EQ(canvas->laneScroll, (std::map<LaneID, double>{{LaneID("A"), 33}}));
    EXPECT_EQ(canvas->scrollOffset(), 120);

    canvas->laneScroll.clear();
    lanes({{"A", {1}}, {"B", {2}}});
    // Makes B the active lane, so the offsets below are looked up under B.
    focus(2);
    EXPECT_EQ(canvas->scrollOffset(), 0);  // the lane has no entry yet
    canvas->setScrollOffset(-50);
    EXPECT_EQ(canvas->laneScroll, (std::map<LaneID, double>{{LaneID("B"), -50}}));
    // The single strip's offset survives while lanes are on, and the lane's -50 is kept without
    // being clamped to zero.
    EXPECT_EQ(canvas->storedScrollOffset, 120);
    EXPECT_EQ(canvas->scrollOffset(), -50);
}

// The six rules of the active lane, one row each, first rule that answers wins.
TEST_F(CanvasModel, ActiveLaneResolvesByTheFirstRuleThatAnswers) {
    // laneOrder lists the lanes that exist, while laneOf may name others: a lane missing from the
    // order cannot be chosen by the focused window or by the stored value.
    struct Row {
        const char* rule;
        std::vector<std::string> laneOrder;
        std::map<std::uint32_t, std::string> laneOf;
        std::string stored;
        std::string expected;
    };
    // Windows: 1 and 2 tiled (1 focused), 3 hidden by its application.
    const Row rows[] = {
        {"1: the focused window's lane", {"A", "B"}, {{1, "B"}, {2, "A"}}, "A", "B"},
        {"2: stored lane when occupied (focused window's lane not listed)", {"A", "B"}, {{1, "Z"}, {2, "B"}}, "B", "B"},
        {"3: first occupied lane", {"A", "B", "C"}, {{2, "B"}, {3, "A"}}, "A", "B"},
        {"4: stored lane without tiled windows", {"A", "H"}, {{3, "H"}}, "H", "H"},
        {"5: first lane", {"A", "H"}, {{3, "H"}}, "gone", "A"},
        {"6: the default lane", {}, {}, "gone", "default"},
    };
    add(1);
    add(2);
    add(3, {.hidden = true});
    // The rows share one canvas, so every field the rules read is reset first. In row 3, stored
    // lane A holds just the hidden window 3 and B holds the tiled 2, so B wins. In row 4 no listed
    // lane has a tiled window, and the stored H beats A, which comes first in the order.
    for (const Row& row : rows) {
        canvas->lanesEnabled = true;
        canvas->laneOrder.clear();
        for (const auto& name : row.laneOrder) canvas->laneOrder.push_back(LaneID(name));
        canvas->laneOf.clear();
        for (const auto& [id, name] : row.laneOf) canvas->laneOf[id] = LaneID(name);
        canvas->storedActiveLane = LaneID(row.stored);
        canvas->focusedIndex = 0;
        EXPECT_EQ(canvas->activeLane(), LaneID(row.expected)) << row.rule;
        // The strip's offset is the active lane's, by whichever rule answers.
        canvas->laneScroll.clear();
        canvas->setScrollOffset(70);
        // Comparing the whole map also shows that no second lane received an offset.
        EXPECT_EQ(canvas->laneScroll, (std::map<LaneID, double>{{LaneID(row.expected), 70}})) << row.rule;
        EXPECT_EQ(canvas->scrollOffset(), 70) << row.rule;
    }
}

TEST_F(CanvasModel, LaneIsTheDefaultWithLanesOffOrWithoutAnEntry) {
    addAll({1, 2});
    canvas->laneOf[1] = LaneID("A");
    // The entry for window 1 exists but must not be used until lanes are on.
    EXPECT_EQ(canvas->lane(1), LaneID::defaultLane());
    canvas->lanesEnabled = true;
    EXPECT_EQ(canvas->lane(1), LaneID("A"));
    EXPECT_EQ(canvas->lane(2), LaneID::defaultLane());
}

TEST_F(CanvasModel, RecordFocusSelectionWritesLaneAndStackMemoryOnlyWithLanesOn) {
    addAll({1, 2, 3});
    canvas->laneOf = {{1, LaneID("A")}, {2, LaneID("B")}, {3, LaneID("B")}};
    canvas->laneOrder = {LaneID("A"), LaneID("B")};
    stack("s", {2, 3});
    focus(3);
    canvas->recordFocusSelection();
    // The lane and stack maps are filled by now, so it is the switch alone that keeps the memory
    // empty.
    EXPECT_TRUE(canvas->laneSelected.empty());
    EXPECT_TRUE(canvas->stackSelected.empty());
    EXPECT_EQ(canvas->storedActiveLane, LaneID::defaultLane());

    canvas->lanesEnabled = true;
    canvas->recordFocusSelection();
    EXPECT_EQ(canvas->storedActiveLane, LaneID("B"));
    EXPECT_EQ(canvas->laneSelected, (std::map<LaneID, std::uint32_t>{{LaneID("B"), 3}}));
    EXPECT_EQ(canvas->stackSelected, (std::map<StackID, std::uint32_t>{{StackID("s"), 3}}));

    // A stacked window without a lane still updates its stack's memory.
    canvas->laneOf.erase(3);
    // Emptied so that the entry found below must come from the next call; the memory of lane B is
    // left alone and still names 3.
    canvas->stackSelected.clear();
    canvas->recordFocusSelection();
    EXPECT_EQ(canvas->stackSelected, (std::map<StackID, std::uint32_t>{{StackID("s"), 3}}));
    EXPECT_EQ(canvas->laneSelected, (std::map<LaneID, std::uint32_t>{{LaneID("B"), 3}}));
}

TEST_F(CanvasModel, ConfirmSoloLatchesKeepsOnlyLatchesOnLanesWithOneTiledWindow) {
    add(1);
    add(2);
    add(3);
    add(4, {.hidden = true});
    lanes({{"one", {1}}, {"two", {2, 3}}, {"none", {4}}, {"steady", {}}});
    const SoloWidth::Latch waiting{.latched = true, .needsConfirmation = true};
    const SoloWidth::Latch settled{.latched = true, .needsConfirmation = false};
    canvas->soloLatch = {{LaneID("one"), waiting}, {LaneID("two"), waiting}, {LaneID("none"), waiting},
                         {LaneID("steady"), settled}};
    canvas->confirmSoloLatches();
    // Just the waiting latches are put to the test. "one" has a single tiled window and is
    // confirmed, "two" has two, and "none" has a hidden window that does not count. "steady" waits
    // for nothing and stays although it is empty.
    EXPECT_EQ(canvas->soloLatch, (std::map<LaneID, SoloWidth::Latch>{{LaneID("one"), settled},
                                                                      {LaneID("steady"), settled}}));
}

TEST_F(CanvasModel, ConfirmSoloLatchesCountsEveryTiledWindowUnderTheDefaultLaneWithLanesOff) {
    add(1);
    canvas->laneOf[1] = LaneID("A");  // ignored while lanes are off
    const SoloWidth::Latch waiting{.latched = false, .needsConfirmation = true};
    canvas->soloLatch = {{LaneID::defaultLane(), waiting}, {LaneID("A"), waiting}};
    canvas->confirmSoloLatches();
    // Window 1 counts under the default lane, so lane A has no windows and loses its latch.
    // Confirming clears the waiting flag and leaves latched at false.
    EXPECT_EQ(canvas->soloLatch, (std::map<LaneID, SoloWidth::Latch>{{LaneID::defaultLane(), {false, false}}}));

    add(2);
    canvas->soloLatch = {{LaneID::defaultLane(), waiting}};
    canvas->confirmSoloLatches();
    // Two tiled windows now share the default lane, so the waiting latch is removed.
    EXPECT_TRUE(canvas->soloLatch.empty());
}

}  // namespace
}  // namespace kestrune::testing
