/*
 * Checks the resize handle laid along the edges of a strip tile: which points it takes, what it
 * tells its owner on hover, drag and cancel, and when the tile's own drag or tap runs instead. The
 * scene builds a tile under one handle or two, sends pointer events to a host and records
 * callbacks and cursors. Options are fields read at build time, so a test sets them and rebuilds.
 * Hover and drag flags live outside the tree and last from one build to the next.
 */
#include "Kestrune/MinimapView/StripResizeEdge.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using EdgeEvent = PanelPointerEvent::Kind;

// A 200×60 strip area holding an 80×40 tile at (50, 10) with a 6-point drag
// and a tap of its own, under one handle (or both).
struct EdgeScene {
    TextSystem text;
    // The clock stands still, so no result here depends on elapsed time.
    ViewHost host{text, [] { return 0.0; }};
    std::vector<std::string> calls;
    std::vector<CursorKind> cursors;
    // Holds the hover and drag flags by handle id. The nodes are made anew on each build and could
    // not carry them.
    StripResizeEdge::States states;
    bool horizontal = true;
    bool leading = false;
    std::optional<double> hint;
    bool both = false;
    // Read whenever the handle asks, so a test can change the answer in the middle of a drag
    // without a rebuild.
    bool allowed = true;
    double zone = 7;
    /// Whether the tile is in the tree.
    bool shown = true;
    int asked = 0;

    // Drops trailing zeros, so a translation of 14.0 is recorded as "changed 14".
    std::string number(double v) const {
        std::ostringstream out;
        out << v;
        return out.str();
    }

    ViewNode tile() {
        ViewNode content;
        content.kind = ViewNode::Kind::box;
        content.id = "content";
        content.fixedWidth = 80;
        content.fixedHeight = 40;
        // With both handles there is no question whether a drag may begin and no chord callback,
        // so `allowed`, `asked`, `leading` and `hint` have no effect in this mode.
        if (both) {
            StripResizeEdges edges;
            edges.horizontal = horizontal;
            edges.hotzone = zone;
            edges.onCancelled = [this] { calls.push_back("cancelled"); };
            edges.onChanged = [this](double t, bool lead) { calls.push_back("changed " + number(t) + (lead ? " leading" : " trailing")); };
            edges.onEnded = [this] { calls.push_back("ended"); };
            edges.onHoverChange = [this](bool in) { calls.push_back(in ? "hover" : "unhover"); };
            return edges.apply(std::move(content), {80, 40}, "edge", states);
        }
        StripResizeEdge edge;
        edge.horizontal = horizontal;
        edge.leading = leading;
        edge.hotzone = zone;
        edge.hintThickness = hint;
        // Counts the questions as well as answering them; the tests use the count to show that one
        // drag asks once.
        edge.canBegin = [this] {
            ++asked;
            return allowed;
        };
        edge.onCancelled = [this] { calls.push_back("cancelled"); };
        edge.onChordChanged = [this] { calls.push_back("chord"); };
        edge.onChordEnded = [this] { calls.push_back("chord end"); };
        edge.onChanged = [this](double t) { calls.push_back("changed " + number(t)); };
        edge.onEnded = [this](double t) { calls.push_back("ended " + number(t)); };
        edge.onHoverChange = [this](bool in) { calls.push_back(in ? "hover" : "unhover"); };
        return edge.apply(std::move(content), {80, 40}, "edge", states.at("edge"));
    }

