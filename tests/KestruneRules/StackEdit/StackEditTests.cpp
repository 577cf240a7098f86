/*
 * Exercises the editing rules for columns of stacked windows as pure functions over window ids. A
 * strip order and a map from window to stack id become columns, an edit turns columns into new
 * columns or refuses with no value, and assign() turns columns back into a map of stack ids.
 * Further cases cover windows that are away for a while and frames that a window chose instead of
 * the one written. Inputs are small literal lists, so an expected result can be traced by hand.
 */
#include "KestruneRules/Stack/StackEdit.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrune::stack_edit_tests {

using Columns = StackEdit::Columns;
using StackMap = StackEdit::StackMap;
const StackID A("A"), B("B"), C("C");

TEST(StackEditColumns, OnlyConsecutiveMembersShareAColumn) {
    // 1 and 3 share an id but 2 stands between them, so columns() keeps them apart. The order has
    // to go through contiguous() first for the two to form one column.
    StackMap stackOf{{1, A}, {3, A}};
    EXPECT_EQ(StackEdit::columns({1, 2, 3}, stackOf), (Columns{{1}, {2}, {3}}));
    auto order = StackEdit::contiguous({1, 2, 3}, stackOf);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 3, 2}));
    EXPECT_EQ(StackEdit::columns(order, stackOf), (Columns{{1, 3}, {2}}));
    EXPECT_EQ(StackEdit::columns({}, stackOf), Columns{});
    // Two different stacks side by side stay two columns.
    EXPECT_EQ(StackEdit::columns({1, 2, 3, 4}, {{1, A}, {2, A}, {3, B}, {4, B}}), (Columns{{1, 2}, {3, 4}}));
}

TEST(StackEditContiguous, StacksStandAtTheirFirstMember) {
    // A gathers where 2 stands and B where 3 stands. The unstacked windows 1 and 4 keep their
    // relative order, which gives 1, 2 5, 3 6, 4.
    StackMap stackOf{{2, A}, {5, A}, {3, B}, {6, B}};
    EXPECT_EQ(StackEdit::contiguous({1, 2, 3, 4, 5, 6}, stackOf), (std::vector<uint32_t>{1, 2, 5, 3, 6, 4}));
}

