/*
 * Tests the two drags that change sizes on the lane minimap: a lane's height by the handle under
 * its tiles, and a tile's width by its edges. Some tests send pointer events through the panel,
 * others call the view's changed and ended handlers directly to set exact travels or competing
 * states. In both drags, reports update a preview held in the model or view state, and the end
 * clears it and may send a commit, which the scene records as text.
 */
#include "tests/Kestrune/MinimapView/MinimapLaneEditFixture.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kestrune {
namespace {

using Kind = PanelPointerEvent::Kind;

/// The middle of lane `lane`'s height handle, in the panel.
Point handlePoint(const MinimapLaneScene& s, const std::string& lane) {
    return s.centre(MinimapView::laneHeightHandleID(lane));
}

TEST(MinimapLaneHeight, EveryRowHasAHandleUnderItsTilesWhileNoDragRuns) {
    MinimapLaneScene s;
    const auto spans = s.spans();
    // The handle straddles the tiles' bottom edge, 3 points above and 3 below, and is inset by 7
    // at either end: 576 - 14 = 562. The last row has just the upper half.
    EXPECT_EQ(onBoard(s, MinimapView::laneHeightHandleID("a")), (Rect{7, spans[0].maxY - 3, 562, 6}));
    EXPECT_EQ(onBoard(s, MinimapView::laneHeightHandleID("c")), (Rect{7, spans[2].maxY - 3, 562, 3}))
        << "under the last row the handle ends at the tiles' edge";
    const auto& handle = *s.node(MinimapView::laneHeightHandleID("b")).node;
    EXPECT_EQ(handle.accessibility.label, "Strip height");
    EXPECT_FALSE(handle.accessibility.childrenKept);

    s.event(Kind::moved, handlePoint(s, "b"));
    EXPECT_TRUE(s.model.laneHeightHovered);
    EXPECT_FALSE(s.callsLike("cursor").empty());

    ASSERT_TRUE(s.host.performAccessibilityAction(MinimapView::laneHeightHandleID("b"), "Make Full Height"));
    s.event(Kind::leftDown, handlePoint(s, "a"), 0, 1);
    s.event(Kind::leftUp, handlePoint(s, "a"), 0, 1);
    // The second press carries a click count of 2, which marks the double click. The entry for b
    // comes from the accessibility action above, so b is recorded before a.
    s.event(Kind::leftDown, handlePoint(s, "a"), 0, 2);
    s.event(Kind::leftUp, handlePoint(s, "a"), 0, 2);
    EXPECT_EQ(s.callsLike("full"), (std::vector<std::string>{"full b", "full a"})) << "the single click is no double click";

    struct Case {
        const char* during;
        std::function<void(MinimapLaneScene&)> start;
    };
    for (const Case& c : std::vector<Case>{
             {"a tile drag", [](MinimapLaneScene& t) { t.model.setDraggingIndex(0); }},
             {"a strip drag", [](MinimapLaneScene& t) { t.model.setStripDrag(StripReorderPreview{}); }},
             {"a float drop", [](MinimapLaneScene& t) { t.model.setDropFromFloat(true); }},
             {"one lane", [](MinimapLaneScene& t) {
                  t.model.editState([](MinimapState& st) {
                      st.lanes.resize(1);
                      st.lanes[0].rowHeight = 60;
                  });
              }}}) {
        MinimapLaneScene t;
        c.start(t);
        // The handle is absent from the tree in these cases, not merely inert, so the scene is
        // rebuilt before the lookup.
        t.rebuild();
        EXPECT_FALSE(t.find(MinimapView::laneHeightHandleID("a"))) << c.during;
    }
}

TEST(MinimapLaneHeight, ADragPreviewsTheSnappedHeightAndCommitsTheRawFraction) {
    MinimapLaneScene s;
    s.model.onLanePreviewHeight = [&](double height) { s.calls.push_back("panel " + laneEditNumber(height)); };
    const Point from = handlePoint(s, "a");
    s.model.mouseDownModifiers = 0;
    s.event(Kind::leftDown, from);
    s.event(Kind::leftDragged, {from.x, from.y + 3});
    ASSERT_TRUE(s.model.laneHeightDrag());
    EXPECT_EQ(*s.model.laneHeightDrag(), (MinimapLaneHeightDrag{SpaceKey{"D1", 100}, "a", 0.5, 50, std::nullopt}))
        << "3 points preview nothing";
    // 25 points over a height of 50 add 0.5 to the stored 0.5, which gives 1.
    s.event(Kind::leftDragged, {from.x, from.y + 25});
    EXPECT_EQ(s.model.laneHeightDrag()->preview, std::optional<double>(1)) << "0.85 and above snaps to full";
    EXPECT_EQ(s.model.lanePreviewHeight(), 0);
    EXPECT_EQ(s.callsLike("hide window preview").size(), 1u);
    EXPECT_EQ(s.callsLike("began").size(), 2u) << "every accepted report begins";
    s.calls.clear();
    s.event(Kind::leftUp, {from.x, from.y + 25});
    EXPECT_FALSE(s.model.laneHeightDrag());
    EXPECT_FALSE(s.model.laneHeightHovered);
    // Cursor calls are dropped because the next check compares the whole list in order. The commit
    // carries the raw fraction 1 and the stored 0.5.
    std::erase(s.calls, "cursor");
    EXPECT_EQ(s.calls, (std::vector<std::string>{"ended", "height 100 a 1 0.5"})) << "the drag ends before the commit";

    // A preview of 0.2 on a 30-point row shrinks it by 12.
    s.model.editState([](MinimapState& state) { state.lanes[0].rowHeight = 30; });
    s.rebuild();
    s.calls.clear();
    // laneHeightChanged ignores reports while this flag is set, so it is cleared before the
    // handler is called directly.
    s.model.dragEndedForPress = false;
    s.view->laneHeightChanged(-15, s.model.state().lanes[0]);
    EXPECT_NEAR(*s.model.laneHeightDrag()->preview, 0.2, 1e-12);
    EXPECT_EQ(s.model.lanePreviewHeight(), -12);
    EXPECT_EQ(s.callsLike("panel"), (std::vector<std::string>{"panel -12"}));
    s.view->laneHeightChanged(-15, s.model.state().lanes[0]);
    EXPECT_EQ(s.callsLike("panel").size(), 1u) << "assigned only when it changed";
}

TEST(MinimapLaneHeight, TheEndCommitsOnlyATravelOfFourOnTheSameDesktopAndLane) {
    struct Case {
        const char* what;
        double dy;
        std::function<void(MinimapLaneScene&)> meanwhile;
        std::vector<std::string> commit;
        bool editable = true;
    };
    const auto nothing = [](MinimapLaneScene&) {};
    // The raw fraction is the stored 0.5 plus the travel over 50 points: 4 gives 0.58, -4 gives
    // 0.42 and 10 gives 0.7. A lane that is not editable shows no preview, yet its travel still
    // reaches the callback. An infinite translation commits nothing.
    for (const Case& c : std::vector<Case>{
             {"3 points", 3, nothing, {}},
             {"4 points", 4, nothing, {"height 100 b 0.58 0.5"}},
             {"4 points up", -4, nothing, {"height 100 b 0.42 0.5"}},
             {"not editable", 10, nothing, {"height 100 b 0.7 0.5"}, false},
             {"a broken translation", std::numeric_limits<double>::infinity(), nothing, {}},
             {"another desktop",
              10,
              [](MinimapLaneScene& s) { s.model.editState([](MinimapState& st) { st.spaceKey->spaceID = 101; }); },
              {}},
             {"one lane left",
              10,
              [](MinimapLaneScene& s) { s.model.editState([](MinimapState& st) { st.lanes.resize(1); }); },
              {}},
             {"the lane gone",
              10,
              [](MinimapLaneScene& s) { s.model.editState([](MinimapState& st) { st.lanes.erase(st.lanes.begin() + 1); }); },
              {}},
         }) {
        MinimapLaneScene s;
        s.heightEditable = c.editable;
        // Travels other than 10 open the drag with 1 point and no preview, so their commit rests
        // on what laneHeightEnded is given, not on a preview having appeared.
        s.view->laneHeightChanged(c.dy == 10 ? 10 : 1, s.model.state().lanes[1]);
        ASSERT_TRUE(s.model.laneHeightDrag()) << c.what;
        EXPECT_EQ(s.model.laneHeightDrag()->preview.has_value(), c.dy == 10 && c.editable) << c.what;
        // The model changes between the last report and the end, so the end has to check the
        // drag's desktop and lane against the current state. The drag is cleared whether or not it
        // commits.
        c.meanwhile(s);
        s.view->laneHeightEnded(c.dy);
        EXPECT_FALSE(s.model.laneHeightDrag()) << c.what;
        EXPECT_EQ(s.callsLike("height"), c.commit) << c.what;
    }
}

TEST(MinimapLaneHeight, ChangesAreIgnoredWhileAnotherGestureOwnsThePress) {
    struct Case {
        const char* during;
        std::function<void(MinimapLaneScene&)> start;
    };
    for (const Case& c : std::vector<Case>{
             {"an ended press", [](MinimapLaneScene& s) { s.model.dragEndedForPress = true; }},
             {"a tile drag", [](MinimapLaneScene& s) { s.model.setDraggingIndex(0); }},
             {"a strip drag", [](MinimapLaneScene& s) { s.model.setStripDrag(StripReorderPreview{}); }},
             {"a tile resize", [](MinimapLaneScene& s) { s.view->state.resizingIndex = 0; }},
             {"a chip drag", [](MinimapLaneScene& s) { s.view->state.draggingFloatID = 4; }},
             {"no desktop", [](MinimapLaneScene& s) { s.model.editState([](MinimapState& st) { st.spaceKey.reset(); }); }},
         }) {
        MinimapLaneScene s;
        c.start(s);
        // Cleared so that a "began" found below can come only from this report. A refused report
        // leaves no drag record either.
        s.calls.clear();
        s.view->laneHeightChanged(20, s.model.state().lanes.empty() ? MinimapLane{} : s.model.state().lanes[0]);
        EXPECT_FALSE(s.model.laneHeightDrag()) << c.during;
        EXPECT_TRUE(s.callsLike("began").empty()) << c.during;
    }
}

TEST(MinimapTileResize, OnlyActiveLaneTilesHaveHotZonesAndTheChordMovesTheStripInstead) {
    MinimapLaneScene s;
    EXPECT_EQ(s.node(MinimapView::tileID(1) + "-edge-trailing").frame.width(), 7);
    // The edge node is still built here, with no width, so the lookup succeeds.
    EXPECT_EQ(s.node(MinimapView::tileID(3) + "-edge-trailing").frame.width(), 0) << "an inactive lane";

    struct Case {
        std::uint64_t flags;
        std::size_t lanes;
        bool resizes;
    };
    // The exact chord of command and option gives the press to the strip; command alone, or the
    // chord with shift, still resizes. With one lane the chord resizes too.
    for (const Case& c : {Case{0, 3, true}, Case{modifierFlag::command, 3, true}, Case{MinimapLaneScene::chord, 3, false},
                          Case{MinimapLaneScene::chord | modifierFlag::shift, 3, true}, Case{MinimapLaneScene::chord, 1, true}}) {
        MinimapLaneScene t;
        t.model.mouseDownModifiers = c.flags;
        t.model.editState([&](MinimapState& st) { st.lanes.resize(c.lanes); });
        EXPECT_EQ(t.view->resizeCanBegin(), c.resizes) << c.flags << " " << c.lanes;
    }

    // A chord drag from tile 1's edge drags strip a below b.
    const Rect edge = s.node(MinimapView::tileID(1) + "-edge-trailing").frame;
    const Point from{edge.midX(), edge.midY()};
    const auto spans = s.spans();
    // The last point lies 5 below the middle of row b, which puts a after b and so before c. at()
    // adds the board's origin, so from.x has to lose it first.
    s.dragAlong(from, {{from.x, from.y + 3}, s.at(from.x - s.board().minX(), (spans[1].minY + spans[1].endY) / 2 + 5)},
                MinimapLaneScene::chord);
    EXPECT_TRUE(s.callsLike("resize").empty());
    EXPECT_EQ(s.callsLike("reorder"), (std::vector<std::string>{"reorder a before c drag"}));
}

TEST(MinimapTileResize, EachZoneIsFourTenthsOfTheTileFromNinePointsUpToSeven) {
    struct Case {
        double width;
        double zone;
    };
    // The width counts as at least 9, and 0.4 of it is capped at 7: 1 gives 3.6, 12 gives 4.8, and
    // the cap is reached at 17.5.
    for (const Case& c : {Case{1, 3.6}, Case{9, 3.6}, Case{12, 4.8}, Case{17.5, 7}, Case{288, 7}}) {
        MinimapLaneScene s;
        s.model.editState([&](MinimapState& st) {
            // The state holds the window twice, in its lane and in the flat list, so both widths
            // are set to agree.
            st.lanes[0].items[0].width = c.width;
            st.items[0].width = c.width;
        });
        s.rebuild();
        for (const char* end : {"-edge-trailing", "-edge-leading"})
            EXPECT_NEAR(s.node(MinimapView::tileID(1) + end).frame.width(), c.zone, 1e-9) << c.width << end;
    }
}

TEST(MinimapTileResize, TheEdgePreviewsTheWidthWithinItsBoundsAndMovesItsLaneOnly) {
    MinimapLaneScene s;
    const Rect before2 = tileOnBoard(s, 2);
    const Rect before3 = tileOnBoard(s, 3);
    const Rect edge = s.node(MinimapView::tileID(1) + "-edge-trailing").frame;
    const Point from{edge.midX(), edge.midY()};
    s.event(Kind::leftDown, from);
    s.event(Kind::leftDragged, {from.x + 40, from.y});
    ASSERT_EQ(s.view->state.resizingIndex, std::optional<std::int64_t>(0));
    EXPECT_EQ(s.view->state.resizePreviewExtent, std::optional<double>(328));
    EXPECT_EQ(tileOnBoard(s, 1).width(), 328) << "the resized tile draws at its preview";
    EXPECT_EQ(tileOnBoard(s, 2).minX(), before2.minX() + 40) << "its lane moves";
    EXPECT_EQ(tileOnBoard(s, 3), before3) << "other lanes do not";
    EXPECT_FALSE(s.view->stripTagsVisible());
    // Travel counts from the press, not from the previous report: 288 - 200 = 88 is raised to 240,
    // and 288 + 400 = 688 is lowered to 576.
    s.event(Kind::leftDragged, {from.x - 200, from.y});
    EXPECT_EQ(s.view->state.resizePreviewExtent, std::optional<double>(240)) << "never below 240";
    s.event(Kind::leftDragged, {from.x + 400, from.y});
    EXPECT_EQ(s.view->state.resizePreviewExtent, std::optional<double>(576)) << "never above the viewport";
    s.event(Kind::leftUp, {from.x + 400, from.y});
    EXPECT_EQ(s.callsLike("resize"), (std::vector<std::string>{"resize 1 576 trailing"}));
    EXPECT_FALSE(s.view->state.resizingIndex);

    // A second tile's report restarts the resize on that tile.
    s.view->resizeChanged(false, 0, s.model.state().items[0], 10, 1);
    // The second tile starts from its own width of 288. A leading edge widens its tile by moving
    // left, so -10 gives 298.
    s.view->resizeChanged(true, 1, s.model.state().items[1], -10, 1);
    EXPECT_EQ(s.view->state.resizingIndex, std::optional<std::int64_t>(1));
    EXPECT_EQ(s.view->state.resizeStartExtent, std::optional<double>(288));
    EXPECT_TRUE(s.view->state.resizeLeading);
    EXPECT_EQ(s.view->state.resizePreviewExtent, std::optional<double>(298));
}

}  // namespace
}  // namespace kestrune