    EdgeScene() {
        host.setCursor = [this](CursorKind kind) { cursors.push_back(kind); };
        // Runs on each build and reads the fields as they are then. A scene left at its defaults
        // needs no further rebuild.
        host.setRoot([this] {
            ViewNode area;
            area.kind = ViewNode::Kind::zstack;
            area.alignment = ViewNode::Alignment::topLeading;
            area.id = "area";
            area.coordinateSpace = "strip";
            area.fixedWidth = 200;
            area.fixedHeight = 60;
            if (!shown) {
                // Sweeping on a build that made no handle drops the flags of the one that left, so
                // it starts at rest if it returns.
                states.sweep();
                return area;
            }
            ViewNode wrapped = tile();
            wrapped.id = "tile";
            // Puts the tile's right edge at x 130 and its bottom at y 50. A 7-point band therefore
            // covers x 123 to 130 when trailing, or y 43 to 50 at the bottom.
            wrapped.placedAt = Rect{50, 10, 80, 40};
            wrapped.onTap = [this] { calls.push_back("tap"); };
            ViewDrag drag;
            // Larger than the 2 points the handle needs, so over the band the handle decides
            // first.
            drag.minimumDistance = 6;
            drag.onChanged = [this](const ViewDragValue&) { calls.push_back("tile drag"); };
            wrapped.drag = drag;
            area.children.push_back(std::move(wrapped));
            // Comes after the tile is built, when the handle in use has claimed its flags;
            // sweeping earlier would treat them as left over.
            states.sweep();
            return area;
        });
    }
    void send(EdgeEvent kind, double x, double y) { host.handle({kind, {x, y}}); }
    // Moves in two equal parts and releases at the end point, so a dx of -8 reports -4 and then
    // -8.
    void drag(double x, double y, double dx, double dy) {
        send(EdgeEvent::leftDown, x, y);
        send(EdgeEvent::leftDragged, x + dx / 2, y + dy / 2);
        send(EdgeEvent::leftDragged, x + dx, y + dy);
        send(EdgeEvent::leftUp, x + dx, y + dy);
    }
    // The id must be in the current tree, since the result of the lookup is dereferenced
    // unchecked.
    const PlacedNode& band(const std::string& id = "edge") const { return *host.find(id); }
    // The tint's alpha shows the handle's state: 0 at rest, 0.28 hovered and 0.5 dragging.
    double hintOpacity(const std::string& id = "edge") const { return band(id).node->backgrounds.at(0).fill->alpha; }
};

TEST(StripResizeEdge, TheBandLiesAcrossItsEdgeAsLongAsTheContentMaskedToItsHint) {
    struct Case {
        bool horizontal;
        bool leading;
        Rect frame;
        ViewMask::Edge edge;
    };
    // The far edges subtract the band from the tile: 50 + 80 - 7 gives x 123, and 10 + 40 - 7
    // gives y 43. The near edges start at the tile's own corner.
    for (const Case& c : {Case{true, false, {123, 10, 7, 40}, ViewMask::Edge::trailing},
                          Case{true, true, {50, 10, 7, 40}, ViewMask::Edge::leading},
                          Case{false, false, {50, 43, 80, 7}, ViewMask::Edge::bottom},
                          Case{false, true, {50, 10, 80, 7}, ViewMask::Edge::top}}) {
        EdgeScene s;
        s.horizontal = c.horizontal;
        s.leading = c.leading;
        s.hint = 2;
        // The constructor has already built with the defaults, so the new options need another
        // build.
        s.host.rebuild();
        EXPECT_EQ(s.band().frame, c.frame) << c.horizontal << c.leading;
        ASSERT_TRUE(s.band().node->mask);
        // The hint narrows what is drawn, not what is hit: the frame above stays 7 thick while the
        // mask shows 2.
        EXPECT_EQ(*s.band().node->mask, (ViewMask{c.edge, 2}));
    }
    EdgeScene s;
    EXPECT_FALSE(s.band().node->mask) << "no hint thickness shows the whole band";
    // At rest the band is in the tree with its amber fill at alpha 0, ready to take the pointer.
    EXPECT_EQ(s.hintOpacity(), 0);
    EXPECT_EQ(s.band().node->backgrounds.at(0).fill->red, UX::amber.red);
}

