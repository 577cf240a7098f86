/*
 * Checks how minimap tiles look, take the pointer and move during drags and resizes, with no
 * window manager behind them. A scene of three equal tiles records the model's callbacks as short
 * strings, so a test can compare both which calls came and in what order. Tests edit the model's
 * state or the view's own drag and resize state, rebuild, and then inspect the placed nodes;
 * without the rebuild the nodes would still show the earlier state. Where a gesture is under test,
 * the call list is cleared just before it.
 */
#include "Kestrune/Views/UX.hpp"
#include "KestruneRules/Minimap/MinimapLanes.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "tests/Kestrune/MinimapView/MinimapBoardFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace kestrune {
namespace {

using TileEvent = PanelPointerEvent::Kind;

// Three tiles of 100 units each fill a 300-unit viewport, so none is scrolled out at the start. At
// this scene size one unit is drawn as 1.92 points, which puts the tiles at 0, 192 and 384 on the
// board. The callbacks and the root closure capture this, so a copied scene would still write to
// and draw from the first one.
struct TileScene : MinimapViewScene {
    explicit TileScene(MinimapViewEnvironment environment = {}) : MinimapViewScene(std::move(environment)) {
        size = {600, 200};
        model.editState([](MinimapState& state) {
            state.items = {boardItem(1, 0, 100), boardItem(2, 100, 100), boardItem(3, 200, 100)};
            state.contentExtent = 300;
            state.viewportWidth = 300;
        });
        // The callbacks below share this one recorder, which keeps their relative order. The
        // entries "hover in" and "ended" that some tests expect are not written here; they come
        // from the base scene.
        const auto note = [this](std::string text) { calls.push_back(std::move(text)); };
        model.onSelect = [note](std::int64_t index) { note("select " + std::to_string(index)); };
        model.onSelectBox = [note](WindowNumber id, SelectionIntent intent) {
            note("box " + std::to_string(id) +
                 (intent == SelectionIntent::toggle ? " toggle" : intent == SelectionIntent::extend ? " extend" : " replace"));
        };
        model.onWindowPreviewHover = [note](const MinimapItem& item, bool in) {
            note("preview " + std::to_string(item.id) + (in ? " in" : " out"));
        };
        model.onWindowPreviewMove = [note](const MinimapItem& item, Point, double) { note("move " + std::to_string(item.id)); };
        model.onHideWindowPreview = [note] { note("hide window preview"); };
        model.onResize = [note](WindowNumber id, double extent, bool leading) {
            std::ostringstream out;
            out << "resize " << id << " " << extent << (leading ? " leading" : "");
            note(out.str());
        };
        host.setRoot([this] { return view->body(size); }, size.width);
    }
    // Edits the items and rebuilds at once, so a check right after it sees the new tree. Tests
    // that call editState directly have to rebuild themselves.
    template <class Edit>
    void items(Edit edit) {
        model.editState([&](MinimapState& state) { edit(state.items); });
        rebuild();
    }
    // A tile has two nodes with separate opacities: the face dims for focus and viewport, while
    // the outer tile carries the drag's scale, opacity, shadow and z order.
    const ViewNode& face(WindowNumber id) const { return *node(MinimapView::tileFaceID(id)).node; }
    const ViewNode& tile(WindowNumber id) const { return *node(MinimapView::tileID(id)).node; }
    /// The strokes the face's layers draw over the card.
    std::vector<ViewShape> strokes(WindowNumber id) const {
        // Looks at the face's direct children and skips the card, so a stroke on the card itself
        // is not counted. Overlays without a stroke are left out too, which lets a test read an
        // empty result as "no outline".
        std::vector<ViewShape> out;
        for (const auto& child : node(MinimapView::tileFaceID(id)).children)
            for (const auto& shape : child.node->overlays)
                if (shape.stroke && child.node->id != MinimapView::tileFaceID(id) + "-card") out.push_back(shape);
        return out;
    }
    // Finds the pin by its symbol, and returns null for a tile without one, so callers assert on
    // it before reading its frame or colour.
    const PlacedNode* pin(WindowNumber id) const {
        for (const auto& child : node(MinimapView::tileFaceID(id)).children)
            if (child.node->symbol == "pin.fill") return &child;
        return nullptr;
    }
};

TEST(MinimapTile, FacesCarryTheirCornersFloatLookContrastBorderAndSelectionRing) {
    TileScene s;
    s.items([](std::vector<MinimapItem>& items) {
        // Equal shares with indices 0, 1 and 2 make the tiles the first, middle and last segment
        // of a stack. Their x offsets stay as they were; the corners follow from the share count
        // and the index.
        for (std::int64_t i = 0; i < 3; ++i) {
            items[static_cast<std::size_t>(i)].stackShares = {1, 1, 1};
            items[static_cast<std::size_t>(i)].stackIndex = i;
        }
    });
    // Looks the card up on each call, so the same lambda works after later rebuilds. In the array,
    // entries 0 and 3 are the leading corners, 1 and 2 the trailing ones.
    const auto radii = [&](WindowNumber id) { return *s.node(MinimapView::tileFaceID(id) + "-card").node->clipShape->cornerRadii; };
    EXPECT_EQ(radii(1), (std::array<double, 4>{8, 0, 0, 8})) << "the first segment's leading corners";
    EXPECT_EQ(radii(2), (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_EQ(radii(3), (std::array<double, 4>{0, 8, 8, 0})) << "the last one's trailing corners";

    s.items([](std::vector<MinimapItem>& items) {
        // The stack indices stay set. The third tile still has index 2 but rounds its four corners
        // again, so an index without shares has no effect.
        for (auto& item : items) item.stackShares.clear();
        items[0].isFloating = true;
        items[1].isFloating = true;
        items[1].isFocused = true;
    });
    EXPECT_EQ(radii(3), (std::array<double, 4>{8, 8, 8, 8}));
    // Focus does not change the amber outline of a floating tile; what differs between these two
    // is the pin's colour, checked below.
    for (const WindowNumber id : {1u, 2u}) {
        const auto strokes = s.strokes(id);
        ASSERT_EQ(strokes.size(), 1u) << id;
        EXPECT_EQ(*strokes[0].stroke, UX::amber75);
        EXPECT_EQ(strokes[0].strokeWidth, 1);
        ASSERT_TRUE(s.pin(id));
        EXPECT_EQ(s.pin(id)->node->symbolSize, 6);
    }
    EXPECT_EQ(*s.pin(1)->node->foreground, UX::amber);
    EXPECT_EQ(*s.pin(2)->node->foreground, (ViewColor{1, 1, 1, 1})) << "white when focused";
    EXPECT_EQ(s.pin(1)->frame.maxX(), s.node(MinimapView::tileFaceID(1)).frame.maxX() - 1.5);
    // The third tile neither floats nor is selected, so it has no stroke yet and the single one
    // found after selecting it must be the ring.
    EXPECT_TRUE(s.strokes(3).empty());

    s.model.setSelectedIDs({3});
    s.rebuild();
    const auto ring = s.strokes(3);
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(ring[0].strokeWidth, 1.5);
    // The ring's radius is the card's 8 less the inset of 1, which keeps both curves concentric.
    EXPECT_EQ(ring[0].cornerRadii, (std::array<double, 4>{7, 7, 7, 7})) << "inset by 1";

    // Increased contrast outlines a plain tile with a thin white stroke, but adds nothing to a
    // floating or a focused one. The three tiles cover these cases in that order.
    MinimapViewEnvironment contrast;
    contrast.increasedContrast = true;
    TileScene c(contrast);
    c.items([](std::vector<MinimapItem>& items) {
        items[0].isFloating = true;
        items[1].isFocused = true;
    });
    EXPECT_EQ(c.strokes(1).size(), 1u) << "a floating tile keeps only its amber outline";
    EXPECT_TRUE(c.strokes(2).empty()) << "nor a focused one";
    ASSERT_EQ(c.strokes(3).size(), 1u);
    EXPECT_EQ(*c.strokes(3)[0].stroke, UX::white24);
    EXPECT_EQ(c.strokes(3)[0].strokeWidth, 0.75);
}

TEST(MinimapTile, OpacityMultipliesTheInactiveFocusAndTheViewport) {
    struct Case {
        const char* shows;
        double scroll;
        double viewport;
        bool focused;
        bool activeDisplay;
        bool contrast;
        double opacity;
    };
    // The first tile spans 0 to 100. Scrolled by 99, one point of it is left in view and it counts
    // as out; by 98.5, 1.5 points are left and it counts as in. With scroll -200 and a viewport of
    // 201 it starts at 200, so again one point overlaps, this time at the far end. Being out gives
    // 0.4, or 0.6 with increased contrast, and focus on an inactive display gives a factor of 0.6,
    // so both together give 0.24.
    const Case cases[] = {
        {"in view", 0, 300, false, true, false, 1},
        {"an overlap of exactly one point is out", 99, 300, false, true, false, 0.4},
        {"an overlap over one point is in", 98.5, 300, false, true, false, 1},
        {"ends at the viewport's last point", -200, 201, false, true, false, 0.4},
        {"with increased contrast", 99, 300, false, true, true, 0.6},
        {"focused on another display", 0, 300, true, false, false, 0.6},
        {"both", 99, 300, true, false, false, 0.6 * 0.4},
    };
    // The environment is handed over at construction, so each row needs a scene of its own.
    for (const Case& c : cases) {
        MinimapViewEnvironment environment;
        environment.increasedContrast = c.contrast;
        TileScene s(environment);
        s.model.editState([&](MinimapState& state) {
            state.scrollOffset = c.scroll;
            state.viewportWidth = c.viewport;
            state.isActiveDisplay = c.activeDisplay;
            state.items[0].isFocused = c.focused;
        });
        s.rebuild();
        EXPECT_DOUBLE_EQ(s.face(1).opacity, c.opacity) << c.shows;
    }
}

TEST(MinimapTile, EachTileIsOneAccessibleElementThatReportsHoverMovesAndTheMenuOpening) {
    TileScene s;
    // Jump labels are keyed by window number, not by position: key 2 belongs to items[1], the same
    // window that gets the group.
    s.model.editState([](MinimapState& state) {
        state.items[1].groupID = "g";
        state.items[2].title.clear();
        state.items[2].appName = "Mail";
        state.jumpLabels[2] = "F";
    });
    s.rebuild();
    const auto* two = s.host.findAccessible("minimap-window-2");
    ASSERT_TRUE(two);
    // The tile's children are merged into it, so its group and jump label have to be spoken
    // through its own value, joined by a comma; a tile with neither has an empty value.
    EXPECT_FALSE(two->node->accessibility.childrenKept);
    EXPECT_EQ(two->node->accessibility.value, "In a window group, Quick Jump F");
    EXPECT_EQ(s.host.findAccessible("minimap-window-1")->node->accessibility.value, "");
    EXPECT_EQ(s.host.findAccessible("quick-jump-badge-2-F")->frame.maxX(), two->frame.maxX() - 2);
    const Point middle = s.centre(MinimapView::tileFaceID(3));
    EXPECT_EQ(s.host.helpText(middle), "Mail") << "the application name for an empty title";
    EXPECT_EQ(s.host.helpText(s.centre(MinimapView::tileFaceID(1))), "Window 1");

    // The first move enters the tile and reports the hover and the preview before the move itself.
    // The second stays inside and adds just another move. The right press that opens the menu
    // hides the preview.
    s.calls.clear();
    s.send(TileEvent::moved, middle);
    s.send(TileEvent::moved, {middle.x + 1, middle.y});
    s.send(TileEvent::rightDown, middle);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"hover in", "preview 3 in", "move 3", "move 3", "hide window preview"}));
}

