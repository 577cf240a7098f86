#include "tests/Kestrune/MinimapView/MinimapLaneEditFixture.hpp"

#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

std::vector<std::uint32_t> drawnAt2x(MinimapLaneScene& s) {
    // Past every fade a change starts.
    s.now += 10;
    ViewSurface surface(s.size, 2);
    s.host.render(surface);
    return surface.pixels();
}

void changeKeptItem(MinimapState& state, WindowNumber id, const std::function<void(MinimapItem&)>& edit) {
    for (auto& lane : state.lanes)
        for (auto& item : lane.items)
            if (item.id == id) edit(item);
    for (auto& item : state.items)
        if (item.id == id) edit(item);
}

// A lane tile whose inputs are unchanged keeps the subtrees built for it;
// one whose inputs change must draw as a board that never built it before:
// the reference takes its lanes away for one build (no tile is kept), then
// gets them back with the change.
TEST(MinimapKeptTile, ATileWhoseInputsChangeDrawsAsABoardBuiltAfresh) {
    struct Change {
        std::string name;
        std::function<void(MinimapLaneScene&)> apply;
    };
    const auto state = [](std::function<void(MinimapState&)> edit) {
        return [edit](MinimapLaneScene& s) { s.model.editState(edit); };
    };
    const std::vector<Change> changes = {
        {"a title", state([](MinimapState& st) { changeKeptItem(st, 3, [](MinimapItem& i) { i.title = "Renamed"; }); })},
        {"the focus", state([](MinimapState& st) { changeKeptItem(st, 3, [](MinimapItem& i) { i.isFocused = true; }); })},
        {"the focus on an inactive display", state([](MinimapState& st) {
             st.isActiveDisplay = false;
             changeKeptItem(st, 1, [](MinimapItem& i) { i.isFocused = true; });
         })},
        {"a jump label", state([](MinimapState& st) { st.jumpLabels[4] = "K"; })},
        {"the selection", [](MinimapLaneScene& s) { s.model.setSelectedIDs({2}); }},
        {"the active lane", state([](MinimapState& st) {
             st.lanes[0].isActive = false;
             st.lanes[1].isActive = true;
         })},
        {"a lane scrolled", state([](MinimapState& st) { st.lanes[2].scrollOffset = 400; })},
        {"a floating window", state([](MinimapState& st) { changeKeptItem(st, 6, [](MinimapItem& i) { i.isFloating = true; }); })},
        // The lanes below move: their tiles are kept whole, placed anew.
        {"the lane above lowered", state([](MinimapState& st) { st.lanes[0].rowHeight = 30; })},
        {"a tile resized", [](MinimapLaneScene& s) {
             s.view->resizeChanged(false, 2, s.model.state().items[2], 30, 0.3);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        MinimapLaneScene s;
        const auto before = drawnAt2x(s);
        change.apply(s);
        s.rebuild();
        const auto after = drawnAt2x(s);
        EXPECT_NE(after, before) << "the change shows";

        MinimapLaneScene fresh;
        forgetKeptTiles(fresh);
        change.apply(fresh);
        fresh.rebuild();
        EXPECT_EQ(after, drawnAt2x(fresh));
    }
}

// A lane's height change keeps its tiles' edges (their handlers and hint)
// and places them again over the new faces: a hovered edge's hint spans the
// tile's new height as on a board that built the tile at that height.
TEST(MinimapKeptTile, AHoveredEdgeSpansItsTilesNewHeightAsOnABoardBuiltAfresh) {
    const std::string edgeID = MinimapView::tileID(1) + "-edge-trailing";
    const auto hover = [&](MinimapLaneScene& s) {
        const Rect edge = s.node(edgeID).frame;
        s.event(PanelPointerEvent::Kind::moved, {edge.midX(), edge.minY() + 4});
        s.rebuild();
    };
    const auto lower = [](MinimapState& st) { st.lanes[0].rowHeight = 36; };

    MinimapLaneScene s;
    const auto unhovered = drawnAt2x(s);
    hover(s);
    const auto hovered = drawnAt2x(s);
    ASSERT_NE(hovered, unhovered) << "the hovered edge shows its hint";
    s.model.editState(lower);
    s.rebuild();
    const auto after = drawnAt2x(s);
    EXPECT_NE(after, hovered) << "the change shows";

    MinimapLaneScene fresh;
    fresh.model.editState(lower);
    fresh.rebuild();
    hover(fresh);
    EXPECT_EQ(s.node(edgeID).frame, fresh.node(edgeID).frame);
    EXPECT_EQ(after, drawnAt2x(fresh));
}

/// Three windows on one strip, the third out of view.
struct MinimapStripScene : MinimapViewScene {
    MinimapStripScene() {
        size = {600, 120};
        model.editState([](MinimapState& st) {
            st.items = {boardItem(1, 0, 100), boardItem(2, 100, 100), boardItem(3, 200, 100)};
            st.contentExtent = 300;
            st.viewportWidth = 200;
            st.lanes = {boardLane("a", st.items, 50, true)};
        });
        rebuild();
    }
};

std::vector<std::uint32_t> drawnAt2x(MinimapStripScene& s) {
    s.now += 10;
    ViewSurface surface(s.size, 2);
    s.host.render(surface);
    return surface.pixels();
}

// The single strip's tiles are kept the same way while nothing is dragged or
// resized: a tile whose inputs change (or that only moves) must draw as a
// strip that never built it before, and a drag builds every tile afresh.
TEST(MinimapKeptTile, AStripTileWhoseInputsChangeDrawsAsAStripBuiltAfresh) {
    struct Change {
        std::string name;
        std::function<void(MinimapStripScene&)> apply;
    };
    const auto state = [](std::function<void(MinimapState&)> edit) {
        return [edit](MinimapStripScene& s) { s.model.editState(edit); };
    };
    const std::vector<Change> changes = {
        {"a title", state([](MinimapState& st) { changeKeptItem(st, 2, [](MinimapItem& i) { i.title = "Renamed"; }); })},
        {"the focus", state([](MinimapState& st) { changeKeptItem(st, 2, [](MinimapItem& i) { i.isFocused = true; }); })},
        {"a jump label", state([](MinimapState& st) { st.jumpLabels[1] = "K"; })},
        {"the selection", [](MinimapStripScene& s) { s.model.setSelectedIDs({3}); }},
        {"scrolled, the first tile out of view", state([](MinimapState& st) { st.scrollOffset = 100; })},
        {"a floating window", state([](MinimapState& st) { changeKeptItem(st, 1, [](MinimapItem& i) { i.isFloating = true; }); })},
        // Every tile moves: kept whole, placed anew.
        {"the content moved", state([](MinimapState& st) { st.contentOrigin = 30; })},
        {"a tile resized", [](MinimapStripScene& s) { s.view->resizeChanged(false, 1, s.model.state().items[1], 30, 0.3); }},
        {"a tile dragged", [](MinimapStripScene& s) {
             s.view->tileDragChanged(ViewDragValue{{10, 25}, {70, 25}, {60, 0}}, std::nullopt, s.model.state().items[0], 0,
                                     true, Size{576, 50}, 1.92);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        MinimapStripScene s;
        const auto before = drawnAt2x(s);
        change.apply(s);
        s.rebuild();
        const auto after = drawnAt2x(s);
        EXPECT_NE(after, before) << "the change shows";

        MinimapStripScene fresh;
        forgetKeptTiles(fresh);
        change.apply(fresh);
        fresh.rebuild();
        EXPECT_EQ(after, drawnAt2x(fresh));
    }
}

}  // namespace
}  // namespace kestrune