TEST(StripResizeEdge, HoverTellsOnEveryUpdateAndLeavingOnlyOutsideAResize) {
    EdgeScene s;
    s.send(EdgeEvent::moved, 126, 20);
    s.send(EdgeEvent::moved, 127, 25);
    // Both moves are inside the band and each one tells; the owner has to cope with repeated
    // hovers.
    EXPECT_EQ(s.calls, (std::vector<std::string>{"hover", "hover"}));
    EXPECT_EQ(s.cursors, (std::vector<CursorKind>{CursorKind::resizeLeftRight, CursorKind::resizeLeftRight}));
    EXPECT_DOUBLE_EQ(s.hintOpacity(), 0.28);
    s.send(EdgeEvent::moved, 90, 25);
    EXPECT_EQ(s.calls.back(), "unhover");
    EXPECT_EQ(s.hintOpacity(), 0);

    // Leaving during a resize keeps the hint and tells nothing until the end.
    s.calls.clear();
    s.send(EdgeEvent::moved, 126, 20);
    s.send(EdgeEvent::leftDown, 126, 20);
    // Pulls 14 points from the press at 126, ending 10 points beyond the tile's edge. The resize
    // goes on outside the band.
    s.send(EdgeEvent::leftDragged, 140, 20);
    EXPECT_DOUBLE_EQ(s.hintOpacity(), 0.5);
    s.send(EdgeEvent::exited, 140, 20);
    s.send(EdgeEvent::leftDragged, 160, 20);
    s.send(EdgeEvent::leftUp, 160, 20);
    // The press itself tells nothing. Each drag step hovers and then changes, with translations
    // measured from the press: 140 - 126 is 14 and 160 - 126 is 34. The exit between them is
    // silent, and its "unhover" comes at the release, just before the end.
    EXPECT_EQ(s.calls, (std::vector<std::string>{"hover", "hover", "changed 14", "hover", "changed 34", "unhover",
                                                 "ended 34"}));
    EXPECT_EQ(s.hintOpacity(), 0);

    EdgeScene vertical;
    vertical.horizontal = false;
    vertical.host.rebuild();
    vertical.send(EdgeEvent::moved, 90, 47);
    EXPECT_EQ(vertical.cursors, (std::vector<CursorKind>{CursorKind::resizeUpDown}));
    vertical.calls.clear();
    // The 30 points sideways are ignored; the upward 10 arrive as -5 and -10.
    vertical.drag(90, 47, 30, -10);
    EXPECT_EQ(vertical.calls, (std::vector<std::string>{"hover", "changed -5", "hover", "changed -10", "unhover", "ended -10"}))
        << "the vertical translation";
}

TEST(StripResizeEdge, ADragThatMayNotResizePassesThroughWholeAndOneThatBeganGoesOn) {
    EdgeScene s;
    s.allowed = false;
    s.send(EdgeEvent::leftDown, 126, 20);
    // Four points pass the handle's threshold, so this is where it asks and is refused.
    s.send(EdgeEvent::leftDragged, 130, 20);
    // The refusal holds for the rest of the drag. Allowing it now must not turn a chord drag into
    // a resize halfway.
    s.allowed = true;
    s.send(EdgeEvent::leftDragged, 140, 20);
    s.send(EdgeEvent::leftUp, 140, 20);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"chord", "chord", "chord end"}))
        << "never a resize, though one was allowed later; neither the tile's drag nor its tap";

    s.calls.clear();
    s.send(EdgeEvent::leftDown, 126, 20);
    s.send(EdgeEvent::leftDragged, 130, 20);
    // The reverse case: permission taken away after the first change does not stop the resize.
    s.allowed = false;
    s.send(EdgeEvent::leftDragged, 136, 20);
    s.send(EdgeEvent::leftUp, 136, 20);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"hover", "changed 4", "hover", "changed 10", "unhover", "ended 10"}));

    s.calls.clear();
    s.send(EdgeEvent::leftDown, 126, 20);
    // One point is too short for the handle and for the tile's 6-point drag, so the release counts
    // as a tap.
    s.send(EdgeEvent::leftDragged, 127, 20);
    s.send(EdgeEvent::leftUp, 127, 20);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"tap"})) << "under 2 points the edge ends silently; the tile's tap runs";

    s.calls.clear();
    // x 80 is well outside the band. The first move covers 5 points, below the tile's minimum of
    // 6, so the second move alone is recorded.
    s.drag(80, 20, 10, 0);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"tile drag"})) << "away from the edge the tile's own drag";
}