TEST(MinimapTile, OnlyAStacksFirstSegmentShowsItsScrollBarAndOnlyPastTwelvePoints) {
    struct Case {
        std::int64_t index;
        double content;
        bool shows;
    };
    // With a viewport of 100, content of 113 overflows by 13 and shows the bar, while 112
    // overflows by exactly 12 and does not. The last row overflows enough but is the second
    // segment.
    for (const Case& c : {Case{0, 113, true}, Case{0, 112, false}, Case{1, 113, false}}) {
        TileScene s;
        s.items([&](std::vector<MinimapItem>& items) {
            items[0].stackShares = {1, 1};
            items[0].stackIndex = c.index;
            items[0].stackContent = c.content;
            items[0].stackViewport = 100;
        });
        const auto* bar = s.find(MinimapView::tileID(1) + "-scroll");
        ASSERT_EQ(bar != nullptr, c.shows) << c.index << " " << c.content;
        if (!bar) continue;
        const Rect frame = onBoard(s, MinimapView::tileID(1) + "-scroll");
        EXPECT_EQ(frame.height(), 2);
        // The tile starts at 3 and is 44 high, so it ends at 47. The bar's lower edge lies 3 below
        // that, at 50, and its height of 2 puts its top at 48.
        EXPECT_EQ(frame.minY(), 3 + 44 - 2 + 3) << "min(47 − 44, 4) below the tile's bottom edge";
        // The bar must let the pointer through, or it would take clicks meant for what lies
        // beneath it.
        EXPECT_FALSE(bar->node->allowsHitTesting);
    }
}

