/*
 * Exercises the rules that form, keep, move and split window groups, on plain values: a map from
 * window to group, an order of windows and a list of columns. The calls return new values, so a
 * caller has to store the result itself. Two ideas run through the tests: a group counts only
 * while two members are present, and reordering treats a group as one block. An empty optional
 * differs in meaning: from a refusal check it means allowed, from split and step it means there is
 * nothing to do.
 */
#include "KestruneRules/Groups/WindowGroups.hpp"

#include <gtest/gtest.h>

#include "tests/KestruneRules/Groups/GroupNames.hpp"

#include <cmath>
#include <limits>

namespace kestrune::window_groups_tests {

using group_names::G;
using group_names::H;
using WG = WindowGroups;
using Order = WG::Order;
using Columns = WG::Columns;
using GroupMap = WG::GroupMap;

// The texts are compared letter by letter, so a change of wording has to be made here as well.
TEST(WindowGroupsTexts, RefusalNotesAndMenuReasons) {
    struct Row {
        WG::Refusal refusal;
        const char* note;
        const char* menu;
    };
    const Row rows[] = {
        {WG::Refusal::notOneStrip, "A group is adjacent windows in one strip.", "not one strip"},
        {WG::Refusal::tooFewColumns, "Select at least two adjacent columns to lock as a group.", "one column"},
        {WG::Refusal::notAdjacent, "Only adjacent columns can lock as a group.", "not adjacent"},
        {WG::Refusal::partOfGroup, "Select the whole group to add to it.", "part of a group"},
        {WG::Refusal::twoGroups, "Two groups can't merge. Ungroup one first.", "two groups"},
        {WG::Refusal::alreadyGrouped, "These windows are already a group.", "already a group"},
        {WG::Refusal::floating, "A floating window can't join a group.", "floating window"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(WG::note(r.refusal), r.note);
        EXPECT_EQ(WG::menuReason(r.refusal), r.menu);
    }
    EXPECT_EQ(WG::note(WG::ActionRefusal::send), "A group stays on its Desktop. Ungroup it to move these windows.");
    EXPECT_EQ(WG::note(WG::ActionRefusal::stack), "A group's windows can't stack with windows outside it.");
    EXPECT_EQ(WG::note(WG::ActionRefusal::arrange), "Arrange can't change a group. Ungroup it first.");
    EXPECT_EQ(WG::note(WG::ActionRefusal::laneTooTall), "A window in this group doesn't fit that strip.");
    EXPECT_EQ(WG::note(WG::ActionRefusal::laneHeight), "A group moves only between strips of the same height.");
}

TEST(WindowGroupsMembers, LiveMembersNeedTwoPresent) {
    GroupMap groupOf{{1, G}, {2, G}, {3, H}, {4, H}};
    // G has 1 and 2 present. H has only 3, since 4 is missing, so 3 is not a live member; 5
    // belongs to no group.
    EXPECT_EQ(WG::liveMembers(groupOf, {1, 2, 3, 5}), (WG::WindowSet{1, 2}));
    EXPECT_EQ(WG::liveMembers(groupOf, {}), WG::WindowSet{});
}

TEST(WindowGroupsFormation, Outcomes) {
    const Columns columns{{1}, {2, 3}, {4}, {5}, {6}};
    const WG::WindowSet all{1, 2, 3, 4, 5, 6};
    const GroupMap groupOf{{4, G}, {5, G}, {6, G}};
    struct Case {
        const char* what;
        WG::WindowSet selected;
        GroupMap groups;
        WG::WindowSet present;
        WG::Formation want;
    };
    // A selection first grows to whole columns: {2} becomes {2, 3}, still one column, and {1, 3}
    // becomes {1, 2, 3}. A Form carries the group to extend, or nullopt if none is involved. Two
    // groups are refused as such although 5 of G is not selected, so that check outranks "part of
    // a group". A stale group with only 4 present does not count. With 6 absent, G is still live
    // through 4 and 5, and leaving 6 out remains a partial selection.
    const Case cases[] = {
        {"columns 1 and 3", {1, 4}, {}, all, WG::Refusal::notAdjacent},
        {"one window of a stack", {2}, {}, all, WG::Refusal::tooFewColumns},
        {"missing window", {1, 9}, {}, all, WG::Refusal::notOneStrip},
        {"empty selection", {}, {}, all, WG::Refusal::tooFewColumns},
        {"a stack joins whole", {1, 3}, {}, all, WG::Form{{1, 2, 3}, std::nullopt}},
        {"part of a group", {3, 4}, groupOf, all, WG::Refusal::partOfGroup},
        {"whole group and one more", {2, 4, 5, 6}, groupOf, all, WG::Form{{2, 3, 4, 5, 6}, G}},
        {"exactly the group", {4, 5, 6}, groupOf, all, WG::Refusal::alreadyGrouped},
        {"two groups", {3, 4}, {{2, H}, {3, H}, {4, G}, {5, G}}, all, WG::Refusal::twoGroups},
        {"stale group ignored", {3, 4}, {{4, G}, {9, G}}, all, WG::Form{{2, 3, 4}, std::nullopt}},
        {"absent member still part of the group", {4, 5}, groupOf, {1, 2, 3, 4, 5}, WG::Refusal::partOfGroup},
    };
    for (const Case& c : cases) EXPECT_EQ(WG::formation(c.selected, columns, c.groups, c.present), c.want) << c.what;
}

TEST(WindowGroupsRefusal, ActionsAndLanes) {
    const GroupMap groupOf{{1, G}, {2, G}, {3, H}, {4, H}, {5, G}};
    const WG::WindowSet present{1, 2, 3, 4, 6, 7};
    using K = WG::Action::Kind;
    struct Case {
        WG::Action action;
        std::optional<WG::ActionRefusal> want;
    };
    // Stacking is about mixing: members of one group may stack, and so may ungrouped windows, but
    // not a member with an outsider or with another group's member. Leaving and arranging are
    // refused as soon as one live member is among the windows. Window 5 belongs to G but is not
    // present, so arranging it passes.
    const Case cases[] = {
        {{K::stack, {1, 2}}, std::nullopt},
        {{K::stack, {1, 6}}, WG::ActionRefusal::stack},
        {{K::stack, {1, 3}}, WG::ActionRefusal::stack},
        {{K::stack, {6, 7}}, std::nullopt},
        {{K::stack, {}}, std::nullopt},
        {{K::leave, {6, 7}}, std::nullopt},
        {{K::leave, {6, 3}}, WG::ActionRefusal::send},
        {{K::arrange, {7, 1}}, WG::ActionRefusal::arrange},
        {{K::arrange, {5, 6}}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(WG::refusal(c.action, groupOf, present), c.want);

    // One point of slack is allowed: 401 passes against 400, and 401.5 does not.
    EXPECT_EQ(WG::laneRefusal({100, 401}, 400, 300, 300), std::nullopt);
    EXPECT_EQ(WG::laneRefusal({100, 401.5}, 400, 300, 300), WG::ActionRefusal::laneTooTall);
    // Without a limit for the windows only the last two heights are compared, with the same slack
    // of one point.
    EXPECT_EQ(WG::laneRefusal({100}, std::nullopt, 300, 301), std::nullopt);
    EXPECT_EQ(WG::laneRefusal({100}, std::nullopt, 300, 301.5), WG::ActionRefusal::laneHeight);
    // The window of 100 fits well within 400, so this refusal comes from the heights 300 and 302
    // alone.
    EXPECT_EQ(WG::laneRefusal({100}, 400, 300, 302), WG::ActionRefusal::laneHeight);
    // Comparisons with NaN are false, so an unknown size refuses nothing.
    EXPECT_EQ(WG::laneRefusal({std::nan("")}, std::nan(""), std::nan(""), 0), std::nullopt);
}

TEST(WindowGroupsMembers, Upkeep) {
    const GroupMap groupOf{{1, G}, {2, G}, {3, H}, {4, H}, {5, H}};
    // Taking 1 out leaves 2 alone in G, and a lone member is dropped with it. H loses 3 in the
    // next check and survives with two.
    EXPECT_EQ(WG::removing({1}, groupOf), (GroupMap{{3, H}, {4, H}, {5, H}}));
    EXPECT_EQ(WG::removing({3}, groupOf), (GroupMap{{1, G}, {2, G}, {4, H}, {5, H}}));
    // Only the named group is looked at: 3 is alone in H too and stays.
    EXPECT_EQ(WG::droppingLone(G, {{1, G}, {3, H}}), (GroupMap{{3, H}}));
    EXPECT_EQ(WG::droppingLone(G, groupOf), groupOf);
    EXPECT_EQ(WG::reKeyed(groupOf, 1, 9), (GroupMap{{2, G}, {3, H}, {4, H}, {5, H}, {9, G}}));
    // The entry already under the new id is replaced: 3 passes from H to G.
    EXPECT_EQ(WG::reKeyed(groupOf, 1, 3), (GroupMap{{2, G}, {3, G}, {4, H}, {5, H}}));
    // Window 7 has no group to hand over, so the entry of 1 is left as it is instead of being
    // cleared.
    EXPECT_EQ(WG::reKeyed(groupOf, 7, 1), groupOf);
}

TEST(WindowGroupsReturning, ReasonsInOrder) {
    const WG::Departure left{G, 42, "app", 800};
    struct Case {
        int32_t pid;
        std::optional<std::string> bundle;
        double width;
        bool sameCanvas, held;
        WG::Return want;
    };
    // Rows with several mismatches fix the order of the reasons: another canvas comes before an
    // ended group, and that before process, app and width. The width may differ by 2: 802 rejoins,
    // while 797.5 is 2.5 off. NaN has to be refused, so the check must ask whether the difference
    // is within the limit, not whether it exceeds it.
    const Case cases[] = {
        {42, "app", 802, true, true, WG::Rejoins{G}},
        {42, "app", 797.5, true, true, WG::Refused{"another width"}},
        {42, "app", std::nan(""), true, true, WG::Refused{"another width"}},
        {7, std::nullopt, 0, false, false, WG::Refused{"another canvas"}},
        {7, std::nullopt, 0, true, false, WG::Refused{"its group has ended"}},
        {7, "app", 800, true, true, WG::Refused{"another process"}},
        {42, std::nullopt, 800, true, true, WG::Refused{"another app"}},
        {42, "other", 800, true, true, WG::Refused{"another app"}},
    };
    for (const Case& c : cases) EXPECT_EQ(WG::returning(left, c.pid, c.bundle, c.width, c.sameCanvas, c.held), c.want);
    // Two absent bundles match; a bundle absent on one side only counts as another app.
    EXPECT_EQ(WG::returning({G, 1, std::nullopt, 10}, 1, std::nullopt, 10, true, true), WG::Return{WG::Rejoins{G}});
}

TEST(WindowGroupsSplit, CutsBetweenNeighbouringColumns) {
    const WG::Location here{"uuid", 5, "lane"};
    const GroupMap groupOf{{1, G}, {2, G}, {3, G}, {4, G}, {9, H}};
    // Split takes the visible columns first and the retained ones second. Whether two windows are
    // neighbours is judged by the visible list: 2 and 4 are neighbours while 3 is hidden. The
    // halves come from the retained list, where the cut falls just before the right-hand window's
    // column, so the hidden 3 goes to the left half.
    const Columns visible{{1}, {2, 3}, {4}};
    EXPECT_EQ(WG::split({G, 1, 2, here}, here, visible, visible, groupOf), (WG::Split{{{1}}, {{2, 3}, {4}}}));
    EXPECT_EQ(WG::split({G, 3, 4, here}, here, visible, visible, groupOf), (WG::Split{{{1}, {2, 3}}, {{4}}}));
    EXPECT_EQ(WG::split({G, 1, 4, here}, here, visible, visible, groupOf), std::nullopt) << "not neighbours";
    // The link's location has to match in every part; a missing lane does not stand for any lane.
    EXPECT_EQ(WG::split({G, 1, 2, {"uuid", 5, std::nullopt}}, here, visible, visible, groupOf), std::nullopt);
    EXPECT_EQ(WG::split({G, 1, 2, here}, here, {{1}, {2, 9}, {4}}, visible, {{1, G}, {2, G}, {4, G}, {9, H}}),
              std::nullopt) << "an outsider in a cut column";
    // The retained columns give the group's whole extent, hidden members included.
    EXPECT_EQ(WG::split({G, 2, 4, here}, here, {{2}, {4}}, {{1}, {2}, {3}, {4}}, groupOf),
              (WG::Split{{{1}, {2}, {3}}, {{4}}}));
    // A stack takes the place of its first window, so 3 joins 1 ahead of 2.
    EXPECT_EQ(WG::retainedColumns({1, 2, 3}, {{1, StackID("s")}, {3, StackID("s")}}), (Columns{{1, 3}, {2}}));
}

TEST(WindowGroupsOrder, WholeGroupsRunsAndContiguity) {
    const GroupMap groupOf{{2, G}, {4, G}, {3, H}, {6, H}};
    // Later members are drawn up to their first mate: 4 moves next to 2 and 6 next to 3, and 5
    // slides back.
    EXPECT_EQ(WG::contiguous({1, 2, 3, 4, 5, 6}, groupOf), (Order{1, 2, 4, 3, 6, 5}));
    // Window 9 is in neither the order nor a group and is still kept.
    EXPECT_EQ(WG::wholeGroups({2, 9}, {1, 2, 3, 4}, groupOf), (WG::WindowSet{2, 4, 9}));
    // The run collects mates in order even though 3 stands between them; they need not be adjacent
    // yet.
    EXPECT_EQ(WG::run(4, {1, 2, 3, 4}, groupOf), (Order{2, 4}));
    EXPECT_EQ(WG::run(1, {1, 2}, groupOf), (Order{1}));
    EXPECT_EQ(WG::run(2, {}, groupOf), Order{});
    // Dragging a selected window takes the whole selection along, grown to whole groups, so 4
    // comes with 2. Dragging a window outside the selection ignores the selection, and 1 goes
    // alone.
    EXPECT_EQ(WG::carried(2, {2, 5}, {1, 2, 3, 4, 5}, groupOf), (WG::WindowSet{2, 4, 5}));
    EXPECT_EQ(WG::carried(1, {2, 5}, {1, 2, 3, 4, 5}, groupOf), (WG::WindowSet{1}));
    EXPECT_EQ(WG::carried(3, {3}, {1, 3, 6}, groupOf), (WG::WindowSet{3, 6}));
}

TEST(WindowGroupsOrder, Carrying) {
    // The first argument is the new order and the second the old one, from which lost members are
    // put back. In the third check 1 finds no earlier mate and goes before 3; then 2 finds the
    // restored 1 and follows it.
    const GroupMap groupOf{{1, G}, {2, G}, {3, G}, {5, H}};
    // 2 was lost: back after 1, its nearest earlier mate in the new order.
    EXPECT_EQ(WG::carrying({3, 1, 4}, {1, 2, 3, 4}, groupOf), (Order{3, 1, 2, 4}));
    // 1 lost with no earlier mate: before its next mate.
    EXPECT_EQ(WG::carrying({4, 2, 3}, {1, 2, 3, 4}, groupOf), (Order{4, 1, 2, 3}));
    // Earlier insertions count for the backward walk.
    EXPECT_EQ(WG::carrying({4, 3}, {1, 2, 3, 4}, groupOf), (Order{4, 1, 2, 3}));
    // Ungrouped and mateless windows stay out.
    EXPECT_EQ(WG::carrying({1}, {1, 4, 5}, groupOf), (Order{1}));
    // Neither 1 nor 2 has a mate in the new order, and the repeated 1 does not serve as its own
    // mate.
    EXPECT_EQ(WG::carrying({4}, {1, 2, 4, 1}, groupOf), (Order{4}));
}

TEST(WindowGroupsOrder, MovesKeepGroupsWhole) {
    const GroupMap none;
    // The target is the index after the move, so a sent to 2 ends up last.
    EXPECT_EQ(WG::move({'a', 'b', 'c'}, 0, 2, none, false), (Order{'b', 'c', 'a'}));
    const GroupMap bc{{'b', G}, {'c', G}};
    // Index 1 would put a between b and c, so it goes on past the whole group.
    EXPECT_EQ(WG::move({'a', 'b', 'c'}, 0, 1, bc, false), (Order{'b', 'c', 'a'}));
    // Coming from the right, the same rule carries d on to the front of the group.
    EXPECT_EQ(WG::move({'a', 'b', 'c', 'd'}, 3, 2, bc, false), (Order{'a', 'd', 'b', 'c'}));
    // With the flag set, d stops on the side it came from, which here is its old place.
    EXPECT_EQ(WG::move({'a', 'b', 'c', 'd'}, 3, 2, bc, true), (Order{'a', 'b', 'c', 'd'}));
    // Moving b takes c along, so the pair changes places with a.
    EXPECT_EQ(WG::move({'a', 'b', 'c'}, 1, 0, bc, false), (Order{'b', 'c', 'a'}));
    // Out of range and extreme indices leave the order or clamp; nothing overflows.
    EXPECT_EQ(WG::move({'a', 'b'}, 5, 0, none, false), (Order{'a', 'b'}));
    EXPECT_EQ(WG::move({'a', 'b'}, -1, 0, none, false), (Order{'a', 'b'}));
    EXPECT_EQ(WG::move({'a', 'b'}, 0, INT64_MAX, none, false), (Order{'b', 'a'}));
    EXPECT_EQ(WG::move({'a', 'b'}, 1, INT64_MIN, none, false), (Order{'b', 'a'}));

    // The index counts places in the full order, the block included: before place 3 stand a and c,
    // so the block goes after c. Counted without b and d, the same 3 would put it after e.
    EXPECT_EQ(WG::moveBlock({'a', 'b', 'c', 'd', 'e'}, {'b', 'd'}, 3, none), (Order{'a', 'c', 'b', 'd', 'e'}));
    EXPECT_EQ(WG::moveBlock({'a', 'b', 'c', 'd', 'e'}, {'b', 'd'}, 10, none), (Order{'a', 'c', 'e', 'b', 'd'}));
    // A block with no window from the order changes nothing.
    EXPECT_EQ(WG::moveBlock({'a', 'b', 'c'}, {'z'}, 0, none), (Order{'a', 'b', 'c'}));
    EXPECT_EQ(WG::moveBlock({'a', 'b', 'c'}, {'c'}, INT64_MIN, none), (Order{'c', 'a', 'b'}));
    // A block dropped inside another group leaves it on the side it came from.
    const GroupMap cd{{'c', G}, {'d', G}};
    // Place 3 lies between c and d. Coming from the left, a goes on past d; in the next check e
    // comes from the right and goes on ahead of c.
    EXPECT_EQ(WG::moveBlock({'a', 'b', 'c', 'd', 'e'}, {'a'}, 3, cd), (Order{'b', 'c', 'd', 'a', 'e'}));
    EXPECT_EQ(WG::moveBlock({'a', 'b', 'c', 'd', 'e'}, {'e'}, 3, cd), (Order{'a', 'b', 'e', 'c', 'd'}));

    // Here the place is given by the window to stand before, and nullopt means the end.
    EXPECT_EQ(WG::placeBlock({'a', 'b', 'c', 'd'}, {'d'}, 'b', none), (Order{'a', 'd', 'b', 'c'}));
    EXPECT_EQ(WG::placeBlock({'a', 'b', 'c', 'd'}, {'a'}, std::nullopt, none), (Order{'b', 'c', 'd', 'a'}));
    EXPECT_EQ(WG::placeBlock({'a', 'b', 'c', 'd'}, {'c'}, 'd', cd), (Order{'a', 'b', 'c', 'd'}))
        << "the target belongs to the moved group";
    // Windows already in the order come first and z, which is new to it, is added after them,
    // where moveBlock would leave it out.
    EXPECT_EQ(WG::placeBlock({'a', 'b', 'c', 'd'}, {'z', 'a'}, 'c', none), (Order{'b', 'a', 'z', 'c', 'd'}));
    // Standing before d would split c from d, so a passes the group.
    EXPECT_EQ(WG::placeBlock({'a', 'b', 'c', 'd', 'e'}, {'a'}, 'd', cd), (Order{'b', 'c', 'd', 'a', 'e'}));
}

TEST(WindowGroupsStep, UnitsMoveAndWrap) {
    const GroupMap groupOf{{2, G}, {3, G}};
    const Columns columns{{1}, {2}, {3}, {4}};
    // The columns form three units: {1}, {2, 3} and {4}. Wrapping takes 4 out and puts it in
    // front, and the others shift back; 4 does not swap with 1.
    EXPECT_EQ(WG::step(columns, 4, 1, true, groupOf), (Columns{{4}, {1}, {2}, {3}}));
    EXPECT_EQ(WG::step(columns, 4, 1, false, groupOf), std::nullopt);
    // One step for 1 is a step over the whole group, which gives the same order as the group
    // stepping back over 1 in the next check.
    EXPECT_EQ(WG::step(columns, 1, 1, false, groupOf), (Columns{{2}, {3}, {1}, {4}}));
    EXPECT_EQ(WG::step(columns, 3, -1, false, groupOf), (Columns{{2}, {3}, {1}, {4}}));
    EXPECT_EQ(WG::step(columns, 3, 3, true, groupOf), std::nullopt) << "a full turn changes nothing";
    // An unknown window and a count of 0 give nothing, even with wrapping on.
    EXPECT_EQ(WG::step(columns, 9, 1, true, groupOf), std::nullopt);
    EXPECT_EQ(WG::step(columns, 1, 0, true, groupOf), std::nullopt);
    // Extreme counts neither overflow nor wrap wrongly.
    EXPECT_EQ(WG::step(columns, 4, INT64_MAX, false, groupOf), std::nullopt);
    // INT64_MIN has no positive counterpart, so the distance can't be found by negating the count.
    EXPECT_EQ(WG::step(columns, 1, INT64_MIN, false, groupOf), std::nullopt);
    // INT64_MAX mod 3 units is 1; INT64_MIN mod 3 is -2, which is +1.
    EXPECT_EQ(WG::step(columns, 1, INT64_MAX, true, groupOf), (Columns{{2}, {3}, {1}, {4}}));
    EXPECT_EQ(WG::step(columns, 1, INT64_MIN, true, groupOf), (Columns{{2}, {3}, {1}, {4}}));
}

TEST(WindowGroupsDragTarget, PassesRunsByTheirCentres) {
    // Windows 100 wide at centres 50, 150, 250, 350; b and c form one group.
    const Order order{'a', 'b', 'c', 'd'};
    // The fifth argument of dragTarget is the dragged window's new centre, so s is that minus the
    // old centre. For a at 151, s is 101 and the trailing edge lies at 201, just past 200; at 150
    // it only reaches 200.
    const std::vector<double> centers{50, 150, 250, 350}, extents{100, 100, 100, 100};
    const GroupMap bc{{'b', G}, {'c', G}};
    EXPECT_EQ(WG::dragTarget(order, centers, extents, 0, 50, bc), 0);
    // The group's centre is 200: a's trailing edge (100 + s) must pass it.
    EXPECT_EQ(WG::dragTarget(order, centers, extents, 0, 150, bc), 0);
    // Moving right, the target is the last index of the run passed, so a ends behind c.
    EXPECT_EQ(WG::dragTarget(order, centers, extents, 0, 151, bc), 2);
    // d's leading edge (300 + s) must lie strictly before the group's centre.
    EXPECT_EQ(WG::dragTarget(order, centers, extents, 3, 250, bc), 3);
    // Moving left, it is the first index of the run, so d ends ahead of b. Its leading edge is at
    // 199.
    EXPECT_EQ(WG::dragTarget(order, centers, extents, 3, 249, bc), 1);
    EXPECT_EQ(WG::dragTarget(order, centers, extents, 3, 50, bc), 0);
    EXPECT_EQ(WG::dragTarget(order, centers, extents, 3, 300, bc), 3);
    // Either member drags the whole group: b takes c past d, and in the next check c takes b past
    // a.
    EXPECT_EQ(WG::dragTarget(order, centers, extents, 1, 1000, bc), 3);
    EXPECT_EQ(WG::dragTarget(order, centers, extents, 2, -1000, bc), 0);
    // Lists shorter than the order and positions outside it give `from` back.
    EXPECT_EQ(WG::dragTarget(order, {50, 150}, extents, 0, 1000, bc), 0);
    // Both lists have to cover the whole order, although the dragged window's own centre is known
    // here.
    EXPECT_EQ(WG::dragTarget(order, centers, {100}, 3, -1000, bc), 3);
    EXPECT_EQ(WG::dragTarget(order, centers, extents, 4, 0, bc), 4);
    EXPECT_EQ(WG::dragTarget(order, centers, extents, -1, 0, bc), -1);
    EXPECT_EQ(WG::dragTarget({}, {}, {}, 0, 0, bc), 0);
}

TEST(WindowGroupsChrome, Connector) {
    using Box = WG::ConnectorBox;
    using Piece = WG::ConnectorPiece;
    // A box holds its group, start, length and column.
    std::vector<Box> boxes{{"G", 0, 100, 1}, {"G", 110, 100, 2}, {"G", 220, 100, 3}, {std::nullopt, 330, 100, 4},
                           {"H", 440, 50, 5}};
    auto pieces = WG::connector(boxes);
    ASSERT_EQ(pieces.size(), 5u);
    // A piece with a follower reaches to the follower's start, so 110 covers the gap of 10 as
    // well, while the last piece has just its own length, 100. The flags mark the first and last
    // of a run, and the lone H is both.
    EXPECT_EQ(pieces[0], (Piece{110, true, false}));
    EXPECT_EQ(pieces[1], (Piece{110, false, false}));
    EXPECT_EQ(pieces[2], (Piece{100, false, true}));
    EXPECT_EQ(pieces[3], std::nullopt);
    EXPECT_EQ(pieces[4], (Piece{50, true, true}));
    // A following box that starts earlier gives length 0.
    EXPECT_EQ(WG::connector({{"G", 100, 50, 1}, {"G", 90, 50, 2}})[0], (Piece{0, true, false}));
}

TEST(WindowGroupsChrome, BoundaryLinks) {
    using Box = WG::ConnectorBox;
    using Link = WG::BoundaryLink;
    // Two stacked boxes share column 1; the next column is 100 points on.
    std::vector<Box> stacked{{"G", 0, 400, 1}, {"G", 0, 400, 1}, {"G", 410, 400, 2}, {"H", 820, 400, 3}};
    // The gap from 400 to 410 has its centre at 405. The link names the first box of each column,
    // 0 and 2, and not the second box of the stack. Columns 2 and 3 belong to different groups and
    // get none.
    EXPECT_EQ(WG::boundaryLinks(stacked), (std::vector<Link>{{0, 2, 405, 16}}));
    // Narrow gaps and close neighbouring links shrink the width.
    std::vector<Box> tight{{"G", 0, 4, 1}, {"G", 5, 4, 2}, {"G", 10, 100, 3}};
    // The two gap centres, 4.5 and 9.5, are 5 apart, so links of the full width 16 would overlap;
    // at 5 they just meet.
    auto links = WG::boundaryLinks(tight);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0], (Link{0, 1, 4.5, 5}));   // gap after 5; leading room 9; trailing room 2 x (9 - 4.5)
    EXPECT_EQ(links[1], (Link{1, 2, 9.5, 5}));   // gap before 5
    // A merged column with mixed groups has no group and links nothing.
    EXPECT_TRUE(WG::boundaryLinks({{"G", 0, 10, 1}, {std::nullopt, 0, 10, 1}, {"G", 20, 10, 2}}).empty());
    EXPECT_TRUE(WG::boundaryLinks({}).empty());
}

}  // namespace kestrune::window_groups_tests