TEST(StripResizeEdge, BothEndsPutTheTrailingHandleFirstAndEndWithoutTheTranslation) {
    EdgeScene s;
    s.both = true;
    s.host.rebuild();
    const PlacedNode* leading = s.host.find("edge-leading");
    const PlacedNode* trailing = s.host.find("edge-trailing");
    ASSERT_TRUE(leading && trailing);
    EXPECT_EQ(leading->frame, (Rect{50, 10, 7, 40}));
    EXPECT_EQ(trailing->frame, (Rect{123, 10, 7, 40}));
    EXPECT_TRUE(s.host.find("content")) << "the trailing handle wraps the content, the leading one wraps both";
    // One callback serves both ends and a flag says which. The translation is the pointer's own
    // movement: -8 at the trailing end and 6 at the leading end both go inwards, so the owner has
    // to apply the sign for its edge.
    s.drag(126, 20, -8, 0);
    s.drag(52, 20, 6, 0);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"hover", "changed -4 trailing", "hover", "changed -8 trailing", "unhover",
                                                 "ended", "hover", "changed 3 leading", "hover", "changed 6 leading",
                                                 "unhover", "ended"}));
}

TEST(StripResizeEdge, AThinHintStillTakesTheWholeZoneAndAZoneOfNothingTakesNothing) {
    EdgeScene s;
    s.hint = 2;
    s.host.rebuild();
    // The band covers x 123 to 130 and the hint just 128 to 130, so the pointer is over a part
    // that is not drawn.
    s.send(EdgeEvent::moved, 124, 20);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"hover"})) << "5 points in from the edge, outside the 2-point hint";
    s.send(EdgeEvent::leftDown, 124, 20);
    s.send(EdgeEvent::leftDragged, 134, 20);
    EXPECT_EQ(s.calls.back(), "changed 10");
    s.send(EdgeEvent::leftUp, 134, 20);

    EdgeScene none;
    none.zone = 0;
    none.host.rebuild();
    // These points are at the very edge, where a band rounded up to some least size would answer.
    for (double x : {129.0, 129.9, 130.0}) none.send(EdgeEvent::moved, x, 20);
    none.drag(129.9, 20, 10, 0);
    EXPECT_EQ(none.calls, (std::vector<std::string>{"tile drag"})) << "only the tile's own drag";
    // A handle without a zone takes no drag, so it has nothing to ask.
    EXPECT_EQ(none.asked, 0);
    EXPECT_EQ(none.hintOpacity(), 0);
}

TEST(StripResizeEdge, CanBeginIsAskedOnceAtTheFirstChangeAndTheFlagsLiveWithTheHandle) {
    EdgeScene s;
    s.send(EdgeEvent::leftDown, 126, 20);
    // One point of movement leaves the handle undecided, and the question is put off until a drag
    // has really begun.
    s.send(EdgeEvent::leftDragged, 127, 20);
    EXPECT_EQ(s.asked, 0) << "under the threshold";
    s.send(EdgeEvent::leftDragged, 130, 20);
    s.send(EdgeEvent::leftDragged, 140, 20);
    EXPECT_EQ(s.asked, 1);
    // Rebuilding in the middle of a drag makes a new node, which must pick up the drag flag and
    // keep its tint.
    s.host.rebuild();
    EXPECT_DOUBLE_EQ(s.hintOpacity(), 0.5) << "a rebuild keeps the handle's flags";
    s.send(EdgeEvent::leftUp, 140, 20);
    EXPECT_EQ(s.asked, 1);

    // A handle that leaves and comes back starts at rest.
    s.send(EdgeEvent::moved, 126, 20);
    // Confirms the hover is on first, so that the 0 at the end shows it was forgotten.
    ASSERT_DOUBLE_EQ(s.hintOpacity(), 0.28);
    s.shown = false;
    s.host.rebuild();
    s.shown = true;
    s.host.rebuild();
    EXPECT_EQ(s.hintOpacity(), 0);
}

