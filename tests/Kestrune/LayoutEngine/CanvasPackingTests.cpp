#include "tests/Kestrune/Canvas/CanvasFixture.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace kestrune {
namespace {

using testing::CanvasFixture;
using V = std::vector<double>;

class CanvasPackingTest : public CanvasFixture {
protected:
    void SetUp() override {
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        LoggerOptions options;
        options.stderrFD = nullFD;
        options.switches.recoveryTraceEnabled = true;
        logger = std::make_unique<Logger>(options);
    }
    void TearDown() override { close(nullFD); }

    V canvasX(std::initializer_list<std::uint32_t> ids) const {
        V xs;
        for (std::uint32_t id : ids) xs.push_back(window(id)->canvasX);
        return xs;
    }
    StripLayout::Configuration configuration{.innerGap = 8};
    int nullFD = -1;
    std::unique_ptr<Logger> logger;
};

TEST_F(CanvasPackingTest, ColumnsFollowEachOtherByTheLargerOfWidthAndMinimum) {
    add(1, {.width = 600});
    add(2, {.width = 500, .minMain = 700});
    add(3, {.width = 400});
    add(4, {.floating = true});
    window(4)->canvasX = -5;
    pack(*canvas, configuration, *logger);
    EXPECT_EQ(canvasX({1, 2, 3, 4}), (V{0, 608, 1316, -5}));
    const auto lines = logger->tailSnapshot();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("layout-probe begin kind=pack"), std::string::npos);
    EXPECT_NE(lines[1].find("layout-probe end kind=pack"), std::string::npos);
}

TEST_F(CanvasPackingTest, ContradictoryLimitsGiveTheMaximumAsWidthButTheMinimumAsAdvance) {
    add(1, {.width = 900, .minMain = 1000, .maxMain = 800});
    add(2);
    EXPECT_EQ(windowSlot(*window(1)).width, 800);
    pack(*canvas, configuration, *logger);
    EXPECT_EQ(canvasX({1, 2}), (V{0, 1008}));
}

TEST_F(CanvasPackingTest, StackMembersShareTheirHeadsColumn) {
    add(1);
    add(2, {.width = 500, .minMain = 300});
    add(3, {.width = 700, .minMain = 550});
    add(4);
    lanes({{"A", {1, 2, 3, 4}}});
    stack("S", {2, 3});
    const auto runs = columnRuns(canvas->tiledWindows(), *canvas);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(ids(runs[1]), (std::vector<std::uint32_t>{2, 3}));
    const auto slot = columnSlot(runs[1]);
    EXPECT_EQ(slot.id, 2u);
    EXPECT_EQ(slot.width, 500);
    EXPECT_EQ(slot.minMain, 550);
    EXPECT_EQ(stackHead(3, *canvas), 2u);
    EXPECT_EQ(stackHead(4, *canvas), 4u);

    // One lane packs as one strip; stacks share a column after normalisation unifies widths.
    pack(*canvas, configuration, *logger);
    EXPECT_EQ(canvasX({1, 2, 3, 4}), (V{0, 608, 608, 608 + 700 + 8}));
}

TEST_F(CanvasPackingTest, EveryLanePacksFromTheStart) {
    addAll({1, 2, 3, 4, 5});
    lanes({{"A", {1, 2}}, {"B", {3, 4, 5}}});
    pack(*canvas, configuration, *logger);
    EXPECT_EQ(canvasX({1, 2, 3, 4, 5}), (V{0, 608, 0, 608, 1216}));
}

TEST_F(CanvasPackingTest, EachStripsWindowsFollowOneAnotherPastTheFloatingOnes) {
    add(1, {.width = 600});
    add(2, {.floating = true});
    add(3, {.width = 500, .minMain = 700});
    add(4, {.width = 400});
    add(5, {.width = 300});
    lanes({{"A", {1, 3}}, {"B", {4, 5}}});
    window(2)->canvasX = -5;
    for (const bool normalised : {false, true}) {
        SCOPED_TRACE(normalised ? "a normalised board" : "a board normalised first");
        for (std::uint32_t id : {1u, 3u, 4u, 5u}) window(id)->canvasX = 99;
        normalised ? packNormalizedBoard(*canvas, configuration, *logger) : pack(*canvas, configuration, *logger);
        EXPECT_EQ(canvasX({1, 3, 4, 5, 2}), (V{0, 608, 0, 408, -5}));
    }
}

TEST_F(CanvasPackingTest, StripsFocusAtTheClampedIndexReducedToItsHead) {
    EXPECT_EQ(layoutStrip({}, *canvas), StripLayout::Strip{});
    addAll({1, 2, 3});
    lanes({{"A", {1, 2, 3}}});
    stack("S", {2, 3});
    const auto tiled = canvas->tiledWindows();
    for (const auto& [index, focused] : std::vector<std::pair<std::int64_t, std::uint32_t>>{{-3, 1}, {7, 2}, {1, 2}}) {
        canvas->focusedIndex = index;
        EXPECT_EQ(layoutStrip(tiled, *canvas).focusedID, focused) << index;
    }
    canvas->laneHeld[LaneID("A")] = {2};
    canvas->laneScroll[LaneID("A")] = 75;
    const auto strip = layoutStrip(tiled, *canvas);
    EXPECT_EQ(strip.heldGroup, (Canvas::WindowSet{2}));
    EXPECT_EQ(strip.scrollOffset, 75);
    EXPECT_EQ(strip.slots.size(), 2u);
}

