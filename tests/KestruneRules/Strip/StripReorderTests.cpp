#include "KestruneRules/Strip/ChordDropZone.hpp"
#include "KestruneRules/Strip/DragDropTarget.hpp"
#include "KestruneRules/Strip/StripDrop.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"
#include "KestruneRules/Strip/StripReorderDrop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace strip_reorder_tests {

using namespace kestrune;

using Chars = std::vector<char>;
using Ids = std::vector<std::uint32_t>;

struct Item {
    char id;
    bool managed;
    friend bool operator==(const Item&, const Item&) = default;
};

std::string text(const std::vector<Item>& items) {
    std::string s;
    for (const auto& i : items) s += i.id;
    return s;
}
std::string text(const Chars& items) { return std::string(items.begin(), items.end()); }

TEST(StripReorder, ApplyOrderMovesOnlyManagedItems) {
    const std::vector<Item> items{{'a', true}, {'b', false}, {'c', true}, {'d', true}};
    auto id = [](const Item& i) { return i.id; };
    auto managed = [](const Item& i) { return i.managed; };
    EXPECT_EQ(text(StripReorder::applyOrder(items, id, managed, Chars{'d', 'a'})), "dbac");
    EXPECT_EQ(text(StripReorder::applyOrder(items, id, managed, Chars{'c', 'd', 'c', 'a'})), "cbda");  // first rank wins
    EXPECT_EQ(text(StripReorder::applyOrder(items, id, managed, Chars{})), "abcd");

    EXPECT_EQ(text(StripReorder::reorderManaged(items, managed, 0, 2)), "cbda");
    EXPECT_EQ(text(StripReorder::reorderManaged(items, managed, 2, 0)), "dbac");
    for (auto [from, to] : {std::pair<std::int64_t, std::int64_t>{1, 1}, {0, 3}, {-1, 0}, {3, 0}}) {
        EXPECT_EQ(text(StripReorder::reorderManaged(items, managed, from, to)), "abcd") << from << "→" << to;
    }
}

TEST(StripReorder, PlaceBeforeAndBlocks) {
    const Chars order{'a', 'b', 'c', 'd', 'e'};
    EXPECT_EQ(text(StripReorder::placeBefore(order, 'd', std::optional<char>('b'))), "adbce");
    EXPECT_EQ(text(StripReorder::placeBefore(order, 'b', std::optional<char>('b'))), "acdeb");
    EXPECT_EQ(text(StripReorder::placeBefore(order, 'b', std::optional<char>('z'))), "acdeb");
    EXPECT_EQ(text(StripReorder::placeBefore(order, 'x', std::optional<char>())), "abcdex");

    EXPECT_EQ(text(StripReorder::placeBlockBefore(order, Chars{'d', 'b'}, std::optional<char>('a'))), "bdace");
    EXPECT_EQ(text(StripReorder::placeBlockBefore(order, Chars{'d', 'b'}, std::optional<char>('d'))), "acebd");
    EXPECT_EQ(text(StripReorder::placeBlockBefore(order, Chars{'y', 'd', 'x'}, std::optional<char>('b'))), "adyxbce");
    EXPECT_EQ(text(StripReorder::placeBlockBefore(order, Chars{}, std::optional<char>('b'))), "abcde");

    const std::unordered_set<char> bd{'b', 'd'};
    EXPECT_EQ(text(StripReorder::moveBlock(order, bd, 3)), "acbde");
    EXPECT_EQ(text(StripReorder::moveBlock(order, bd, 10)), "acebd");
    EXPECT_EQ(text(StripReorder::moveBlock(order, bd, -5)), "bdace");
    EXPECT_EQ(text(StripReorder::moveBlock(order, std::unordered_set<char>{'z'}, 1)), "abcde");
}

TEST(StripReorder, Rebase) {
    EXPECT_EQ(StripReorder::rebased(Ids{1, 100, 2, 200}, Ids{2, 1}), (Ids{100, 2, 1, 200}));
    EXPECT_EQ(StripReorder::rebased(Ids{1, 2}, Ids{2, 1}), std::nullopt);
    EXPECT_EQ(StripReorder::rebased(Ids{100, 101, 1}, Ids{3, 1}), (Ids{3, 100, 101, 1}));
    EXPECT_EQ(StripReorder::rebased(Ids{100}, Ids{}), (Ids{100}));
    // An item remembered twice gathers both runs; one current twice takes them once.
    EXPECT_EQ(StripReorder::rebased(Ids{100, 1, 101, 1, 102}, Ids{2, 1, 1}), (Ids{2, 100, 101, 1, 1, 102}));
    // The caller's own membership test gives the same order.
    const Ids current{3, 1};
    const auto isCurrent = [&](std::uint32_t id) { return std::find(current.begin(), current.end(), id) != current.end(); };
    EXPECT_EQ(StripReorder::rebased(Ids{100, 101, 1}, current, isCurrent), (Ids{3, 100, 101, 1}));
}

