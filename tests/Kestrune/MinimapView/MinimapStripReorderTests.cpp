/*
 * Tests dragging a whole lane strip to another place, once through pointer events and otherwise by
 * calling updateStripReorder and endStripDrag directly. The first update takes a snapshot of the
 * rows and the request into the view's state and publishes a preview with offset 0 in the model.
 * Later updates measure against that snapshot and move the preview, and the end commits a reorder
 * if there is one and clears both. The model's dragEndedForPress makes the remaining updates of a
 * press do nothing, so a test that goes on to another press lowers it by hand.
 */
#include "tests/Kestrune/MinimapView/MinimapLaneEditFixture.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kestrune {
namespace {

using Kind = PanelPointerEvent::Kind;

/// The middle of row `row`'s tiles, `dy` lower, in the panel.
Point rowPoint(const MinimapLaneScene& s, std::size_t row, double dy = 0, double x = 300) {
    // With the scene's three lanes, row must be 0 to 2. A dy of -10 lands in the upper half of the
    // row and 10 in the lower half, which decides between going before and going after that strip.
    const auto span = s.spans()[row];
    return s.at(x, (span.minY + span.maxY) / 2 + dy);
}

TEST(MinimapStripReorder, AChordDragOfATagMovesItsStripAndTheCommitReadsThePointerAtRelease) {
    MinimapLaneScene s;
    const auto spans = s.spans();
    const Point tag = s.centre(MinimapView::laneTagID("c"));
    const Point overTop = rowPoint(s, 0, -10);
    // The chord is supplied in each place it may be read from: the modifiers at mouse down, the
    // keys held now and the event itself.
    s.model.mouseDownModifiers = MinimapLaneScene::chord;
    s.held = MinimapLaneScene::chord;
    s.event(Kind::leftDown, tag, s.held);
    // Three points are enough to start a strip drag. The offset counts from this point, not from
    // where the button went down.
    s.event(Kind::leftDragged, {tag.x, tag.y - 3}, s.held);
    ASSERT_TRUE(s.model.stripDrag());
    EXPECT_EQ(s.model.stripDrag()->offset, 0) << "the first update starts where the pointer is";
    ASSERT_TRUE(s.view->state.stripDragSnapshot);
    const StripReorderDrag snapshot = *s.view->state.stripDragSnapshot;
    EXPECT_EQ(snapshot.request.visible, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(snapshot.request.members.at("b"), (std::vector<WindowNumber>{3, 4}));
    EXPECT_EQ(snapshot.request.source, "c");
    // A snapshot row covers the board's full width of 576 and reaches down to endY, so it includes
    // the space below the tiles, which end at maxY.
    EXPECT_EQ(snapshot.rows.front(), (Rect{0, spans[0].minY, 576, spans[0].endY - spans[0].minY}));
    EXPECT_EQ(snapshot.startY, tag.y - 3 - s.board().minY());

    // The lanes' heights and scroll change under the drag (new lane or item
    // ids would end it): the snapshot does not.
    s.model.editState([](MinimapState& state) {
        std::swap(state.lanes[0].heightFraction, state.lanes[1].heightFraction);
        state.lanes[0].scrollOffset += 40;
    });
    s.event(Kind::leftDragged, overTop, s.held);
    EXPECT_EQ(s.view->state.stripDragSnapshot, snapshot);
    EXPECT_EQ(s.model.stripDrag()->request.before, std::optional<std::string>("a"));
    EXPECT_EQ(s.model.stripDrag()->caretY, std::optional<double>(spans[0].minY));
    // Measured from the first dragged point at tag.y - 3, hence the 3 added back.
    EXPECT_DOUBLE_EQ(s.model.stripDrag()->offset, overTop.y - tag.y + 3);
    ASSERT_TRUE(s.find(MinimapView::stripInsertionID));

    // Released lower down than the last preview: the release decides.
    const Point release = rowPoint(s, 1, -10);
    s.calls.clear();
    s.event(Kind::leftDragged, release, s.held);
    s.event(Kind::leftUp, release, s.held);
    EXPECT_FALSE(s.model.stripDrag());
    EXPECT_FALSE(s.view->state.stripDragSnapshot);
    EXPECT_TRUE(s.model.dragEndedForPress);
    // The last move reports "began" once more. On release the interaction ends before the reorder
    // is sent, so the receiver of the reorder is no longer in a drag.
    EXPECT_EQ(s.calls, (std::vector<std::string>{"began", "ended", "reorder c before b drag"}));
}

TEST(MinimapStripReorder, WhereTheStripIsReleasedDecidesWhereItGoes) {
    struct Case {
        const char* where;
        std::string source;
        std::function<Point(const MinimapLaneScene&)> pointer;
        std::optional<std::string> reorder;
    };
    // The lambda returns a copy of the last span, so nothing keeps a reference into the list that
    // spans() hands back.
    const auto& last = [](const MinimapLaneScene& s) { return s.spans().back(); };
    // The last four points lie just outside the rows: one point above the first, one below the
    // last, and at x -1 and 577 where the rows run from 0 to 576. Being outside by a single point
    // is enough to commit nothing.
    for (const Case& c : std::vector<Case>{
             {"upper half of the top strip", "b", [](const auto& s) { return rowPoint(s, 0, -10); },
              "reorder b before a drag"},
             {"lower half of the bottom strip", "a", [](const auto& s) { return rowPoint(s, 2, 10); },
              "reorder a before end drag"},
             {"above the first row", "b", [](const auto& s) { return s.at(300, s.spans()[0].minY - 1); }, std::nullopt},
             {"below the last row", "a", [&](const auto& s) { return s.at(300, last(s).endY + 1); }, std::nullopt},
             {"left of the rows", "a", [](const auto& s) { return rowPoint(s, 1, 0, -1); }, std::nullopt},
             {"right of the rows", "a", [](const auto& s) { return rowPoint(s, 1, 0, 577); }, std::nullopt},
         }) {
        MinimapLaneScene s;
        // The first update only fixes the starting point, so each case needs a second one at the
        // tested place. Starting on row 1 suits every source, because the dragged lane is passed
        // as an argument and not found from the pointer.
        s.pointer = rowPoint(s, 1);
        s.view->updateStripReorder(c.source, s.spans(), 576);
        s.pointer = c.pointer(s);
        s.view->updateStripReorder(c.source, s.spans(), 576);
        ASSERT_TRUE(s.model.stripDrag()) << c.where;
        if (!c.reorder) {
            // Outside the rows the preview goes back to the request held in the snapshot, which is
            // the order before the drag, and shows no caret.
            EXPECT_EQ(s.model.stripDrag()->request, s.view->state.stripDragSnapshot->request) << c.where;
            EXPECT_FALSE(s.model.stripDrag()->caretY) << c.where;
        }
        s.calls.clear();
        s.view->endStripDrag();
        EXPECT_EQ(s.callsLike("reorder"), c.reorder ? std::vector<std::string>{*c.reorder} : std::vector<std::string>{})
            << c.where;
        EXPECT_FALSE(s.model.stripDrag()) << c.where;
    }
}

TEST(MinimapStripReorder, ARefusedReorderFollowsThePointerWithoutACaretAndCommitsNothing) {
    // The empty answer stands for a model with no canStripReorder at all, which has to count as a
    // refusal just as false does.
    for (const std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
        MinimapLaneScene s;
        s.reorderAllowed = answer;
        if (!answer) s.model.canStripReorder = nullptr;
        s.pointer = rowPoint(s, 2);
        s.view->updateStripReorder("c", s.spans(), 576);
        s.pointer = rowPoint(s, 0, -10);
        s.view->updateStripReorder("c", s.spans(), 576);
        ASSERT_TRUE(s.model.stripDrag());
        EXPECT_EQ(s.model.stripDrag()->request.before, std::optional<std::string>("a")) << "the row still follows";
        // The pointer went up two rows and 10 points more. The strip follows that far even though
        // the missing caret shows that it cannot be dropped there.
        EXPECT_LT(s.model.stripDrag()->offset, -50);
        EXPECT_FALSE(s.model.stripDrag()->caretY);
        s.view->endStripDrag();
        EXPECT_TRUE(s.callsLike("reorder").empty());
        EXPECT_FALSE(s.model.stripDrag());
    }
}

TEST(MinimapStripReorder, UpdatesPublishOnlyChangesAndStopWhenThePressEndedOrThePointerIsGone) {
    MinimapLaneScene s;
    int published = 0;
    // Counts the model's change notices, so an update that leaves the preview as it was can be
    // told from one that publishes it again.
    s.model.willChange.push_back([&] { ++published; });
    s.pointer = rowPoint(s, 1);
    s.view->updateStripReorder("b", s.spans(), 576);
    EXPECT_EQ(published, 1);
    s.calls.clear();
    s.view->updateStripReorder("b", s.spans(), 576);
    EXPECT_EQ(published, 1) << "the same pointer publishes once";
    EXPECT_EQ(s.calls, (std::vector<std::string>{"began"})) << "every update with a snapshot begins";

    s.model.dragEndedForPress = true;
    s.pointer = rowPoint(s, 0, -10);
    s.view->updateStripReorder("b", s.spans(), 576);
    EXPECT_EQ(published, 1) << "the press already ended";
    s.model.dragEndedForPress = false;

    s.pointer.reset();
    s.view->updateStripReorder("b", s.spans(), 576);
    EXPECT_EQ(published, 1) << "no lanes area under a shown panel";
    s.calls.clear();
    // The preview of the first update is still up, since the updates after it changed nothing.
    // Ending without a pointer has no place to commit to, but it must still clear the preview and
    // the snapshot and report the end.
    s.view->endStripDrag();
    EXPECT_FALSE(s.model.stripDrag());
    EXPECT_FALSE(s.view->state.stripDragSnapshot);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"ended"})) << "cleared, nothing committed";

    // A pointer a broken event made non-finite reads as none.
    s.model.dragEndedForPress = false;
    // The flag was lowered just above, so it is the pointer that stops this update: one NaN
    // coordinate is enough, although y is a finite 10.
    s.pointer = Point{std::numeric_limits<double>::quiet_NaN(), 10};
    s.view->updateStripReorder("b", s.spans(), 576);
    EXPECT_FALSE(s.model.stripDrag());
}