TEST_F(CanvasPackingTest, TheTiledStripIsTheStripOfTheCopiedTiledList) {
    // Read in place, it must give what the strip of the copied list gives,
    // whatever is out of the strip and wherever the focus index points.
    add(1, {.width = 500, .minMain = 650});
    add(2, {.floating = true});
    add(3, {.minimized = true});
    add(4);
    window(4)->parked = true;
    window(4)->parkedOrigin = Point{1599, 999};
    window(4)->lastManagedRect = Rect{1599, 999, 600, 700};
    add(5, {.hidden = true});
    add(6, {.width = 900, .maxMain = 700});
    canvas->storedScrollOffset = 40;
    canvas->storedHeldGroup = Canvas::WindowSet{4, 6};
    const auto compare = [&](const char* what) {
        for (const std::int64_t index : {-1, 0, 1, 2, 9}) {
            canvas->focusedIndex = index;
            EXPECT_EQ(tiledStrip(*canvas), layoutStrip(canvas->tiledWindows(), *canvas)) << what << " " << index;
        }
    };
    compare("lanes off");
    lanes({{"A", {1, 4, 6}}});
    compare("lanes on, no stack");
    stack("S", {4, 6});
    compare("a stack");
    canvas->windows.clear();
    compare("nothing tiled");
}

TEST_F(CanvasPackingTest, TheEndsStripScrollsAsTheWholeTiledStrip) {
    // Its first, focused and last columns alone must give the whole strip's
    // focus offset and scroll bounds, in every centering mode and wherever
    // the focus index points; a held group or a stack gets the whole strip.
    add(1, {.width = 500, .minMain = 650});
    add(2, {.floating = true});
    add(3, {.width = 900});
    add(4, {.minimized = true});
    add(5, {.width = 300});
    window(5)->parked = true;
    window(5)->parkedOrigin = Point{1599, 999};
    add(6, {.width = 700});
    add(7, {.width = 1200});
    pack(*canvas, configuration, *logger);
    canvas->storedScrollOffset = 340;
    StripLayout::Display display;
    display.visibleFrameTopLeftCG = Rect{0, 25, 1600, 975};
    display.fullFrameTopLeftCG = Rect{0, 0, 1600, 1000};
    const auto compare = [&](const char* what) {
        for (const CenteringMode mode : allCenteringModes) {
            StripLayout::Configuration own = configuration;
            own.centeringMode = mode;
            own.outerGapHorizontal = 10;
            for (const std::int64_t index : {-1, 0, 1, 2, 3, 4, 9}) {
                canvas->focusedIndex = index;
                const auto whole = tiledStrip(*canvas);
                const auto ends = tiledStripEnds(*canvas);
                SCOPED_TRACE(std::string(what) + " index " + std::to_string(index) + " mode " +
                             std::to_string(static_cast<int>(mode)));
                EXPECT_EQ(ends.focusedID, whole.focusedID);
                EXPECT_EQ(ends.scrollOffset, whole.scrollOffset);
                EXPECT_EQ(StripLayout::focusOffset(ends, display, own), StripLayout::focusOffset(whole, display, own));
                EXPECT_EQ(StripLayout::scrollBounds(ends, display, own), StripLayout::scrollBounds(whole, display, own));
                EXPECT_LE(ends.slots.size(), 3u);
            }
        }
    };
    compare("lanes off");
    canvas->storedHeldGroup = Canvas::WindowSet{3, 5};
    canvas->focusedIndex = 1;
    EXPECT_EQ(tiledStripEnds(*canvas), tiledStrip(*canvas)) << "a held group";
    canvas->storedHeldGroup.reset();
    lanes({{"A", {1, 3, 5, 6, 7}}});
    compare("lanes on, no stack");
    stack("S", {5, 6});
    EXPECT_EQ(tiledStripEnds(*canvas), tiledStrip(*canvas)) << "a stack";
    canvas->windows.clear();
    EXPECT_EQ(tiledStripEnds(*canvas), tiledStrip(*canvas)) << "nothing tiled";
}

TEST_F(CanvasPackingTest, LaneStripsFocusTheirSelectedWindowWhenItIsThere) {
    addAll({1, 2, 3, 4});
    lanes({{"A", {1, 2, 3}}, {"B", {4}}});
    stack("S", {2, 3});
    canvas->laneSelected[LaneID("A")] = 3;
    canvas->laneSelected[LaneID("B")] = 1;
    canvas->laneScroll[LaneID("A")] = 30;
    EXPECT_EQ(laneStrip(*canvas, LaneID("A")).focusedID, 2u);
    EXPECT_EQ(laneStrip(*canvas, LaneID("A")).scrollOffset, 30);
    EXPECT_EQ(laneStrip(*canvas, LaneID("B")).focusedID, std::nullopt);
    EXPECT_EQ(laneStrip(*canvas, LaneID("gone")), StripLayout::Strip{});
}

}  // namespace
}  // namespace kestrune