TEST(MinimapTile, DragLooksFollowTheZoneAndLiftTheCarriedTiles) {
    TileScene s;
    // Sharing a group makes the second tile travel along when the first is dragged; the third has
    // no group and serves as the unaffected control.
    s.model.editState([](MinimapState& state) {
        state.items[0].groupID = "g";
        state.items[1].groupID = "g";
    });
    s.model.setDraggingIndex(0);
    // The drag is set in the view's state without pointer events, 10 along the row and 5 across
    // it.
    s.view->state.dragMain = 10;
    s.view->state.dragCross = 5;
    struct Case {
        MinimapView::DragZone::Value zone;
        double scale;
        std::optional<ViewColor> outline;
    };
    // Reorder comes last on purpose for what follows: the checks after the loop read the tree as
    // built for that zone, with the lifted tile at 1.04 and no zone outline.
    for (const Case& c : {Case{MinimapView::DragZone::Float{}, 0.82, UX::amber},
                          Case{MinimapView::DragZone::Minimize{}, 0.82, AccentColor().current()},
                          Case{MinimapView::DragZone::Reorder{}, 1.04, std::nullopt}}) {
        s.view->state.boxZone = c.zone;
        s.rebuild();
        EXPECT_DOUBLE_EQ(s.tile(1).scale, c.scale);
        const auto* zone = s.find(MinimapView::tileID(1) + "-zone");
        ASSERT_EQ(zone != nullptr, c.outline.has_value());
        if (zone) {
            EXPECT_EQ(*zone->node->overlays.at(0).stroke, *c.outline);
            EXPECT_EQ(zone->node->overlays.at(0).cornerRadius, 5);
            EXPECT_EQ(zone->node->overlays.at(0).strokeWidth, 2);
        }
    }
    // The tile rests at (0, 3), so the drag of 10 and 5 puts it at (10, 8). The scale of 1.04 does
    // not enter the placed frame.
    EXPECT_EQ(tileOnBoard(s, 1).origin, (Point{10, 8})) << "the lifted tile follows the drag";
    EXPECT_EQ(tileOnBoard(s, 2).origin.x, 192 + 10) << "and so does the carried one";
    EXPECT_DOUBLE_EQ(s.tile(2).scale, 1.02);
    for (const WindowNumber id : {1u, 2u}) {
        EXPECT_EQ(s.tile(id).opacity, 0.9);
        ASSERT_TRUE(s.tile(id).shadow);
        EXPECT_EQ(*s.tile(id).shadow, (ViewShadow{ViewColor{0, 0, 0, 0.35}, 8, 0, 3}));
    }
    EXPECT_EQ(s.tile(3).opacity, 1);
    EXPECT_FALSE(s.tile(3).shadow);
    EXPECT_EQ(s.tile(1).zIndex, 2);
    EXPECT_EQ(s.tile(2).zIndex, 1);
    EXPECT_EQ(s.tile(3).zIndex, 0);
    // Group outlines lie over every tile; among the tiles the lifted one is last.
    std::string lastTile;
    // Keeps the id of the last tile among the board's children. The prefix filter is needed
    // because the group outlines come after the tiles and would otherwise win.
    for (const auto& child : s.node(MinimapView::boardID).children)
        if (child.node->id.starts_with("minimap-tile-")) lastTile = child.node->id;
    EXPECT_EQ(lastTile, MinimapView::tileID(1)) << "drawn on top";
}