// The controller ends a drag whose board changed by clearing its preview;
// the next press starts from a snapshot of its own.
TEST(MinimapStripReorder, ADragEndedFromOutsideLeavesNoSnapshotForTheNextPress) {
    MinimapLaneScene s;
    s.pointer = rowPoint(s, 2);
    s.view->updateStripReorder("c", s.spans(), 576);
    s.pointer = rowPoint(s, 0, -10);
    s.view->updateStripReorder("c", s.spans(), 576);
    s.model.setStripDrag(std::nullopt);
    // Clearing the preview through the model also marks the press as ended. Otherwise the next
    // move of the same press would start the drag again.
    EXPECT_TRUE(s.model.dragEndedForPress);
    s.view->updateStripReorder("c", s.spans(), 576);
    EXPECT_FALSE(s.model.stripDrag()) << "the rest of that press changes nothing";

    s.model.dragEndedForPress = false;
    s.pointer = rowPoint(s, 1);
    s.view->updateStripReorder("b", s.spans(), 576);
    ASSERT_TRUE(s.model.stripDrag());
    EXPECT_EQ(s.model.stripDrag()->request.source, "b");
    // A kept snapshot of the drag of "c" would show here, as a different source or as an offset
    // measured from the old starting point.
    EXPECT_EQ(s.model.stripDrag()->offset, 0);
}

