#include "tests/Kestrune/MinimapView/MinimapLaneEditFixture.hpp"
#include "tests/Kestrune/Views/KeptFrame.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using Kind = PanelPointerEvent::Kind;

// The board's gestures through the panel's events, a frame period apart so
// that eased shifts are on their way: after each event only the damage is
// drawn again onto the kept frame at 2×, and it must equal a whole draw. The
// moves within a gesture are bounded and draw a part of the board.
TEST(MinimapKeptFrame, EveryStepOfAHeightResizeAndTileDragRedrawsAsAWholeDraw) {
    MinimapLaneScene s;
    s.model.onLaneDrop = [&](WindowNumber, const LaneLayout::Destination&) { s.calls.push_back("lane drop"); };
    s.model.onReorder = [&](std::int64_t, std::int64_t) { s.calls.push_back("reorder"); };
    KeptFrame frame{s.host, s.size};
    ASSERT_TRUE(frame.redrawMatchesWhole());
    const std::int64_t whole = frame.redrawnPixels;

    const Point handle = s.centre(MinimapView::laneHeightHandleID("a"));
    const Rect edge = s.node(MinimapView::tileID(1) + "-edge-trailing").frame;
    const Point resize{edge.midX(), edge.midY()};
    const Point tile = s.centre(MinimapView::tileID(3));
    const auto spans = s.spans();
    const double laneC = s.board().minY() + (spans[2].minY + spans[2].maxY) / 2;
    struct Step {
        std::string name;
        Kind kind;
        Point at;
        /// A move within a gesture under way: the damage is bounded and a part of the board.
        bool partial = false;
    };
    const std::vector<Step> steps = {
        {"over the height handle", Kind::moved, handle},
        {"the handle pressed", Kind::leftDown, handle},
        {"the handle down 3", Kind::leftDragged, {handle.x, handle.y + 3}},
        {"the handle down 10", Kind::leftDragged, {handle.x, handle.y + 10}},
        {"the handle down 25", Kind::leftDragged, {handle.x, handle.y + 25}, true},
        {"the handle up 15", Kind::leftDragged, {handle.x, handle.y - 15}, true},
        {"the handle released", Kind::leftUp, {handle.x, handle.y - 15}},
        {"the edge pressed", Kind::leftDown, resize},
        {"the edge right 40", Kind::leftDragged, {resize.x + 40, resize.y}},
        {"the edge right 10", Kind::leftDragged, {resize.x + 10, resize.y}, true},
        {"the edge left 60", Kind::leftDragged, {resize.x - 60, resize.y}, true},
        {"the edge released", Kind::leftUp, {resize.x - 60, resize.y}},
        {"a tile pressed", Kind::leftDown, tile},
        {"the tile right 10", Kind::leftDragged, {tile.x + 10, tile.y}},
        {"the tile right 40", Kind::leftDragged, {tile.x + 40, tile.y}, true},
        {"the tile right 120", Kind::leftDragged, {tile.x + 120, tile.y}, true},
        {"the tile into the last lane", Kind::leftDragged, {tile.x + 60, laneC}},
        {"the tile back", Kind::leftDragged, {tile.x + 5, tile.y}},
        {"the tile released", Kind::leftUp, {tile.x + 5, tile.y}},
        {"the pointer away", Kind::moved, {5, 5}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        s.now += 1.0 / 120;
        s.model.dragEndedForPress = step.kind == Kind::leftDown ? false : s.model.dragEndedForPress;
        s.event(step.kind, step.at);
        EXPECT_TRUE(frame.redrawMatchesWhole());
        if (step.partial) {
            EXPECT_TRUE(frame.bounded);
            EXPECT_LT(frame.redrawnPixels, whole);
        }
    }
    // The eased shifts come to rest, drawn as they end.
    s.now += 1;
    EXPECT_TRUE(frame.redrawMatchesWhole());
}

// A whole redraw (a new surface, another shape of tree) draws what paints as
// it did from the host's kept pictures: the backdrop, the dimmed lanes'
// tiles, the wide lane cards, over the same pixels or others. After each
// change, the panel's frame drawn whole again and a new surface drawn whole
// must both be a fresh draw's that keeps nothing, byte for byte.
TEST(MinimapKeptFrame, AWholeRedrawFromKeptPicturesDrawsAsAFreshDraw) {
    MinimapLaneScene s;
    // Six windows a lane: tiles small enough to be kept whole.
    s.model.editState([](MinimapState& state) {
        state.items.clear();
        WindowNumber next = 1;
        for (auto& lane : state.lanes) {
            lane.items.clear();
            for (int i = 0; i < 6; ++i) lane.items.push_back(boardItem(next++, 96.0 * i, 96));
            state.items.insert(state.items.end(), lane.items.begin(), lane.items.end());
        }
    });
    s.rebuild();
    const auto kept = KeptFrame::fresh(s.size, 2);
    const auto drawWhole = [&](ViewSurface& surface) {
        surface.redraw({{0, 0, surface.pixelWidth(), surface.pixelHeight()}}, [&](cairo_t* cr) { s.host.draw(cr); });
    };
    const auto edit = [&](auto change) {
        return [&s, change] { s.model.editState([&](MinimapState& state) { change(state); }); };
    };
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"nothing changed", [] {}},
        {"nothing changed again", [] {}},
        {"a dimmed lane's window focused", edit([](MinimapState& state) { state.lanes[1].items[0].isFocused = true; })},
        {"another lane active", edit([](MinimapState& state) {
             state.lanes[0].isActive = false;
             state.lanes[2].isActive = true;
         })},
        {"the first lane shorter, those below moved up", edit([](MinimapState& state) { state.lanes[0].rowHeight = 36; })},
        {"the tiles moved by a fraction of a pixel", edit([](MinimapState& state) { state.contentOrigin = 0.3; })},
        {"back to whole pixels", edit([](MinimapState& state) { state.contentOrigin = 0; })},
        {"the panel on another display", edit([](MinimapState& state) { state.isActiveDisplay = false; })},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        s.rebuild();
        drawWhole(*kept);
        const auto drawnAnew = KeptFrame::fresh(s.size, 2);
        drawWhole(*drawnAnew);
        const auto reference = KeptFrame::fresh(s.size, 2);
        s.host.render(*reference);
        EXPECT_TRUE(KeptFrame::samePixels(*kept, *reference));
        EXPECT_TRUE(KeptFrame::samePixels(*drawnAnew, *reference));
    }
}

}  // namespace
}  // namespace kestrune
