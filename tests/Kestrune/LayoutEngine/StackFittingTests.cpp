/*
 * Checks how stacked windows share a column: the height each child gets, when a stack is too tall
 * for its lane and gives up children, and how one planned column becomes one item per child. The
 * cases build stacks on the fixture's canvas, give windows minimum heights or earlier answers, and
 * run the fitting functions. Results are read from the return value, from the changed canvas or
 * from the log.
 */
#include "tests/Kestrune/LayoutEngine/LayoutEngineFixture.hpp"

#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/StackFitting.hpp"

namespace kestrune {
namespace {

using testing::LayoutEngineFixture;
using testing::picture;

// Gives predictable ids by counting up from 1 in the last byte. It is passed with std::ref so that
// the count goes on across calls and is not restarted in a copy.
struct StackCountingUUIDs {
    std::uint8_t next = 0;
    UUID operator()() {
        UUID id;
        id.bytes[15] = ++next;
        return id;
    }
};

class StackFittingTest : public LayoutEngineFixture {
protected:
    StackCountingUUIDs uuids;
};

TEST_F(StackFittingTest, AChildKeepsTheHeightItTookForTheSamePlan) {
    struct Case {
        const char* name;
        double columnCross;  // two children share it less one gap
        ManagedWindow::CrossAnswer answer;
        double height;
    };
    // The plan is (608 - 8) / 2 = 300 per child, or (568 - 8) / 2 = 280. An answer of 310 given
    // for 300 is kept while the plan is still 300, dropped once the plan is 280, and 320 is too
    // far from 300 to be kept.
    for (const Case& row : {Case{"took 310 for 300", 608, {300, 310}, 310}, Case{"plan now 280", 568, {300, 310}, 280},
                            Case{"took 320, past the tolerance", 608, {300, 320}, 300}}) {
        // A fresh canvas for each row, so no stack or answer is left from the row before.
        canvas = std::make_shared<Canvas>(SpaceKey{"D", 1});
        addAll({1, 2});
        lanes({{"A", {1, 2}}});
        stack("S", {1, 2});
        window(1)->stackRealCross = row.answer;
        const auto heights = fitStackChildHeights(canvas->tiledWindows(), *canvas, row.columnCross, 8);
        ASSERT_EQ(heights.size(), 2u);
        EXPECT_EQ(heights[0], row.height) << row.name;
    }
}

TEST_F(StackFittingTest, OverflowingStacksSpillTheirBottomChildren) {
    addAll({1, 2, 3, 4, 5, 6});
    for (std::uint32_t id : {1, 2, 3}) window(id)->minCross = 400;
    for (std::uint32_t id : {5, 6}) window(id)->minCross = 600;
    lanes({{"A", {1, 2, 3, 4}}, {"B", {5, 6}}});
    stack("S", {1, 2, 3});
    stack("T", {5, 6});
    const double bandCross = laneBands(*canvas, LaneID("A"), display, configuration)->height();
    // These bounds make the outcome certain: two children need 808 and fit the band, three need
    // 1216 and do not, so exactly one has to leave stack S.
    ASSERT_GT(bandCross, 2 * 400 + 8);
    ASSERT_LT(bandCross, 3 * 400 + 2 * 8);

    splitOverflowingStacks(*canvas, display, configuration, *logger, std::ref(uuids));
    // Window 3 becomes a column right after its old stack, ahead of window 4, and stack T falls
    // apart into two columns.
    EXPECT_EQ(picture(*canvas), "A:[1+2 3 4] B:[5 6] | f:1");
    EXPECT_EQ(logged("splits: bottommost children moved to adjacent columns on "
                     "SpaceKey(displayUUID: \"5A1F0C3E-DISPLAY\", spaceID: 42)"),
              2);
    EXPECT_EQ(window(3)->canvasX, window(1)->canvasX + 600 + 8);  // repacked

    // A second pass finds only stacks that fit, so it changes nothing and the count of log lines
    // stays at two.
    splitOverflowingStacks(*canvas, display, configuration, *logger, std::ref(uuids));
    EXPECT_EQ(logged("splits: "), 2);
}

TEST_F(StackFittingTest, NothingSplitsWithLanesOffOrWithoutStacks) {
    addAll({1, 2});
    // Far taller than the 1000-high display, so it is the missing lanes, and then the missing
    // stack, that prevent a split.
    window(1)->minCross = 5000;
    splitOverflowingStacks(*canvas, display, configuration, *logger, std::ref(uuids));
    lanes({{"A", {1, 2}}});
    splitOverflowingStacks(*canvas, display, configuration, *logger, std::ref(uuids));
    EXPECT_EQ(logged("splits: "), 0);
}

TEST_F(StackFittingTest, StackColumnsExpandIntoOneItemPerChild) {
    addAll({1, 2, 3, 4, 5});
    lanes({{"A", {1, 2, 3, 4, 5}}});
    stack("S", {1, 2});
    stack("T", {4, 5});
    const Rect column{0, 0, 600, 608};
    StripLayout::Place placed;
    placed.target = Rect{10, 0, 580, 608};
    placed.clipped = true;
    StripLayout::Place plain;
    plain.target = Rect{608, 0, 600, 608};
    // There is one item per column, under the id of its first window: 1 stands for stack S, 3 for
    // a single window and 4 for stack T, which is parked.
    const std::vector<StripLayout::ItemPlan> items{
        {1, column, placed},
        {3, Rect{608, 0, 600, 608}, plain},
        {4, Rect{1216, 0, 600, 608}, StripLayout::Park{}},
    };
    const auto expanded = expandStackItems(items, *canvas, canvas->tiledWindows(), stripDisplay(display), {},
                                           configuration);
    ASSERT_EQ(expanded.size(), 5u);
    // The 608-high column splits into 300 + 8 + 300, so the second child starts at 308. Both
    // children keep the column's clipped x of 10 and width of 580.
    EXPECT_EQ(expanded[0].logicalFrame, (Rect{0, 0, 600, 300}));
    EXPECT_EQ(std::get<StripLayout::Place>(expanded[0].disposition).target, (Rect{10, 0, 580, 300}));
    EXPECT_EQ(std::get<StripLayout::Place>(expanded[1].disposition).target, (Rect{10, 308, 580, 300}));
    EXPECT_TRUE(std::get<StripLayout::Place>(expanded[1].disposition).clipped);
    EXPECT_EQ(expanded[2], items[1]);
    EXPECT_EQ(expanded[3].id, 4u);
    EXPECT_EQ(expanded[4].id, 5u);
    EXPECT_TRUE(std::holds_alternative<StripLayout::Park>(expanded[4].disposition));

    ASSERT_TRUE(canvas->stackFrames.contains(StackID("S")));
    const StackFrame& frame = canvas->stackFrames.at(StackID("S"));
    EXPECT_EQ(frame.tops, (std::vector<double>{0, 308}));
    EXPECT_EQ(frame.content, 608);
    EXPECT_EQ(frame.visible.size(), 2u);
    // The parked stack still expands into two parked items, but no frame is recorded for it.
    EXPECT_FALSE(canvas->stackFrames.contains(StackID("T")));
}

}  // namespace
}  // namespace kestrune