// A result of std::nullopt means the edit is refused. That differs from a valid result that
// happens to equal the input, as in the drop of 4 beside the column of 2.
TEST(StackEditEdits, TableOfEdits) {
    struct Case {
        const char* what;
        std::optional<Columns> got;
        std::optional<Columns> want;
    };
    const Columns three{{1, 2, 3}};
    const Columns strip{{1}, {2, 3}, {4}};
    // A window leaves its old column, and a column left empty disappears. Stacking sideways
    // appends at the bottom, so 1 stacked right gives {2, 3, 1}. A drop that does not fit gets its
    // own column right after the target's. A group takes the place of its first member in strip
    // order, and what is left of that column follows it: {2, 4} gives {1}, {2, 4}, {3}.
    Case cases[] = {
        {"unstack lone window", StackEdit::unstack(1, Columns{{1}, {2}}), std::nullopt},
        {"unstack absent window", StackEdit::unstack(9, three), std::nullopt},
        {"unstack middle", StackEdit::unstack(2, three), Columns{{1, 3}, {2}}},
        {"stack left from first column", StackEdit::stack(1, StackEdit::Side::left, strip), std::nullopt},
        {"stack right from last column", StackEdit::stack(4, StackEdit::Side::right, strip), std::nullopt},
        {"stack lone window right removes its column", StackEdit::stack(1, StackEdit::Side::right, strip),
         Columns{{2, 3, 1}, {4}}},
        {"stack from a stack left", StackEdit::stack(3, StackEdit::Side::left, strip), Columns{{1, 3}, {2}, {4}}},
        {"stackOnto above", StackEdit::stackOnto(4, 3, true, strip), Columns{{1}, {2, 4, 3}}},
        {"stackOnto below", StackEdit::stackOnto(1, 2, false, strip), Columns{{2, 1, 3}, {4}}},
        {"stackOnto from elsewhere", StackEdit::stackOnto(7, 1, true, strip), Columns{{7, 1}, {2, 3}, {4}}},
        {"stackOnto itself", StackEdit::stackOnto(2, 2, true, strip), std::nullopt},
        {"stackOnto missing target", StackEdit::stackOnto(2, 9, true, strip), std::nullopt},
        {"drop that fits stacks", StackEdit::drop(4, 3, true, true, strip), Columns{{1}, {2, 4, 3}}},
        {"drop that does not fit ignores above", StackEdit::drop(4, 2, true, false, strip),
         Columns{{1}, {2, 3}, {4}}},
        {"drop beside", StackEdit::drop(1, 3, false, false, strip), Columns{{2, 3}, {1}, {4}}},
        {"drop onto missing target", StackEdit::drop(1, 9, false, false, strip), std::nullopt},
        {"drop onto itself", StackEdit::drop(1, 1, false, false, strip), std::nullopt},
        {"group", StackEdit::group({2, 4}, strip), Columns{{1}, {2, 4}, {3}}},
        {"group with a missing member", StackEdit::group({2, 9}, strip), std::nullopt},
        {"group of one", StackEdit::group({2}, strip), std::nullopt},
        {"group of none", StackEdit::group({}, strip), std::nullopt},
        {"group keeps strip order", StackEdit::group({4, 1}, strip), Columns{{1, 4}, {2, 3}}},
        {"moveWithin up from top", StackEdit::moveWithin(1, LaneDirection::up, three), std::nullopt},
        {"moveWithin down from bottom", StackEdit::moveWithin(3, LaneDirection::down, three), std::nullopt},
        {"moveWithin in a lone column", StackEdit::moveWithin(1, LaneDirection::down, strip), std::nullopt},
        {"moveWithin down", StackEdit::moveWithin(1, LaneDirection::down, three), Columns{{2, 1, 3}}},
        {"moveWithin up", StackEdit::moveWithin(3, LaneDirection::up, three), Columns{{1, 3, 2}}},
    };
    // All rows fail on this one line, so the row's text is needed to tell which edit went wrong.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Within names the neighbour to go to. Cross is the answer past either end, in a column of one,
// and for a window such as 9 that no column holds.
TEST(StackEditStep, StaysInsideTheColumnOrCrosses) {
    const Columns columns{{1, 2, 3}, {4}};
    EXPECT_EQ(StackEdit::step(1, LaneDirection::up, columns), StackEdit::Step{StackEdit::Cross{}});
    EXPECT_EQ(StackEdit::step(1, LaneDirection::down, columns), StackEdit::Step{StackEdit::Within{2}});
    EXPECT_EQ(StackEdit::step(3, LaneDirection::up, columns), StackEdit::Step{StackEdit::Within{2}});
    EXPECT_EQ(StackEdit::step(3, LaneDirection::down, columns), StackEdit::Step{StackEdit::Cross{}});
    EXPECT_EQ(StackEdit::step(4, LaneDirection::down, columns), StackEdit::Step{StackEdit::Cross{}});
    EXPECT_EQ(StackEdit::step(9, LaneDirection::down, columns), StackEdit::Step{StackEdit::Cross{}});
}

// The count to keep is held between 1 and the column's size, so 0 and -5 still keep window 1 and 9
// keeps all four. Each spilled window becomes its own column, in the old order.
TEST(StackEditSpilling, ClampsTheCountToKeep) {
    const StackEdit::Column column{1, 2, 3, 4};
    EXPECT_EQ(StackEdit::spilling(column, 0), (Columns{{1}, {2}, {3}, {4}}));
    EXPECT_EQ(StackEdit::spilling(column, -5), (Columns{{1}, {2}, {3}, {4}}));
    EXPECT_EQ(StackEdit::spilling(column, 2), (Columns{{1, 2}, {3}, {4}}));
    EXPECT_EQ(StackEdit::spilling(column, 9), (Columns{{1, 2, 3, 4}}));
    // The largest possible count must act like any other count past the end, so arithmetic on it
    // must not overflow.
    EXPECT_EQ(StackEdit::spilling(column, INT64_MAX), (Columns{{1, 2, 3, 4}}));
    // An empty column gives no columns at all, even though the count to keep is otherwise raised
    // to at least 1.
    EXPECT_EQ(StackEdit::spilling({}, 3), Columns{});
}

// Hands out predictable ids, new1, new2 and so on, and counts the requests, so a test can check
// both which column got an id and that none was wasted.
struct Minter {
    int calls = 0;
    std::function<StackID()> fn() {
        // The function captures a pointer to this object, so the Minter must outlive it. Copies of
        // the function share the one counter, and the increment comes first, so numbering starts
        // at 1.
        return [this] { return StackID("new" + std::to_string(++calls)); };
    }
};

TEST(StackEditAssign, KeepsIdsWithTheColumnHoldingMostFormerMembers) {
    Minter mint;
    // A's former members: 1, 2 (now together) and 3 (now with 4 and 5).
    StackMap previous{{1, A}, {2, A}, {3, A}};
    // The second column holds two of A's former members and the first only one, so A goes to the
    // second although it comes later. The first column shares one new id, and window 6 stands
    // alone and gets no entry.
    auto result = StackEdit::assign({{3, 4, 5}, {1, 2}, {6}}, previous, {}, mint.fn());
    EXPECT_EQ(result, (StackMap{{1, A}, {2, A}, {3, StackID("new1")}, {4, StackID("new1")}, {5, StackID("new1")}}));
    EXPECT_EQ(mint.calls, 1);
}

TEST(StackEditAssign, FreshColumnsGetOneNewIdEach) {
    Minter mint;
    // Ids are minted per column and in column order: {1, 2, 3} takes new1 and {5, 6} takes new2.
    // The lone 4 must not use one up, or 6 would end with new3.
    auto result = StackEdit::assign({{1, 2, 3}, {4}, {5, 6}}, {}, {}, mint.fn());
    EXPECT_EQ(mint.calls, 2);
    EXPECT_EQ(result.at(1), StackID("new1"));
    EXPECT_EQ(result.at(3), StackID("new1"));
    EXPECT_EQ(result.at(6), StackID("new2"));
    EXPECT_FALSE(result.contains(4));
}

TEST(StackEditAssign, ElsewhereMustBeStrictlySmaller) {
    Minter mint;
    StackMap previous{{1, A}, {2, A}};
    // The third argument says how many members of A are elsewhere. Two here against two there is
    // not enough to keep A, while two against one is.
    EXPECT_EQ(StackEdit::assign({{1, 2}}, previous, {{A, 2}}, mint.fn()).at(1), StackID("new1"));
    EXPECT_EQ(StackEdit::assign({{1, 2}}, previous, {{A, 1}}, mint.fn()).at(1), A);
}

TEST(StackEditAssign, TieKeepsTheEarlierColumnAndTheFirstIdRead) {
    Minter mint;
    StackMap previous{{1, A}, {2, A}, {3, A}, {4, A}, {5, B}, {6, B}};
    // The first two columns hold two former members of A each, so the earlier one keeps it and the
    // other gets new1. Window 7 has no former id and takes B from its column mates.
    auto result = StackEdit::assign({{1, 2}, {3, 4}, {5, 6, 7}}, previous, {}, mint.fn());
    EXPECT_EQ(result.at(1), A);
    EXPECT_EQ(result.at(3), StackID("new1"));
    EXPECT_EQ(result.at(7), B);
    // One column with two former ids of equal count takes the one read first.
    StackMap mixed{{1, B}, {2, A}};
    // B and A have one member each, and window 1, which carries B, is read first.
    EXPECT_EQ(StackEdit::assign({{1, 2}}, mixed, {}, mint.fn()).at(2), B);
}

TEST(StackEditRetained, MembersComeBackInTheirPreviousOrder) {
    StackMap previous{{1, A}, {2, A}, {3, A}, {4, A}};
    // 2 and 4 are away (native full screen); 1 and 3 remain stacked.
    auto result = StackEdit::includingRetainedMembers({{1, 3}, {5}}, previous, {1, 2, 3, 4}, {1, 2, 3, 4, 5},
                                                      std::nullopt, false);
    // The missing windows go back between their old neighbours by the previous order instead of
    // being added at the end. Column {5} has no part in the stack and stays as it was.
    EXPECT_EQ(result, (Columns{{1, 2, 3, 4}, {5}}));
}

TEST(StackEditRetained, HomeColumnRules) {
    StackMap previous{{1, A}, {2, A}, {3, A}};
    // Nothing missing: unchanged.
    EXPECT_EQ(StackEdit::includingRetainedMembers({{1, 2, 3}}, previous, {1, 2}, {1, 2, 3}, std::nullopt, false),
              (Columns{{1, 2, 3}}));
    // The only column with A's members also holds an outsider: not a home unless grouping.
    EXPECT_EQ(StackEdit::includingRetainedMembers({{1, 9}}, previous, {3}, {1, 3}, std::nullopt, false),
              (Columns{{1, 9}}));
    // With the last argument true, the outsider 9 no longer rules the column out, and 3 is added
    // after it.
    EXPECT_EQ(StackEdit::includingRetainedMembers({{1, 9}}, previous, {3}, {1, 3}, std::nullopt, true),
              (Columns{{1, 9, 3}}));
    // The joining window does not spoil a home column, nor counts.
    EXPECT_EQ(StackEdit::includingRetainedMembers({{9, 1}}, previous, {3}, {3, 1}, 9u, false), (Columns{{9, 3, 1}}));
    // A missing member absent from the previous order stays out.
    EXPECT_EQ(StackEdit::includingRetainedMembers({{1, 2}}, previous, {3}, {1, 2}, std::nullopt, false),
              (Columns{{1, 2}}));
    // No column holds any member: skipped.
    EXPECT_EQ(StackEdit::includingRetainedMembers({{7}}, previous, {3}, {1, 2, 3}, std::nullopt, false),
              (Columns{{7}}));
}

// Both checks compare a frame with the one that was written and with the size that came back
// instead. The tolerance is about a point: a deviation of 1 passes and one of 2 fails.
TEST(StackEditAnswers, AppAndSizeAnswers) {
    const Rect written{100, 50, 600, 400};
    const StackEdit::HeightAnswer real{400, 380};
    EXPECT_TRUE(StackEdit::isAppAnswer({100, 50, 600, 380.5}, written, real, false, false));
    // Position, width and height are each off by exactly 1 here and still count.
    EXPECT_TRUE(StackEdit::isAppAnswer({101, 49, 601, 379}, written, real, false, false));
    EXPECT_FALSE(StackEdit::isAppAnswer({100, 50, 600, 400}, written, real, false, false));  // asked, not got
    // Either flag alone turns the answer down, even though the frame matches. A missing written
    // frame or a missing answer does the same.
    EXPECT_FALSE(StackEdit::isAppAnswer({100, 50, 600, 380.5}, written, real, true, false));
    EXPECT_FALSE(StackEdit::isAppAnswer({100, 50, 600, 380.5}, written, real, false, true));
    EXPECT_FALSE(StackEdit::isAppAnswer({100, 50, 600, 380.5}, std::nullopt, real, false, false));
    EXPECT_FALSE(StackEdit::isAppAnswer({100, 50, 600, 380.5}, written, std::nullopt, false, false));
    EXPECT_FALSE(StackEdit::isAppAnswer({102, 50, 600, 380}, written, real, false, false));

    // The first size is what was asked for and must agree with the written frame. The second is
    // what came back, so 580 by 390.9 is close enough to 580 by 390.
    const StackEdit::SizeAnswer answer{{600, 400}, {580, 390}};
    EXPECT_TRUE(StackEdit::isSizeAnswer({100.5, 50, 580, 390.9}, written, answer, false, false));
    EXPECT_FALSE(StackEdit::isSizeAnswer({100, 50, 600, 400}, written, answer, false, false));
    // An answer to another write does not count.
    EXPECT_FALSE(StackEdit::isSizeAnswer({100, 50, 580, 390}, written, StackEdit::SizeAnswer{{500, 400}, {580, 390}},
                                         false, false));
    EXPECT_FALSE(StackEdit::isSizeAnswer({100, 50, 580, 390}, written, answer, true, false));
    EXPECT_FALSE(StackEdit::isSizeAnswer({100, 50, 580, 390}, written, std::nullopt, false, false));
}

}  // namespace kestrune::stack_edit_tests