TEST(MinimapStripReorder, TheDragReorderSwitchIsReadByTheUpdatesOnly) {
    MinimapLaneScene s;
    s.defaults->setBool("dragReorder", false);
    s.pointer = rowPoint(s, 1);
    s.view->updateStripReorder("b", s.spans(), 576);
    s.pointer = rowPoint(s, 0, -10);
    s.view->updateStripReorder("b", s.spans(), 576);
    EXPECT_FALSE(s.model.stripDrag());
    EXPECT_FALSE(s.view->state.stripDragSnapshot);
    // With the switch off no drag ever started, so the end finds neither preview nor snapshot and
    // has to commit nothing.
    s.view->endStripDrag();
    EXPECT_TRUE(s.callsLike("reorder").empty());

    s.defaults->setBool("dragReorder", true);
    s.model.dragEndedForPress = false;
    s.view->updateStripReorder("b", s.spans(), 576);
    EXPECT_TRUE(s.model.stripDrag()) << "stored true works as not stored does";
}

TEST(MinimapStripReorder, TagsHideWhileAnyDragDropOrResizeRuns) {
    struct Case {
        const char* during;
        std::function<void(MinimapLaneScene&)> start;
    };
    // Being set is what counts, not the content: an empty strip preview and a default height drag
    // hide the tags, and a resizing index of 0 means the first tile, not none.
    for (const Case& c : std::vector<Case>{
             {"nothing", [](MinimapLaneScene&) {}},
             {"a window drag", [](MinimapLaneScene& s) { s.model.setDraggingIndex(1); }},
             {"a chip drag", [](MinimapLaneScene& s) { s.view->state.draggingFloatID = 9; }},
             {"a strip drag", [](MinimapLaneScene& s) { s.model.setStripDrag(StripReorderPreview{{}, 0, {}}); }},
             {"a lane-height drag", [](MinimapLaneScene& s) { s.model.setLaneHeightDrag(MinimapLaneHeightDrag{}); }},
             {"a float drop", [](MinimapLaneScene& s) { s.model.setDropFromFloat(true); }},
             {"a tile resize", [](MinimapLaneScene& s) { s.view->state.resizingIndex = 0; }},
         }) {
        MinimapLaneScene s;
        c.start(s);
        EXPECT_EQ(s.view->stripTagsVisible(), std::string(c.during) == "nothing") << c.during;
    }
}

}  // namespace
}  // namespace kestrune
