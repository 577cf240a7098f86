/*
 * Checks what the canvas does to its id-keyed and lane-keyed state when a window is removed or
 * gets a new id, and when a lane is renamed. The tests fill a CanvasFixture canvas through its
 * helpers or by writing fields directly, make one call, then compare whole maps and sets, so an
 * entry left under an old key shows up as well as a missing new one. Removal takes the window out
 * of the list and repairs focus, while dropWindowReferences and reKeyWindow leave the window list
 * to their caller. Stack membership is settled later, by normalizeArrangement.
 */
#include "CanvasFixture.hpp"

namespace kestrune::testing {
namespace {

using V = std::vector<std::uint32_t>;
using S = std::set<std::uint32_t>;
using CanvasRemoval = CanvasFixture;

// The focused index counts tiled windows, so removing one before the focus must lower it: with 4
// focused at index 3, removing 1 leaves 2, 3, 4, 5 and the index becomes 2. When the focused
// window itself goes, the index stays and names the window that slid into the place, or is clamped
// to the new last one.
TEST_F(CanvasRemoval, FocusStaysOnItsWindowOrOnTheOneTakingTheRemovedPlace) {
    struct Row {
        const char* what;
        std::uint32_t focused;
        std::uint32_t removed;
        std::optional<std::uint32_t> expected;
        std::int64_t expectedIndex;
    };
    const Row rows[] = {
        {"focused at index 2 of five: the former index 3", 3, 3, 4, 2},
        {"focused last: the new last", 5, 5, 4, 3},
        {"unfocused before the focus: focus follows its window", 4, 1, 4, 2},
        {"unfocused after the focus", 2, 5, 2, 1},
        {"unknown id: nothing moves", 3, 99, 3, 2},
    };
    for (const Row& row : rows) {
        // Removal changes the canvas, so each row needs a new one with the same six windows.
        canvas = std::make_shared<Canvas>(SpaceKey{"D", 1});
        addAll({1, 2, 3, 4, 5});
        // The floating window comes last in the list but has no tiled index. In the row that
        // removes 5, a clamp against the full list would leave the index at 4, past the four tiled
        // windows.
        add(9, {.floating = true});
        focus(row.focused);
        canvas->removeWindow(row.removed);
        EXPECT_EQ(focusedID(), row.expected) << row.what;
        EXPECT_EQ(canvas->focusedIndex, row.expectedIndex) << row.what;
        EXPECT_EQ(canvas->containsWindow(row.removed), false) << row.what;
    }
}

TEST_F(CanvasRemoval, RemovesEveryRecordWithTheIdAndRecordsTheNewFocusSelection) {
    addAll({1, 2, 3});
    // A second record with id 2 makes the list 1, 2, 3, 2. Erasing just the first match would
    // leave the trailing 2 behind.
    canvas->windows.push_back(makeWindow(2));
    lanes({{"A", {1, 2, 3}}});
    stack("s", {2, 3});
    focus(2);
    canvas->recoverySeatedWindows = {2, 3};
    canvas->removeWindow(2);
    // Focus was at index 1; with both records of 2 gone, index 1 is window 3. It shares lane A and
    // stack s with the removed window, so both remembered selections below move to 3.
    EXPECT_EQ(order(), (V{1, 3}));
    EXPECT_EQ(focusedID(), 3u);
    EXPECT_EQ(canvas->recoverySeatedWindows, (S{3}));
    EXPECT_FALSE(canvas->laneOf.contains(2));
    EXPECT_EQ(canvas->laneSelected.at(LaneID("A")), 3u);
    EXPECT_EQ(canvas->stackSelected.at(StackID("s")), 3u);
    // Stack membership waits for the next normalization.
    EXPECT_TRUE(canvas->stackOf.contains(2));
    canvas->normalizeArrangement();
    // Window 2 is no longer on the canvas, which leaves 3 alone in the stack, and a stack of one
    // is not kept either. That is why the map ends empty instead of holding 3.
    EXPECT_TRUE(canvas->stackOf.empty());
}

TEST_F(CanvasRemoval, RemovingTheOnlyWindowEmptiesLatchesHoldsAndSelection) {
    // The index is limited from above only: 3 drops to 0 when the list empties, while 0 and -2
    // stay as they are.
    for (std::int64_t index : {-2, 0, 3}) {
        canvas = std::make_shared<Canvas>(SpaceKey{"D", 1});
        add(1);
        canvas->focusedIndex = index;
        canvas->soloLatch[LaneID::defaultLane()] = {.latched = true};
        // Id 7 is not the removed window and is not on the canvas. Filtering out id 1 alone would
        // leave these entries in place, so the checks below prove that emptying the canvas clears
        // the state as a whole.
        canvas->laneHeld[LaneID("A")] = {7};
        canvas->soloStretched = {1, 7};
        canvas->storedHeldGroup = S{7};
        canvas->retiredHolds = {{7, 500}};
        canvas->selection.selectOnly(7);
        canvas->removeWindow(1);
        EXPECT_EQ(canvas->focusedIndex, std::min<std::int64_t>(index, 0));
        EXPECT_TRUE(canvas->soloLatch.empty());
        EXPECT_TRUE(canvas->laneHeld.empty());
        EXPECT_TRUE(canvas->soloStretched.empty());
        EXPECT_FALSE(canvas->storedHeldGroup);
        EXPECT_TRUE(canvas->retiredHolds.empty());
        EXPECT_TRUE(canvas->selection.isEmpty());
        EXPECT_EQ(canvas->selection.anchorID(), std::nullopt);
    }
}

// Two rules apply here. Plain sets and per-window maps lose just the entry for 2, but a held group
// that contains 2 is discarded whole, because the remaining ids no longer describe the group that
// was held.
TEST_F(CanvasRemoval, DropWindowReferencesForgetsTheIdAndItsHeldGroupWhole) {
    addAll({1, 2, 3, 4, 5});
    canvas->prewarmRetainedWindows = {2, 3};
    canvas->soloStretched = {2, 4};
    canvas->storedHeldGroup = S{1, 2, 3};
    canvas->laneHeld = {{LaneID("A"), {2, 5}}, {LaneID("B"), {4}}};
    canvas->retiredHolds = {{2, 600}, {4, 700}};
    canvas->stackRevealed = 2;
    canvas->stackManualRevealOwner = StackID("s");
    canvas->laneOf = {{2, LaneID("A")}};
    canvas->selection.selectOnly(4);
    canvas->selection.toggle(2);  // 2 becomes the anchor
    canvas->dropWindowReferences(2, false);
    EXPECT_EQ(canvas->prewarmRetainedWindows, (S{3}));
    EXPECT_EQ(canvas->soloStretched, (S{4}));
    EXPECT_FALSE(canvas->storedHeldGroup);
    // Lane A held 2 and 5, and its entry goes completely, 5 included. Lane B did not hold 2 and is
    // untouched.
    EXPECT_EQ(canvas->laneHeld, (std::map<LaneID, S>{{LaneID("B"), {4}}}));
    EXPECT_EQ(canvas->retiredHolds, (std::map<std::uint32_t, double>{{4, 700}}));
    EXPECT_EQ(canvas->stackRevealed, std::nullopt);
    EXPECT_EQ(canvas->stackManualRevealOwner, std::nullopt);
    EXPECT_TRUE(canvas->laneOf.empty());
    EXPECT_EQ(canvas->selection.ids(), std::vector<std::uint32_t>{4});
    // The anchor was 2 and is cleared. It does not pass to 4, although 4 is still selected.
    EXPECT_EQ(canvas->selection.anchorID(), std::nullopt);
    EXPECT_EQ(order(), (V{1, 2, 3, 4, 5}));  // the window list is the caller's
}

// The flag decides what becomes of window 2 once its partner is gone: false removes its group
// entry too, true leaves it as a lone member.
TEST_F(CanvasRemoval, DropWindowReferencesDissolvesOrKeepsTheGroup) {
    for (bool keepGroups : {false, true}) {
        canvas = std::make_shared<Canvas>(SpaceKey{"D", 1});
        addAll({1, 2});
        group("g", {1, 2});
        canvas->soloStretched = {1, 2};
        canvas->dropWindowReferences(1, keepGroups);
        EXPECT_EQ(canvas->groupOf.contains(2), keepGroups);
        EXPECT_FALSE(canvas->groupOf.contains(1));
        // Window 2 leaves the stretched set even when it keeps its group entry, since it has no
        // partner left in either case.
        EXPECT_TRUE(canvas->soloStretched.empty()) << keepGroups;
    }
}

// Each structure starts with an entry for 2 so that a forgotten one is noticed. Ids are replaced
// both as map keys, as in laneOf, and as stored values, as in laneSelected or the held sets; other
// members, such as 3 in group g, keep their entries.
TEST_F(CanvasRemoval, ReKeyWindowMovesEveryEntryOfTheOldId) {
    addAll({1, 2, 3});
    lanes({{"A", {1, 2, 3}}});
    stack("s", {1, 2});
    group("g", {2, 3});
    canvas->prewarmRetainedWindows = {2};
    canvas->soloStretched = {2};
    canvas->laneSelected = {{LaneID("A"), 2}};
    canvas->stackSelected = {{StackID("s"), 2}};
    canvas->stackRevealed = 2;
    canvas->stackFraction = {{2, 0.4}};
    // The entry exists but its value is empty. It must move to 20 as it is, and not be taken for a
    // missing entry.
    canvas->stackSavedFraction = {{2, std::nullopt}};
    canvas->selection.selectOnly(2);
    canvas->storedHeldGroup = S{1, 2};
    canvas->laneHeld = {{LaneID("A"), {2}}, {LaneID("B"), {3}}};
    canvas->retiredHolds = {{2, 640}};
    canvas->recoverySeatedWindows = {2};
    canvas->pendingRehome = {2};
    canvas->stackHomeX = {{2, 100}};

    canvas->reKeyWindow(2, 20);
    EXPECT_EQ(canvas->prewarmRetainedWindows, (S{20}));
    EXPECT_EQ(canvas->soloStretched, (S{20}));
    EXPECT_EQ(canvas->laneOf.at(20), LaneID("A"));
    EXPECT_FALSE(canvas->laneOf.contains(2));
    EXPECT_EQ(canvas->laneSelected.at(LaneID("A")), 20u);
    EXPECT_EQ(canvas->stackOf, (StackEdit::StackMap{{1, StackID("s")}, {20, StackID("s")}}));
    EXPECT_EQ(canvas->stackSelected.at(StackID("s")), 20u);
    EXPECT_EQ(canvas->groupOf, (WindowGroups::GroupMap{{3, GroupID("g")}, {20, GroupID("g")}}));
    EXPECT_EQ(canvas->stackRevealed, 20u);
    EXPECT_EQ(canvas->stackFraction, (std::map<std::uint32_t, double>{{20, 0.4}}));
    EXPECT_EQ(canvas->stackSavedFraction, (std::map<std::uint32_t, std::optional<double>>{{20, std::nullopt}}));
    EXPECT_EQ(canvas->selection.ids(), std::vector<std::uint32_t>{20});
    EXPECT_EQ(canvas->selection.anchorID(), 20u);
    EXPECT_EQ(canvas->storedHeldGroup, (S{1, 20}));
    EXPECT_EQ(canvas->laneHeld, (std::map<LaneID, S>{{LaneID("A"), {20}}, {LaneID("B"), {3}}}));
    EXPECT_EQ(canvas->retiredHolds, (std::map<std::uint32_t, double>{{20, 640}}));
    // Left to the caller and to the next placement.
    EXPECT_EQ(order(), (V{1, 2, 3}));
    EXPECT_EQ(canvas->recoverySeatedWindows, (S{2}));
    EXPECT_EQ(canvas->pendingRehome, (S{2}));
    EXPECT_EQ(canvas->stackHomeX, (std::map<std::uint32_t, double>{{2, 100}}));
}

// Both ids already have state here. Where 1 has an entry it replaces that of 2, so the lane of 2
// turns from B into A; where 1 has none, as in retiredHolds, the value 300 of 2 survives.
TEST_F(CanvasRemoval, ReKeyWindowOverwritesTheNewIdOnlyWhereTheOldOneHasAnEntry) {
    addAll({1, 2});
    canvas->laneOf = {{1, LaneID("A")}, {2, LaneID("B")}};
    canvas->laneSelected = {{LaneID("B"), 2}};
    canvas->retiredHolds = {{2, 300}};
    canvas->reKeyWindow(1, 2);
    EXPECT_EQ(canvas->laneOf, (std::map<std::uint32_t, LaneID>{{2, LaneID("A")}}));
    EXPECT_EQ(canvas->laneSelected.at(LaneID("B")), 2u);
    EXPECT_EQ(canvas->retiredHolds, (std::map<std::uint32_t, double>{{2, 300}}));

    // An id with no entries changes nothing.
    const auto laneOf = canvas->laneOf;
    // Id 1 has no entries left after the first call, so a stray write under the new id would show
    // up in laneOf.
    canvas->reKeyWindow(77, 1);
    EXPECT_EQ(canvas->laneOf, laneOf);
    EXPECT_EQ(canvas->retiredHolds.size(), 1u);
}

// The new lane takes the old one's place in the order, not the end of it. Comparisons of whole
// maps also prove that the key A is gone, which the lookups with at() cannot show.
TEST_F(CanvasRemoval, RenameLaneMovesEverythingKeyedByTheLane) {
    addAll({1, 2});
    lanes({{"A", {1}}, {"B", {2}}});
    const LaneID a("A"), n("N");
    canvas->laneNames[a] = "Mail";
    canvas->laneNameSources[a] = LaneNameSource::appDefault;
    canvas->laneScroll[a] = 30;
    canvas->laneCentering[a] = CenteringMode::fillToEdges;
    canvas->laneSelected[a] = 1;
    canvas->laneHeld[a] = {1};
    canvas->laneHeight[a] = 0.7;
    canvas->laneSavedHeight[a] = 0.6;
    canvas->soloLatch[a] = {.latched = true};
    canvas->laneHeight[n] = 0.1;  // a stale entry under the new id is replaced
    // The active lane is stored as a value, not a key, so it needs its own update or it would name
    // a lane that has left the order.
    canvas->storedActiveLane = a;
    canvas->renameLane(a, n);
    EXPECT_EQ(canvas->laneOrder, (std::vector<LaneID>{n, LaneID("B")}));
    EXPECT_EQ(canvas->laneOf.at(1), n);
    EXPECT_EQ(canvas->laneNames, (std::map<LaneID, std::string>{{n, "Mail"}}));
    EXPECT_EQ(canvas->laneNameSources.at(n), LaneNameSource::appDefault);
    EXPECT_EQ(canvas->laneScroll, (std::map<LaneID, double>{{n, 30}}));
    EXPECT_EQ(canvas->laneCentering.at(n), CenteringMode::fillToEdges);
    EXPECT_EQ(canvas->laneSelected.at(n), 1u);
    EXPECT_EQ(canvas->laneHeld.at(n), (S{1}));
    EXPECT_EQ(canvas->laneHeight, (std::map<LaneID, double>{{n, 0.7}}));
    EXPECT_EQ(canvas->laneSavedHeight.at(n), 0.6);
    EXPECT_TRUE(canvas->soloLatch.at(n).latched);
    EXPECT_EQ(canvas->storedActiveLane, n);
}

// Renaming A to B would merge two lanes' state under one key, and Z has nothing to move. In the
// last row the two names are equal, where moving and then erasing the old key would lose the
// entry.
TEST_F(CanvasRemoval, RenameLaneDoesNothingOntoATakenUnknownOrSameLane) {
    addAll({1, 2});
    lanes({{"A", {1}}, {"B", {2}}});
    canvas->laneScroll[LaneID("A")] = 30;
    const std::pair<const char*, const char*> rows[] = {{"A", "B"}, {"Z", "N"}, {"A", "A"}};
    // The rows share one canvas, which works because none of them may change it.
    for (const auto& [from, to] : rows) {
        canvas->renameLane(LaneID(from), LaneID(to));
        EXPECT_EQ(canvas->laneOrder, (std::vector<LaneID>{LaneID("A"), LaneID("B")})) << from << "->" << to;
        EXPECT_EQ(canvas->laneOf.at(1), LaneID("A"));
        EXPECT_EQ(canvas->laneScroll, (std::map<LaneID, double>{{LaneID("A"), 30}}));
    }
}

}  // namespace
}  // namespace kestrune::testing
