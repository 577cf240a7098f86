/*
 * Tests the scrub bar, whose thumb shows which part of the content is in view and scrolls it when
 * dragged. Each scene sets extent, viewport, offset and origin, rebuilds, and reads the thumb's
 * frame or the logged calls. A drag keeps the offset it started at in dragStartOffset and a flag
 * in the model; release clears both, and so does the bar's removal, after which further events of
 * that drag do nothing.
 */
#include "tests/Kestrune/MinimapView/MinimapViewFixture.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kestrune {
namespace {

using ScrubKind = PanelPointerEvent::Kind;

// The horizontal panel's bar: 576 wide from x 12.
struct ScrubScene : MinimapViewScene {
    // The defaults are the worked example: 576 / 2000 = 0.288 bar points per content point, so the
    // thumb is 1440 * 0.288 = 414.72 long and starts at 280 * 0.288 = 80.64.
    explicit ScrubScene(double extent = 2000, double viewport = 1440, double offset = 280, double origin = 0) {
        model.editState([&](MinimapState& state) {
            state.contentExtent = extent;
            state.viewportWidth = viewport;
            state.scrollOffset = offset;
            state.contentOrigin = origin;
        });
        rebuild();
    }
    // Measured from the bar's own corner, so expected positions run from 0 to 576 wherever the
    // panel puts the bar.
    Rect thumb() const {
        const Rect f = node(MinimapView::scrubThumbID).frame;
        const Rect bar = node(MinimapView::scrubBarID).frame;
        return f.offsetBy(-bar.minX(), -bar.minY());
    }
};

TEST(MinimapScrubBar, TheThumbShowsTheViewportWithinTheTrack) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* shows;
        double extent, viewport, offset, origin;
        double length, position;
    };
    // The origin is taken off the offset first: (280 + 100) * 0.288 = 109.44. The minimum length
    // applies where 100 / 100000 * 576 = 0.576 would be too short to grab, and the position is
    // limited so that the thumb's far end stops at 576.
    const Row rows[] = {
        {"the example", 2000, 1440, 280, 0, 414.72, 80.64},
        {"an origin before 0", 2000, 1440, 280, -100, 414.72, 109.44},
        {"content under a point divides by 1", 0.5, 1, 0, 0, 576, 0},
        {"a viewport wider than the content", 1000, 1500, 0, 0, 576, 0},
        {"at least 28 long", 100000, 100, 0, 0, 28, 0},
        {"never past the track's end", 2000, 1440, 1e6, 0, 414.72, 576 - 414.72},
        {"never before its start", 2000, 1440, -500, 0, 414.72, 0},
        {"numbers a fault made non-finite", nan, inf, nan, nan, 576, 0},
    };
    for (const Row& row : rows) {
        ScrubScene s(row.extent, row.viewport, row.offset, row.origin);
        EXPECT_NEAR(s.thumb().width(), row.length, 1e-9) << row.shows;
        EXPECT_NEAR(s.thumb().minX(), row.position, 1e-9) << row.shows;
        EXPECT_EQ(s.thumb().height(), 6) << row.shows;
    }
}

TEST(MinimapScrubBar, ADragScrollsFromTheOffsetItStartedAtAndEndsAtRest) {
    ScrubScene s;
    const Rect bar = s.node(MinimapView::scrubBarID).frame;
    const Point press{bar.minX() + 200, bar.midY()};
    // The press is 200 points into the bar, inside the thumb's 80.64 to 495.36. Nothing has moved
    // yet, so the change it reports asks for the starting offset, 280.
    s.send(ScrubKind::leftDown, press);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"cursor", "began", "scrub 280"})) << "a press is a change";
    EXPECT_TRUE(s.model.grabDragging);
    EXPECT_EQ(s.view->state.dragStartOffset, 280);
    // 57.6 / 0.288 = 200 content points, so the request is 280 + 200 = 480. The 30 points
    // downwards play no part.
    s.send(ScrubKind::leftDragged, {press.x + 57.6, press.y + 30});
    EXPECT_EQ(s.calls.back(), "scrub 480");
    // Offsets published meanwhile do not move the thumb: it follows the drag.
    s.model.editState([](MinimapState& state) { state.scrollOffset = 1000; });
    s.rebuild();
    EXPECT_NEAR(s.thumb().minX(), 80.64 + 57.6, 1e-9);
    s.calls.clear();
    s.send(ScrubKind::leftUp, {press.x + 57.6, press.y + 300});
    EXPECT_EQ(s.calls, (std::vector<std::string>{"cursor", "ended"}));
    EXPECT_FALSE(s.model.grabDragging);
    EXPECT_FALSE(s.view->state.dragStartOffset);
    EXPECT_EQ(s.view->state.scrubThumbTranslation, 0);

    // A scale below 0.0001 counts as 0.0001; nothing non-finite is asked for.
    s.calls.clear();
    // The offset is 1000 by now, and 1 / 0.0001 adds 10000, hence 11000. The NaN translation
    // counts as no movement, giving 1000 again: the second call still works from the start offset,
    // not from 11000.
    s.view->scrubChanged({1, 0}, true, 0.00001);
    s.view->scrubChanged({std::numeric_limits<double>::quiet_NaN(), 0}, true, 0.288);
    s.view->scrubEnded();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"cursor", "began", "scrub 11000", "began", "scrub 1000", "cursor", "ended"}));
}

TEST(MinimapScrubBar, ABarThatLeavesMidDragCancelsTheDragAsItsEnd) {
    ScrubScene s;
    const Point press = s.centre(MinimapView::scrubBarID);
    s.send(ScrubKind::leftDown, press);
    s.send(ScrubKind::leftDragged, {press.x + 20, press.y});
    s.calls.clear();
    // Collapsing takes the bar out of the tree with the button still down, so no release will
    // reach it; the rebuild has to end the drag.
    s.model.setCollapsed(true);
    s.rebuild();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"cursor", "ended"}));
    EXPECT_FALSE(s.model.grabDragging);
    EXPECT_FALSE(s.view->state.dragStartOffset);
    s.send(ScrubKind::leftDragged, {press.x + 40, press.y});
    s.send(ScrubKind::leftUp, {press.x + 40, press.y});
    EXPECT_EQ(s.calls, (std::vector<std::string>{"cursor", "ended"})) << "no second end";
}

TEST(MinimapScrubBar, HoveringTheThumbSetsTheGrabHoverAndLeavingKeepsADragsCursor) {
    ScrubScene s;
    const Rect thumb = s.node(MinimapView::scrubThumbID).frame;
    const Point on{thumb.midX(), thumb.midY()};
    s.send(ScrubKind::moved, on);
    EXPECT_TRUE(s.model.grabHovered);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"hover in", "cursor"}));
    s.calls.clear();
    // 495.36 + 20 = 515.36 is still on the 576-wide bar, so the hover belongs to the thumb and not
    // to the whole bar.
    s.send(ScrubKind::moved, {thumb.maxX() + 20, on.y});
    EXPECT_FALSE(s.model.grabHovered);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"cursor"}));

    s.send(ScrubKind::moved, on);
    s.send(ScrubKind::leftDown, on);
    s.calls.clear();
    // Called directly while the button is down. The hover flag drops at once, but no cursor change
    // is logged until the drag is over.
    s.view->scrubHoverChanged(false);
    EXPECT_FALSE(s.model.grabHovered);
    EXPECT_TRUE(s.calls.empty()) << "the drag keeps its cursor";
}

}  // namespace
}  // namespace kestrune