TEST(StripReorder, DragGapAndFinalIndex) {
    const std::vector<double> centres{50, 150, 250};
    const auto gap = StripReorder::insertionGap<double>(centres, 0, 160, 110, 210);
    EXPECT_EQ(gap, 2);
    EXPECT_EQ(StripReorder::dropTarget(0, gap), 1);
    // Dragging the last item back: the middle one changes side once the leading edge passes its centre.
    EXPECT_EQ(StripReorder::insertionGap<double>(centres, 2, 160, 150, 250), 2);
    EXPECT_EQ(StripReorder::insertionGap<double>(centres, 2, 159, 149, 249), 1);
    EXPECT_EQ(StripReorder::dropTarget(2, 1), 1);
}

TEST(StripReorderDrop, RowsAndCaret) {
    const std::vector<Rect> rows{Rect(20, 0, 200, 20), Rect(20, 20, 200, 20), Rect(20, 40, 260, 20)};
    EXPECT_EQ(StripReorderDrop::insertion({100, 5}, rows, 1, 10), 0);
    EXPECT_EQ(StripReorderDrop::insertion({100, 35}, rows, 0, 10), 2);
    EXPECT_EQ(StripReorderDrop::insertion({100, 55}, rows, 0, 10), 3);
    EXPECT_EQ(StripReorderDrop::insertion({100, 25}, rows, 1, 10), 2);  // the dragged row's own midpoint is skipped
    EXPECT_EQ(StripReorderDrop::insertion({10, 0}, rows, 1, 10), 0);    // in the grip, at the very top
    EXPECT_EQ(StripReorderDrop::insertion({9, 5}, rows, 0, 10), std::nullopt);
    EXPECT_EQ(StripReorderDrop::insertion({281, 5}, rows, 0, 10), std::nullopt);
    EXPECT_EQ(StripReorderDrop::insertion({100, 60.5}, rows, 0, 10), std::nullopt);
    EXPECT_EQ(StripReorderDrop::insertion({100, 5}, rows, 3, 10), std::nullopt);
    EXPECT_EQ(StripReorderDrop::insertion({100, 5}, rows, -1, 10), std::nullopt);
    EXPECT_EQ(StripReorderDrop::insertion({100, 5}, {}, 0, 10), std::nullopt);

    const std::vector<Rect> spaced{Rect(0, 0, 100, 20), Rect(0, 30, 100, 20)};
    EXPECT_EQ(StripReorderDrop::caretY(0, spaced), 0);
    EXPECT_EQ(StripReorderDrop::caretY(1, spaced), 25);
    EXPECT_EQ(StripReorderDrop::caretY(2, spaced), 50);
    EXPECT_EQ(StripReorderDrop::caretY(3, spaced), std::nullopt);
    EXPECT_EQ(StripReorderDrop::caretY(-1, spaced), std::nullopt);
    EXPECT_EQ(StripReorderDrop::caretY(0, {}), std::nullopt);
}

TEST(StripDrop, BoxesInAListAndInRows) {
    using Box = StripDrop::Box<int>;
    const std::vector<Box> list{{1, Rect(0, 0, 100, 20)}, {2, Rect(0, 20, 100, 20)}, {3, Rect(0, 40, 100, 20)}};
    EXPECT_EQ(StripDrop::insertionBefore<int>(list, {50, 30}, true, std::nullopt), 2);
    EXPECT_EQ(StripDrop::insertionBefore<int>(list, {50, 31}, true, std::nullopt), 3);
    EXPECT_EQ(StripDrop::insertionBefore<int>(list, {50, 30}, true, 2), 3);
    EXPECT_EQ(StripDrop::insertionBefore<int>(list, {50, 51}, true, std::nullopt), std::nullopt);

    // Two rows of two boxes.
    const std::vector<Box> grid{{1, Rect(0, 0, 100, 100)}, {2, Rect(100, 0, 100, 100)},
                                {3, Rect(0, 100, 100, 100)}, {4, Rect(100, 100, 100, 100)}};
    EXPECT_EQ(StripDrop::insertionBefore<int>(grid, {40, 50}, false, std::nullopt), 1);
    EXPECT_EQ(StripDrop::insertionBefore<int>(grid, {60, 50}, false, std::nullopt), 2);
    EXPECT_EQ(StripDrop::insertionBefore<int>(grid, {160, 50}, false, std::nullopt), 3);  // next row's first
    EXPECT_EQ(StripDrop::insertionBefore<int>(grid, {160, 150}, false, std::nullopt), std::nullopt);
    EXPECT_EQ(StripDrop::insertionBefore<int>(grid, {60, 150}, false, 4), std::nullopt);
}

