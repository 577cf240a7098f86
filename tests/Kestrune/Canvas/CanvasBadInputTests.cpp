#include "CanvasFixture.hpp"

#include <cmath>
#include <limits>

namespace kestrune::testing {
namespace {

using V = std::vector<std::uint32_t>;

// Ids that mean nothing, duplicate records, lanes and stacks that are gone,
// indices at the ends of their range: every operation ignores what it cannot
// use, keeps every window, and the next normalization clears the rest.
class CanvasBadInput : public CanvasFixture {
protected:
    void SetUp() override {
        addAll({1, 2, 3, 4});
        add(5, {.hidden = true});
        canvas->windows.push_back(window(3));
        lanes({{"A", {1, 2, 3}}, {"B", {4, 5}}});
        canvas->laneOf[90] = LaneID("gone");
        stack("s", {2, 3, 91});
        stack("t", {4});
        canvas->stackSelected[StackID("gone")] = 92;
        canvas->laneSelected[LaneID("gone")] = 93;
        canvas->groupOf[94] = GroupID("g");
        canvas->storedActiveLane = LaneID("gone");
    }
    void expectEveryWindowKept() {
        for (std::uint32_t id : {1u, 2u, 3u, 4u, 5u}) EXPECT_TRUE(canvas->containsWindow(id)) << id;
    }
};

TEST_F(CanvasBadInput, ViewsAnswerEmptyOrTheWholeStrip) {
    const StripLayout::Configuration configuration{};
    for (std::int64_t index : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1}, std::int64_t{4},
                               std::numeric_limits<std::int64_t>::max()}) {
        canvas->focusedIndex = index;
        EXPECT_NE(canvas->focusedWindow(), nullptr);
        EXPECT_FALSE(canvas->navigationOrder(configuration).empty());
        canvas->revealFocusedStackMember(99);
        canvas->recordFocusSelection();
    }
    EXPECT_TRUE(canvas->windowsInLane(LaneID("gone")).empty());
    EXPECT_TRUE(canvas->laneMembers(LaneID("gone")).empty());
    EXPECT_TRUE(canvas->windowsInStack(StackID("gone")).empty());
    EXPECT_TRUE(canvas->groupMembers(94).empty());
    EXPECT_EQ(canvas->stackArrivalMember(StackID("gone"), {}, configuration), nullptr);
    EXPECT_EQ(canvas->laneStartIndex(LaneID("gone")), 5);  // 3 is listed twice
    EXPECT_EQ(canvas->stripContaining(90).windows.size(), 0u);
    canvas->laneOrder.clear();  // a lane entry whose lane vanished from the order
    EXPECT_EQ(canvas->stripContaining(90).windows.size(), 5u);
}

TEST_F(CanvasBadInput, EditsWithUnknownIdsChangeNothingOfThePresentWindows) {
    const std::string before = picture(*canvas);
    canvas->removeFromGroups({95, 96}, false);
    canvas->refocus(97);
    canvas->seatLaneArrivals({98});
    canvas->reKeyWindow(99, 100);
    canvas->renameLane(LaneID("gone"), LaneID("A"));
    canvas->dropWindowReferences(101, true);
    canvas->removeWindow(102);
    EXPECT_EQ(picture(*canvas), before);
    expectEveryWindowKept();
}

TEST_F(CanvasBadInput, NormalizationPrunesLeftoversAndKeepsEveryWindow) {
    canvas->normalizeArrangement();
    expectEveryWindowKept();
    EXPECT_FALSE(canvas->laneOf.contains(90));
    EXPECT_FALSE(canvas->stackOf.contains(91));
    EXPECT_FALSE(canvas->stackOf.contains(4));
    EXPECT_FALSE(canvas->stackSelected.contains(StackID("gone")));
    EXPECT_FALSE(canvas->laneSelected.contains(LaneID("gone")));
    EXPECT_NE(canvas->storedActiveLane, LaneID("gone"));
    EXPECT_EQ(picture(*canvas), "A:[1 2+3+3] B:[4] | f:1");
}

// A NaN width compares as equal to everything, so it never spreads to its stack
// mates; an infinite one is lowered like any other too-wide member.
TEST_F(CanvasBadInput, NonFiniteWidthsAreNeverWrittenOverFiniteOnes) {
    canvas = std::make_shared<Canvas>(SpaceKey{"D", 1});
    add(1, {.width = std::numeric_limits<double>::quiet_NaN()});
    add(2, {.width = 600});
    add(3, {.width = std::numeric_limits<double>::infinity()});
    add(4, {.width = 500});
    lanes({{"A", {1, 2, 3, 4}}});
    stack("s", {1, 2});
    stack("t", {3, 4});
    canvas->normalizeArrangement();
    EXPECT_EQ(window(2)->requestedWidth, 600);
    EXPECT_EQ(window(3)->requestedWidth, 500);
    EXPECT_EQ(window(4)->requestedWidth, 500);
    EXPECT_TRUE(std::isnan(window(1)->requestedWidth));
}

}  // namespace
}  // namespace kestrune::testing
