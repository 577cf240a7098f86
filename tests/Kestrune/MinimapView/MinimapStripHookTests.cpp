/*
 * Checks what becomes of a gesture in progress when the board changes under it: which changes end
 * it, which leave it alone, and how often the end is reported. A test holds a gesture through
 * pointer moves or by writing the view's drag state, changes the model or the panel size, and then
 * calls rebuild so that the view meets the change. The call log is usually cleared between the
 * hold and the change, so that "ended" is counted for the change alone. The group outline tests at
 * the end use the same scene to check the outlines, their names and the link that splits a group.
 */
#include "tests/Kestrune/MinimapView/MinimapTileDragFixture.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace kestrune {
namespace {

using Strings = std::vector<std::string>;

/// Window 1 of lane "a" held halfway to lane "b".
void holdTile(MinimapTileDragScene& s) {
    // The rows are measured before the press, because a lane preview can move them once the drag
    // is under way.
    const auto spans = s.spans();
    const Point from = s.tileCentre(1);
    const Point to = s.at(400, (spans[1].minY + spans[1].maxY) / 2);
    s.press(from);
    s.dragBy(from, to.x - from.x, to.y - from.y);
}

/// Lane "b"'s height handle dragged 10 points down and held.
void holdLaneHeight(MinimapTileDragScene& s) {
    const Point handle = s.centre(MinimapView::laneHeightHandleID("b"));
    s.press(handle);
    // Two moves of 5 points each, with no release, so the caller gets a gesture that is still
    // running.
    s.dragBy(handle, 0, 10, 2);
}

// Each row gets a fresh scene. The end has to be reported by the rebuild itself, while the button
// is still down, and the release that follows must neither add a drop nor leave drag state behind.
TEST(MinimapStripHooks, EachTriggerEndsWhatHasNoPicture) {
    struct Case {
        const char* name;
        std::function<void(MinimapTileDragScene&)> hold;
        std::function<void(MinimapTileDragScene&)> change;
        std::function<void(MinimapTileDragScene&)> expect;
    };
    // The first two rows change one thing each: the count falls while the items stay, then the
    // sixth item gets id 99 while the count stays. The held tile is window 1 at index 0, so these
    // show that a change elsewhere on the board ends a tile drag too.
    const Case cases[] = {
        {"a window closes under the dragged tile", holdTile,
         [](MinimapTileDragScene& s) { s.model.editState([](MinimapState& st) { st.count -= 1; }); },
         [](MinimapTileDragScene& s) {
             EXPECT_FALSE(s.model.draggingIndex());
             EXPECT_FALSE(s.model.dropGap());
         }},
        {"the item ids change", holdTile,
         [](MinimapTileDragScene& s) { s.model.editState([](MinimapState& st) { st.items[5].id = 99; }); },
         [](MinimapTileDragScene& s) { EXPECT_FALSE(s.model.draggingIndex()); }},
        {"a horizontal resize of the panel", holdTile, [](MinimapTileDragScene& s) { s.size.width = 500; },
         [](MinimapTileDragScene& s) { EXPECT_FALSE(s.model.draggingIndex()); }},
        {"the board's height changes", holdTile,
         [](MinimapTileDragScene& s) { s.model.editState([](MinimapState& st) { st.lanes[2].rowHeight = 30; }); },
         [](MinimapTileDragScene& s) { EXPECT_FALSE(s.model.draggingIndex()); }},
        {"a new desktop ends a lane-height drag", holdLaneHeight,
         [](MinimapTileDragScene& s) { s.model.editState([](MinimapState& st) { st.spaceKey = SpaceKey{"D1", 101}; }); },
         [](MinimapTileDragScene& s) { EXPECT_FALSE(s.model.laneHeightDrag()); }},
        {"new lane ids end a lane-height drag", holdLaneHeight,
         [](MinimapTileDragScene& s) { s.model.editState([](MinimapState& st) { st.lanes[0].id = "z"; }); },
         [](MinimapTileDragScene& s) { EXPECT_FALSE(s.model.laneHeightDrag()); }},
        {"the board disappears", holdLaneHeight, [](MinimapTileDragScene& s) { s.model.setCollapsed(true); },
         [](MinimapTileDragScene& s) {
             EXPECT_FALSE(s.model.laneHeightDrag());
             EXPECT_FALSE(s.view->state.stripDragSnapshot);
         }},
    };
    for (const auto& c : cases) {
        MinimapTileDragScene s;
        c.hold(s);
        // Drops the "began" calls of the hold, so that what is counted below comes from the change
        // and its rebuild.
        s.calls.clear();
        c.change(s);
        s.rebuild();
        c.expect(s);
        EXPECT_EQ(s.count("ended"), 1u) << c.name;
        // The rest of the press sends nothing.
        s.release(s.pointer.value_or(Point{}));
        EXPECT_EQ(s.drops(), Strings{}) << c.name;
        EXPECT_TRUE(s.atRest()) << c.name;
    }
}

// The counterpart of the width change to 500 in the table above: 30 points more height at the same
// width must leave the dragged index at 0.
TEST(MinimapStripHooks, HeightAloneOfAHorizontalBoardKeepsTheDrag) {
    MinimapTileDragScene s;
    holdTile(s);
    s.size.height += 30;
    s.rebuild();
    EXPECT_EQ(s.model.draggingIndex(), std::optional<std::int64_t>(0));
}

TEST(MinimapStripHooks, ANewDesktopEndsAStripDrag) {
    MinimapTileDragScene s;
    const auto spans = s.spans();
    const Point from = s.tileCentre(1);
    s.press(from, MinimapLaneScene::chord);
    // Starting inside the first row, a move by the distance from the first row's top to the third
    // row's bottom carries the pointer past the last row's tiles.
    s.dragBy(from, 0, spans[2].maxY - spans[0].minY);
    // Without this check the test would also pass if the chord had never started a strip drag.
    ASSERT_TRUE(s.model.stripDrag());
    s.model.editState([](MinimapState& st) { st.spaceKey = SpaceKey{"D1", 101}; });
    s.rebuild();
    s.rebuild();
    EXPECT_FALSE(s.model.stripDrag());
    EXPECT_FALSE(s.view->state.stripDragSnapshot);
    // The button goes up only now, on the new desktop. With preview and snapshot gone, the release
    // must not commit the order that was previewed on the old one.
    s.release(*s.pointer);
    EXPECT_EQ(s.callsLike("reorder"), Strings{});
}

// A window opening or closing, or a drop finishing, must leave alone the
// gestures that are not tile drags.
TEST(MinimapStripHooks, CountIdsAndDropEndLeaveOtherGesturesAlone) {
    // A rise in count, a changed id, and a drag index that is set and cleared. The first two are
    // the kinds of change that end a tile drag in the table above; here they must not touch a
    // height drag or a chip drag.
    const std::function<void(MinimapTileDragScene&)> triggers[] = {
        [](MinimapTileDragScene& s) { s.model.editState([](MinimapState& st) { st.count += 1; }); },
        [](MinimapTileDragScene& s) { s.model.editState([](MinimapState& st) { st.items[5].id = 99; }); },
        [](MinimapTileDragScene& s) {
            // A finished drop: the drag index came and went.
            s.model.setDraggingIndex(0);
            // Lets the view meet the index while it is set. Without this rebuild the index would
            // come and go between two rebuilds, and there would be no drop end to react to.
            s.rebuild();
            s.model.setDraggingIndex(std::nullopt);
        },
    };
    for (std::size_t i = 0; i < std::size(triggers); ++i) {
        // (While a tile is dragged the board offers no height handles, so only a chip drag sees a drop end.)
        if (i < 2) {
            MinimapTileDragScene s;
            holdLaneHeight(s);
            ASSERT_TRUE(s.model.laneHeightDrag());
            s.calls.clear();
            triggers[i](s);
            s.rebuild();
            EXPECT_TRUE(s.model.laneHeightDrag()) << i;
            EXPECT_EQ(s.count("ended"), 0u) << i;
        }
        {
            MinimapTileDragScene s;
            // The chip drag is written straight into the view's state. The single group and the
            // refused flag act as markers: a reset of the drag would clear them, so finding both
            // afterwards shows that the trigger left the gesture alone.
            s.view->state.draggingFloatID = 42;
            s.view->state.dragGroups = {MinimapDragTargets::Group{}};
            s.view->state.sendsRefused = true;
            // Rebuilds with the chip drag in place before the log is cleared, so the trigger is
            // the one change between this rebuild and the next.
            s.rebuild();
            s.calls.clear();
            triggers[i](s);
            s.rebuild();
            EXPECT_EQ(s.view->state.dragGroups.size(), 1u) << i;
            EXPECT_TRUE(s.view->state.sendsRefused) << i;
            EXPECT_EQ(s.count("ended"), 0u) << i;
        }
    }
}

// The log is not cleared here, so the count covers the hold, the release and the rebuild that
// finds the drag index gone. That rebuild must not report the end a second time.
TEST(MinimapStripHooks, ADroppedTileEndsTheInteractionOnce) {
    MinimapTileDragScene s;
    holdTile(s);
    s.release(*s.pointer);
    s.rebuild();
    EXPECT_EQ(s.count("ended"), 1u);
}

// Runs the same steps for a floating and for a minimized chip, since each has its own list in the
// model and its own drag id in the view.
TEST(MinimapStripHooks, ChipWhoseWindowLeavesEndsItsDrag) {
    for (const bool floating : {true, false}) {
        MinimapTileDragScene s;
        s.model.editState([&](MinimapState& st) {
            if (floating) {
                MinimapFloat chip;
                chip.id = 42;
                st.floats = {chip};
            } else {
                MinimapMinimized chip;
                chip.id = 42;
                st.minimized = {chip};
            }
        });
        // The chip is built once while it is listed, so that its removal later is a change between
        // two rebuilds.
        s.rebuild();
        (floating ? s.view->state.draggingFloatID : s.view->state.draggingMinimizedID) = 42;
        s.view->state.dragGroups = {MinimapDragTargets::Group{}};
        // A drop gap left by the chip's drag has to go as well, or the board would keep showing a
        // place for a window that no longer exists.
        s.model.setDropGap(1);
        s.calls.clear();
        s.model.editState([&](MinimapState& st) {
            st.floats.clear();
            st.minimized.clear();
        });
        s.rebuild();
        EXPECT_FALSE(s.view->state.draggingFloatID);
        EXPECT_FALSE(s.view->state.draggingMinimizedID);
        EXPECT_TRUE(s.view->state.dragGroups.empty());
        EXPECT_FALSE(s.model.dropGap());
        EXPECT_EQ(s.count("ended"), 1u) << floating;
    }
}

TEST(MinimapGroupOutlines, TilesNamesAndControls) {
    MinimapTileDragScene s;
    s.model.editState([](MinimapState& st) {
        // The lane and the flat list hold separate copies of the same items, so the group is
        // written to both to keep them in step.
        for (auto* items : {&st.lanes[0].items, &st.items}) {
            (*items)[0].groupID = "G";
            (*items)[1].groupID = "G";
            (*items)[1].columnID = 7;
            (*items)[0].nextGroupColumnID = 7;
            (*items)[1].title = "";
        }
    });
    s.rebuild();
    const auto bounds = s.host.preferences().at(MinimapView::groupTileBounds);
    GroupChrome chrome = s.view->groupOutlines(bounds, s.board());
    // One tile for each of the six windows, grouped or not; the ungrouped third tile is told apart
    // by having no member.
    ASSERT_EQ(chrome.tiles.size(), 6u);
    EXPECT_EQ(chrome.tiles[0].frame, tileOnBoard(s, 1));
    ASSERT_TRUE(chrome.tiles[0].member);
    // The 7 comes from nextGroupColumnID of the first item. The second tile reports the same 7 as
    // its own column, and that match is what joins the two.
    EXPECT_EQ(*chrome.tiles[0].member, (WindowGroups::Member{GroupID("G"), 1, 7}));
    EXPECT_EQ(chrome.tiles[1].member->column, 7u);
    EXPECT_FALSE(chrome.tiles[2].member);
    EXPECT_EQ(chrome.names.at(1), "Window 1");
    // The title of window 2 was emptied above, so its name falls back to "App".
    EXPECT_EQ(chrome.names.at(2), "App");
    EXPECT_EQ(chrome.identifierPrefix, "minimap");
    EXPECT_FALSE(chrome.vertical);
    EXPECT_TRUE(chrome.controlsEnabled);

    // The controls go off while a gesture is held and come back on release, for a tile drag and
    // for a height drag alike. The bounds read earlier are reused, so the gesture is what changes
    // between the calls.
    holdTile(s);
    EXPECT_FALSE(s.view->groupOutlines(bounds, s.board()).controlsEnabled);
    s.release(*s.pointer);
    EXPECT_TRUE(s.view->groupOutlines(bounds, s.board()).controlsEnabled);
    holdLaneHeight(s);
    EXPECT_FALSE(s.view->groupOutlines(bounds, s.board()).controlsEnabled);
    s.release(*s.pointer);
    EXPECT_TRUE(s.view->groupOutlines(bounds, s.board()).controlsEnabled);

    // The split goes to the provider's actions; nothing without one.
    const WindowGroups::Boundary boundary{GroupID("G"), 1, 7, {"D", 100, std::nullopt}};
    chrome.onSplit(boundary);
    std::vector<WindowGroups::Boundary> split;
    s.model.groupMenuActions = [&split]() -> std::optional<WindowGroupMenuActions> {
        WindowGroupMenuActions actions;
        actions.onSplit = [&split](const WindowGroups::Boundary& b) { split.push_back(b); };
        return actions;
    };
    // This is still the chrome made before the provider was assigned, so onSplit has to look up
    // groupMenuActions when it is called, not when the chrome is built.
    chrome.onSplit(boundary);
    EXPECT_EQ(split, std::vector<WindowGroups::Boundary>{boundary});
}

// The strip area draws the outline around the run of grouped tiles and the
// link between them; a click on the link splits the group there.
TEST(MinimapGroupOutlines, TheBoardDrawsThemOverTheGroupedTilesAndTheLinkSplits) {
    MinimapTileDragScene s;
    s.rebuild();
    EXPECT_FALSE(s.find("minimap-group-chrome")) << "no group, no outline";
    s.model.editState([](MinimapState& st) {
        for (auto* items : {&st.lanes[0].items, &st.items}) {
            (*items)[0].groupID = "G";
            (*items)[1].groupID = "G";
            (*items)[1].columnID = 7;
            (*items)[0].nextGroupColumnID = 7;
            for (int i : {0, 1}) (*items)[i].groupLocation = WindowGroups::Location{"D", 100, std::nullopt};
        }
    });
    s.rebuild();
    // Around the first two tiles and not the third.
    const Rect outline = s.node("minimap-group-outline-0").frame;
    for (const WindowNumber grouped : {1u, 2u})
        EXPECT_TRUE(outline.intersects(s.node(MinimapView::tileID(grouped)).frame)) << grouped;
    // The third tile is tested by its centre, which leaves the outline free to reach a little past
    // the edge of the second tile.
    EXPECT_FALSE(outline.contains(s.centre(MinimapView::tileID(3))));
    std::vector<WindowGroups::Boundary> split;
    s.model.groupMenuActions = [&split]() -> std::optional<WindowGroupMenuActions> {
        WindowGroupMenuActions actions;
        actions.onSplit = [&split](const WindowGroups::Boundary& b) { split.push_back(b); };
        return actions;
    };
    const Point link = s.centre("minimap-group-link-1-2");
    // Down and up at one point, with no move between them, make a click on the link and not the
    // start of a drag.
    s.send(PanelPointerEvent::Kind::leftDown, link);
    s.send(PanelPointerEvent::Kind::leftUp, link);
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(split[0].left, 1u);
    EXPECT_EQ(split[0].right, 2u);
}

}  // namespace
}  // namespace kestrune