// Moves along a band already shown hovered tell the hover and set the
// pointer each time without building the tree again; a band last built
// dragging is built again by the first move after a cancel, so its tint
// drops to the hover's.
TEST(StripResizeEdge, MovesAlongAHoveredBandBuildNothingYetTellEveryUpdate) {
    EdgeScene s;
    s.send(EdgeEvent::moved, 126, 20);
    // Taken after the first move, which built the hovered tint. Later moves along the band have
    // nothing new to draw.
    const auto builds = s.host.builds();
    s.send(EdgeEvent::moved, 127, 25);
    s.send(EdgeEvent::moved, 128, 30);
    EXPECT_EQ(s.host.builds(), builds);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"hover", "hover", "hover"}));
    EXPECT_EQ(s.cursors.size(), 3u);
    EXPECT_DOUBLE_EQ(s.hintOpacity(), 0.28);
    s.send(EdgeEvent::moved, 90, 25);
    EXPECT_GT(s.host.builds(), builds) << "leaving the band builds again";
    EXPECT_EQ(s.hintOpacity(), 0);

    s.send(EdgeEvent::moved, 126, 20);
    s.send(EdgeEvent::leftDown, 126, 20);
    s.send(EdgeEvent::leftDragged, 140, 20);
    ASSERT_DOUBLE_EQ(s.hintOpacity(), 0.5);
    // The cancel clears the drag, but the tree may still show the 0.5 tint; the next move has to
    // notice the difference and build.
    s.host.cancelGestures();
    s.send(EdgeEvent::moved, 127, 20);
    EXPECT_DOUBLE_EQ(s.hintOpacity(), 0.28) << "hovered again, no longer dragged";
}

TEST(StripResizeEdge, ACancelledDragEndsItsHoverThenTellsTheOwnerAndNoEndFollows) {
    // `hovered` says whether the pointer moved over the band before the press, `allowed` picks a
    // resize or a chord drag, and `removed` cancels by taking the handle out of the tree instead
    // of calling the host.
    struct Case {
        const char* name;
        bool hovered;
        bool allowed;
        bool removed;
        std::vector<std::string> calls;
    };
    // A resize hovers on each change and holds back the exit, so its cancel still owes an
    // "unhover" even in the second case. The last case never hovered, so the owner hears of the
    // cancel alone.
    for (const Case& c : {Case{"a resize, the panel hidden", true, true, false, {"unhover", "cancelled"}},
                          Case{"a resize, the handle gone", false, true, true, {"unhover", "cancelled"}},
                          Case{"a chord drag over the handle", true, false, false, {"unhover", "cancelled"}},
                          Case{"a chord drag off the handle", false, false, true, {"cancelled"}}}) {
        EdgeScene s;
        s.allowed = c.allowed;
        if (c.hovered) s.send(EdgeEvent::moved, 126, 20);
        s.send(EdgeEvent::leftDown, 126, 20);
        s.send(EdgeEvent::leftDragged, 140, 20);
        if (!c.hovered) s.send(EdgeEvent::exited, 300, 20);
        // Drops what the hover and the drag recorded, leaving the cancel's own calls to compare.
        s.calls.clear();
        if (c.removed) {
            s.shown = false;
            s.host.rebuild();
        } else {
            s.host.cancelGestures();
        }
        EXPECT_EQ(s.calls, c.calls) << c.name;
        // The button is still down as far as the pointer is concerned, so a move and a release can
        // arrive late. They must not report a change or an end.
        s.send(EdgeEvent::leftDragged, 150, 20);
        s.send(EdgeEvent::leftUp, 150, 20);
        EXPECT_EQ(s.calls, c.calls) << c.name << ": nothing after the cancel";
        // After a removal there is no band to look up.
        if (!c.removed) {
            EXPECT_EQ(s.hintOpacity(), 0) << c.name;
        }
    }

    EdgeScene both;
    both.both = true;
    both.host.rebuild();
    // x 52 lies in the leading band, which covers 50 to 57.
    both.send(EdgeEvent::leftDown, 52, 20);
    both.send(EdgeEvent::leftDragged, 60, 20);
    both.host.cancelGestures();
    EXPECT_EQ(both.calls.back(), "cancelled") << "both ends pass the cancel on";
}

}  // namespace
}  // namespace kestrune