TEST(DragDropTarget, MoreThanHalfOnAnotherDisplay) {
    const std::vector<Rect> displays{Rect(0, 0, 1000, 1000), Rect(1000, 0, 1000, 1000)};
    EXPECT_EQ(DragDropTarget::target(Rect(900, 0, 200, 100), {1050, 50}, 0, displays), std::nullopt);  // exactly half
    EXPECT_EQ(DragDropTarget::target(Rect(899, 0, 200, 100), {1050, 50}, 0, displays), std::nullopt);
    EXPECT_EQ(DragDropTarget::target(Rect(901, 0, 200, 100), {1050, 50}, 0, displays), 1);
    EXPECT_EQ(DragDropTarget::target(Rect(901, 0, 200, 100), {950, 50}, 0, displays), std::nullopt);  // pointer home
    EXPECT_EQ(DragDropTarget::target(Rect(0, 0, 200, 100), {50, 50}, 1, displays), 0);
    EXPECT_EQ(DragDropTarget::target(Rect(1100, 0, 200, 100), {1150, 50}, 1, displays), std::nullopt);  // never home
    EXPECT_EQ(DragDropTarget::target(Rect(1100, 0, 0, 100), {1150, 50}, 0, displays), std::nullopt);
}

TEST(ChordDropZone, ZonesAndSlots) {
    EXPECT_DOUBLE_EQ(ChordDropZone::edgeExtent(100), 100.0 / 3);
    EXPECT_EQ(ChordDropZone::edgeExtent(300), 60);
    EXPECT_EQ(ChordDropZone::edgeExtent(1000), 120);
    EXPECT_EQ(ChordDropZone::edgeExtent(150), 48);
    EXPECT_EQ(ChordDropZone::bandExtent(500), 100);

    using C = ChordDropZone::Candidate;
    using H = ChordDropZone::Hit;
    // A 500 × 500 window: edge zones 100 deep, bands 100 deep.
    const std::vector<C> candidates{{1, Rect(0, 0, 500, 500), true}, {2, Rect(0, 0, 1000, 1000), false}};
    struct Row {
        Point pointer;
        std::optional<H> expected;
    };
    const Row rows[] = {
        {{50, 250}, H{ChordDropZone::Strip{1, false}, true}},
        {{400, 250}, H{ChordDropZone::Strip{1, true}, true}},
        {{250, 50}, H{ChordDropZone::Stack{1, true}, true}},
        {{250, 400}, H{ChordDropZone::Stack{1, false}, true}},
        {{250, 250}, std::nullopt},  // the middle: no drop, though the second candidate holds the pointer too
        {{50, 600}, H{ChordDropZone::Strip{2, false}, false}},
        {{2000, 250}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(toString(row.pointer));
        EXPECT_EQ(ChordDropZone::resolve(row.pointer, candidates, 9, Axis::horizontal), row.expected);
    }
    EXPECT_EQ(ChordDropZone::resolve({50, 250}, candidates, 1, Axis::horizontal),
              (H{ChordDropZone::Strip{2, false}, false}));
    // On a vertical strip the main edges are the top and bottom.
    EXPECT_EQ(ChordDropZone::resolve({250, 50}, candidates, 9, Axis::vertical), (H{ChordDropZone::Strip{1, false}, true}));

    const std::vector<std::vector<std::uint32_t>> columns{{1}, {2, 3}, {4}};
    EXPECT_EQ(ChordDropZone::stripSlot(2, false, columns, 9), 1u);
    EXPECT_EQ(ChordDropZone::stripSlot(3, true, columns, 9), 3u);
    EXPECT_EQ(ChordDropZone::stripSlot(4, true, columns, 1), 3u);
    EXPECT_EQ(ChordDropZone::stripSlot(3, true, columns, 2), 2u);
    EXPECT_EQ(ChordDropZone::stripSlot(7, true, columns, 9), std::nullopt);
}

}  // namespace strip_reorder_tests