TEST(MinimapTile, AClickSelectsByTheModifiersHeldAtThePress) {
    struct Case {
        std::uint64_t modifiers;
        double travel;
        std::vector<std::string> calls;
    };
    // Command wins when Shift is held too. A plain click makes two calls that name the same tile
    // differently: onSelect gets its zero-based index 1, onSelectBox its window number 2. Five
    // points of travel still count as a click.
    const Case cases[] = {
        {modifierFlag::command, 0, {"box 2 toggle"}},
        {modifierFlag::shift, 0, {"box 2 extend"}},
        {modifierFlag::command | modifierFlag::shift, 0, {"box 2 toggle"}},
        {0, 0, {"select 1", "box 2 replace"}},
        {0, 5, {"select 1", "box 2 replace"}},
    };
    for (const Case& c : cases) {
        TileScene s;
        s.model.mouseDownModifiers = c.modifiers;
        const Point middle = s.centre(MinimapView::tileFaceID(2));
        s.calls.clear();
        s.drag(middle, c.travel, 0);
        EXPECT_EQ(s.calls, c.calls) << c.modifiers << " " << c.travel;
    }
}

// A tile takes the pointer only inside its rounded outline: a point in a
// round corner's cut reaches neither its click nor its resize band, a square
// corner of a stack's inner segment does.
TEST(MinimapTile, ThePointerHitsATileOnlyInsideItsRoundedOutline) {
    struct Case {
        const char* where;
        WindowNumber tile;
        double dx, dy;  // from the tile's top-leading corner; negative: from the far side
        bool hits;
    };
    // On a corner of radius 8 the arc's centre lies 8 in from both edges. The point at 0.5, 0.5 is
    // about 10.6 from it and so outside; the one at 2.5, 2.5 is about 7.8 away and just inside.
    const Case cases[] = {
        {"plain tile, top-leading cut", 1, 0.5, 0.5, false},
        {"plain tile, bottom-trailing cut", 1, -0.5, -0.5, false},
        {"plain tile, just inside the arc", 1, 2.5, 2.5, true},
        {"plain tile, on the straight edge", 1, 0.5, 22, true},
        {"first segment, round leading corner", 2, 0.5, 0.5, false},
        {"first segment, square trailing corner", 2, -0.5, 0.5, true},
        {"middle segment, square corner", 3, 0.5, -0.5, true},
    };
    for (const Case& c : cases) {
        TileScene s;
        s.items([](std::vector<MinimapItem>& items) {
            // Window 2 becomes the first of two segments, round on its leading side alone, and
            // window 3 the middle of three, with square corners.
            items[1].stackShares = {1, 1};
            items[1].stackIndex = 0;
            items[2].stackShares = {1, 1, 1};
            items[2].stackIndex = 1;
        });
        const Rect f = s.node(MinimapView::tileID(c.tile)).frame;
        const Point p{c.dx >= 0 ? f.minX() + c.dx : f.maxX() + c.dx, c.dy >= 0 ? f.minY() + c.dy : f.maxY() + c.dy};
        s.calls.clear();
        s.send(TileEvent::moved, p);
        // Read between the move and the press, so it reflects the hover alone.
        const bool banded = s.model.resizeEdgeHovered;
        s.drag(p, 0, 0);
        // Searches the list instead of comparing it whole, because the hover adds entries of its
        // own. A press without travel inside a resize band still selects the tile.
        const bool selected = std::find(s.calls.begin(), s.calls.end(), "box " + std::to_string(c.tile) + " replace") != s.calls.end();
        EXPECT_EQ(selected, c.hits) << c.where;
        EXPECT_EQ(banded, c.hits) << c.where << ": every point here lies in a resize band";
    }
}

