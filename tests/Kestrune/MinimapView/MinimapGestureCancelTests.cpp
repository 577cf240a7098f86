/*
 * Checks that a resize, lane height drag or strip drag is given up when the picture under it
 * changes or the panel hides. Each test brings the pointer to a handle in a MinimapLaneScene,
 * alters the model through editState and calls rebuild, or calls cancelGestures on the host. It
 * then reads the scene's recorded calls, where "ended" marks the end of an interaction and
 * "resize", "height" and "reorder" mark commits. The helpers at the top change the lanes and the
 * flat list of items together, since the state holds the windows in both.
 */
#include "tests/Kestrune/MinimapView/MinimapLaneEditFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace kestrune {
namespace {

using Kind = PanelPointerEvent::Kind;

// Counts exact matches, unlike the scene's callsLike, so a test can tell an interaction ended once
// from one ended twice.
std::size_t cancelCalls(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

/// Another desktop of as many windows: every window id new.
void switchToDesktopOfAsMany(MinimapState& s) {
    s.spaceKey = SpaceKey{"D2", 200};
    // The flat list is rebuilt from the lanes after the ids change, so both hold the same windows
    // in lane order. Window 1 becomes 11, and count can stay as it is because the number of
    // windows does not change.
    s.items.clear();
    for (auto& lane : s.lanes)
        for (auto& item : lane.items) {
            item.id += 10;
            s.items.push_back(item);
        }
}

/// The window of tile 1 closes: its lane keeps only tile 2.
void closeResizedWindow(MinimapState& s) {
    // The window leaves the lane, the flat list and the count together. This relies on tile 1
    // being first in both lists.
    s.lanes[0].items.erase(s.lanes[0].items.begin());
    s.items.erase(s.items.begin());
    s.count = static_cast<std::int64_t>(s.items.size());
}

/// Lane "a" is now "a2", with the same windows.
void renameLaneA(MinimapState& s) { s.lanes[0].id = "a2"; }

/// Lane "a" and its windows are gone.
void dropLaneA(MinimapState& s) {
    s.lanes.erase(s.lanes.begin());
    // Lane "a" holds two windows and they lead the flat list, so its first two entries go with the
    // lane.
    s.items.erase(s.items.begin(), s.items.begin() + 2);
    s.count = static_cast<std::int64_t>(s.items.size());
}

// Reads the point from the current picture, so it has to be called while tile 1 is still shown,
// before a change removes or renumbers it.
Point firstTileEdge(const MinimapLaneScene& s) {
    const Rect edge = s.node(MinimapView::tileID(1) + "-edge-trailing").frame;
    return {edge.midX(), edge.midY()};
}

Point laneAHandle(const MinimapLaneScene& s) { return s.centre(MinimapView::laneHeightHandleID("a")); }

TEST(MinimapGestureCancel, AGestureWhosePictureChangesUnderItEndsItsInteractionOnceAndCommitsNothing) {
    struct Case {
        const char* name;
        std::function<Point(const MinimapLaneScene&)> from;
        // Zero makes a press on a tile's edge a resize; the scene's chord makes a press at the
        // same point a strip drag.
        std::uint64_t modifiers;
        std::function<void(MinimapState&)> change;
    };
    const std::vector<Case> cases{
        {"a desktop switch with as many windows mid-resize", firstTileEdge, 0, switchToDesktopOfAsMany},
        {"the resized tile's window closed mid-resize", firstTileEdge, 0, closeResizedWindow},
        {"the lanes renamed mid-handle-drag", laneAHandle, 0, renameLaneA},
        {"the handle's lane gone mid-handle-drag", laneAHandle, 0, dropLaneA},
        {"the lanes renamed mid-chord-drag", firstTileEdge, MinimapLaneScene::chord, renameLaneA},
        {"the dragged strip gone mid-chord-drag", firstTileEdge, MinimapLaneScene::chord, dropLaneA},
    };
    for (const Case& c : cases) {
        MinimapLaneScene s;
        const Point from = c.from(s);
        s.model.dragEndedForPress = false;
        // The modifiers go to the model, to the scene's held keys and into the events, so all
        // three agree about the chord.
        s.model.mouseDownModifiers = c.modifiers;
        s.held = c.modifiers;
        s.event(Kind::moved, from);
        s.event(Kind::leftDown, from, c.modifiers);
        s.event(Kind::leftDragged, {from.x + 3, from.y + 3}, c.modifiers);
        // The path moves along both axes, 30 across and 40 down, so one sequence serves a width
        // resize, a lane height drag and a strip drag.
        s.event(Kind::leftDragged, {from.x + 30, from.y + 40}, c.modifiers);
        ASSERT_EQ(cancelCalls(s.calls, "ended"), 0u) << c.name;
        // Makes sure one of the three gestures is really running; otherwise the checks for a
        // cancelled gesture would pass without testing anything.
        ASSERT_TRUE(s.view->state.resizingIndex || s.model.laneHeightDrag() || s.model.stripDrag()) << c.name;

        s.model.editState(c.change);
        // The gesture ends at this update, before the pointer sends anything more, as the single
        // "ended" shows.
        s.rebuild();
        EXPECT_EQ(cancelCalls(s.calls, "ended"), 1u) << c.name;
        EXPECT_FALSE(s.view->state.resizingIndex) << c.name;
        EXPECT_FALSE(s.view->state.resizeStartExtent) << c.name;
        EXPECT_FALSE(s.view->state.resizePreviewExtent) << c.name;
        EXPECT_FALSE(s.model.laneHeightDrag()) << c.name;
        EXPECT_FALSE(s.model.stripDrag()) << c.name;

        // Whatever of the gesture remains commits nothing and ends nothing again.
        s.event(Kind::leftDragged, {from.x + 60, from.y + 80}, c.modifiers);
        // The button is still down from the press, so a drag and a release still arrive. The
        // release is where a live gesture would commit, and here it must add neither a commit nor
        // a second "ended".
        s.event(Kind::leftUp, {from.x + 60, from.y + 80}, c.modifiers);
        s.event(Kind::exited, {-10, -10});
        EXPECT_EQ(cancelCalls(s.calls, "ended"), 1u) << c.name;
        EXPECT_TRUE(s.callsLike("resize").empty()) << c.name;
        EXPECT_TRUE(s.callsLike("height").empty()) << c.name;
        EXPECT_TRUE(s.callsLike("reorder").empty()) << c.name;
        EXPECT_FALSE(s.model.resizeEdgeHovered) << c.name;
        EXPECT_FALSE(s.model.laneHeightHovered) << c.name;
        EXPECT_FALSE(s.view->state.resizingIndex) << c.name;
    }
}

TEST(MinimapGestureCancel, AfterADesktopSwitchMidResizeTheNextResizeStartsFromTheNewWindow) {
    MinimapLaneScene s;
    const Point from = firstTileEdge(s);
    s.event(Kind::leftDown, from);
    s.event(Kind::leftDragged, {from.x + 40, from.y});
    // The resize began from tile 1's width of 288, which must not carry over to the window that
    // takes its index.
    ASSERT_EQ(s.view->state.resizeStartExtent, std::optional<double>(288));
    s.model.editState([](MinimapState& st) {
        switchToDesktopOfAsMany(st);
        // The new window is given a different width, in both lists, so that an extent left from
        // the old one would show.
        for (auto* items : {&st.lanes[0].items, &st.items}) (*items)[0].width = 260;
    });
    s.rebuild();
    EXPECT_EQ(s.node(MinimapView::tileID(11)).frame.width(), 260) << "no stale preview on the tile now at that index";
    s.event(Kind::leftUp, {from.x + 40, from.y});

    const Rect edge = s.node(MinimapView::tileID(11) + "-edge-trailing").frame;
    s.dragAlong({edge.midX(), edge.midY()}, {{edge.midX() + 10, edge.midY()}});
    // The new resize gives 260 + 10 = 270; starting from the old 288 it would give 298. A single
    // entry also shows that the earlier release committed nothing.
    EXPECT_EQ(s.callsLike("resize"), (std::vector<std::string>{"resize 11 270 trailing"}));

}

TEST(MinimapGestureCancel, HidingThePanelMidResizeCancelsTheEdgeOnce) {
    MinimapLaneScene s;
    const Point from = firstTileEdge(s);
    s.event(Kind::moved, from);
    s.event(Kind::leftDown, from);
    s.event(Kind::leftDragged, {from.x + 40, from.y});
    ASSERT_TRUE(s.model.resizeEdgeHovered);
    // Nothing in the model changes here, so the cancel comes from the host alone. It has to end
    // the hover as well as the resize, and the late release must not end it again.
    s.host.cancelGestures();
    EXPECT_FALSE(s.model.resizeEdgeHovered);
    EXPECT_FALSE(s.view->state.resizingIndex);
    EXPECT_EQ(cancelCalls(s.calls, "ended"), 1u);
    s.event(Kind::leftUp, {from.x + 40, from.y});
    EXPECT_EQ(cancelCalls(s.calls, "ended"), 1u);
    EXPECT_TRUE(s.callsLike("resize").empty());
}

// A handle that leaves with its picture while the pointer only rests on it
// gets no hover end from the panel: it tells its owner itself, so no resize
// pointer is asked for once the pointer moves on.
TEST(MinimapGestureCancel, AHandleThatGoesWhileOnlyHoveredEndsItsHover) {
    struct Case {
        const char* name;
        std::function<Point(const MinimapLaneScene&)> at;
        std::function<void(MinimapState&)> change;
        // Points to the model's hover flag for this kind of handle, so the same loop can check
        // tile edges and lane handles.
        bool MinimapModel::*hovered;
    };
    const std::vector<Case> cases{
        {"a tile edge on a desktop switch", firstTileEdge, switchToDesktopOfAsMany, &MinimapModel::resizeEdgeHovered},
        {"a tile edge whose window closed", firstTileEdge, closeResizedWindow, &MinimapModel::resizeEdgeHovered},
        {"a lane handle whose lane went", laneAHandle, dropLaneA, &MinimapModel::laneHeightHovered},
        {"a lane handle of renamed lanes", laneAHandle, renameLaneA, &MinimapModel::laneHeightHovered},
    };
    for (const Case& c : cases) {
        MinimapLaneScene s;
        // The pointer only moves onto the handle and no button is pressed, so there is no gesture
        // whose cancelling could clear the hover.
        s.event(Kind::moved, c.at(s));
        ASSERT_TRUE(s.model.*c.hovered) << c.name;
        s.model.editState(c.change);
        s.rebuild();
        s.event(Kind::exited, {-10, -10});
        EXPECT_FALSE(s.model.*c.hovered) << c.name;
        // Checks both flags, so the change has not left the other kind of handle hovered either.
        EXPECT_FALSE(s.model.resizeEdgeHovered || s.model.laneHeightHovered) << c.name;
    }
}

}  // namespace
}  // namespace kestrune