TEST(MinimapTile, ShiftsKeepTheirGuardsAndTheEndOfAResizeReportsOnlyAPreview) {
    TileScene s;
    EXPECT_EQ(s.view->resizeShift(2, 1.92), 0);
    // The second tile is resized from 100 to 150, set up step by step to show that a start extent
    // without a preview shifts nothing. The 50 extra units at 1.92 make 96 points, by which the
    // tile after it moves; the one before it stays while the trailing edge is dragged.
    s.view->state.resizingIndex = 1;
    s.view->state.resizeStartExtent = 100;
    EXPECT_EQ(s.view->resizeShift(2, 1.92), 0) << "no preview";
    s.view->state.resizePreviewExtent = 150;
    EXPECT_DOUBLE_EQ(s.view->resizeShift(2, 1.92), 96);
    EXPECT_EQ(s.view->resizeShift(0, 1.92), 0);
    s.rebuild();
    EXPECT_DOUBLE_EQ(tileOnBoard(s, 2).width(), 288) << "the preview's width";
    EXPECT_DOUBLE_EQ(tileOnBoard(s, 3).minX(), 384 + 96) << "its right neighbour moves over";
    // With the leading edge dragged, the tile before it gives way instead, by the same 96 points
    // in the other direction.
    s.view->state.resizeLeading = true;
    EXPECT_DOUBLE_EQ(s.view->resizeShift(0, 1.92), -96);

    s.calls.clear();
    // Ending reports the preview's extent and the edge before "ended", then clears the resize
    // state. The second call below finds no preview left, so it reports no resize but still ends.
    s.view->endTileResize(s.model.state().items[1]);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"resize 2 150 leading", "ended"}));
    EXPECT_FALSE(s.view->state.resizingIndex || s.view->state.resizeStartExtent || s.view->state.resizePreviewExtent);
    EXPECT_FALSE(s.view->state.resizeLeading);
    s.calls.clear();
    s.view->endTileResize(s.model.state().items[1]);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"ended"}));

    s.model.setDraggingIndex(0);
    // A drop lane is set while the state has no lanes yet, so the shift has nothing to work on and
    // stays 0.
    s.view->state.laneDrop = MinimapLanes::Lane{0, 2};
    EXPECT_EQ(s.view->magneticShift(1, 1.92), 0) << "no lanes";
    s.model.editState([](MinimapState& state) { state.lanes = {boardLane("a", state.items)}; });
    // The expected value comes from the lane rules themselves, so this checks what the view passes
    // to them: the dragged tile's 100 units plus 8, scaled by 1.92 to 207.36 points.
    const double expected =
        MinimapLanes::magneticShift(0, 1, MinimapLanes::Position{0, 0}, s.view->state.laneDrop, 1.92 * (100 + 8));
    // A shift of 0 would look just like the refused cases around it, so the setup must yield a
    // real one.
    EXPECT_NE(expected, 0);
    EXPECT_DOUBLE_EQ(s.view->magneticShift(1, 1.92), expected);
    s.view->state.boxZone = MinimapView::DragZone::Float{};
    EXPECT_EQ(s.view->magneticShift(1, 1.92), 0) << "only while reordering";
    // Index 7 lies beyond the three items. The zone goes back to Reorder with it, so the 0 is due
    // to the index and not to the zone.
    s.model.setDraggingIndex(7);
    s.view->state.boxZone = MinimapView::DragZone::Reorder{};
    EXPECT_EQ(s.view->magneticShift(1, 1.92), 0) << "a dragged index outside the items";
}

}  // namespace
}  // namespace kestrune
