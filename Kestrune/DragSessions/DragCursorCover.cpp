/*
 * Wraps one panel that shows a chosen cursor: the constructor creates it from options() and the
 * destructor closes it, while setFrame and setCursor both end in resetCursorRects, so the single
 * cursor rectangle follows the panel's size and cursor.
 */
#include "Kestrune/DragSessions/DragCursorCover.hpp"

#include "Kestrune/SkyLight/SkyLight.hpp"

namespace kestrune {

PanelOptions DragCursorCover::options() {
    PanelOptions options;
    // The panel starts without any area, so setFrame has to run before it can cover anything.
    options.frame = Rect::zero();
    options.level = level;
    options.alpha = backgroundAlpha;
    options.joinsAllSpaces = true;
    // Style: the non-activating panel bit alone, no title bar.
    options.nonActivating = true;
    options.opaque = false;
    options.hasShadow = false;
    options.hidesOnDeactivate = false;
    options.collection = collectionBehavior;
    return options;
}

DragCursorCover::DragCursorCover(Panels& panels, SkyLight& skyLight) : panels_(panels) {
    panel_ = panels_.create(options());
    skyLight.enableCursorInBackground();
}

DragCursorCover::~DragCursorCover() { panels_.close(panel_); }

void DragCursorCover::setFrame(const Rect& frame, bool display) {
    panels_.setFrame(panel_, frame, display);
    resetCursorRects(frame);
}

void DragCursorCover::setCursor(Cursor cursor) {
    view_.cursor = cursor;
    // The frame is read back from the panel because the object keeps no copy of its own.
    resetCursorRects(panels_.frame(panel_));
}

void DragCursorCover::resetCursorRects(const Rect& frame) {
    CursorKind kind = CursorKind::arrow;
    switch (view_.cursor) {
        case Cursor::arrow: kind = CursorKind::arrow; break;
        case Cursor::closedHand: kind = CursorKind::closedHand; break;
        case Cursor::resizeLeftRight: kind = CursorKind::resizeLeftRight; break;
        case Cursor::resizeUpDown: kind = CursorKind::resizeUpDown; break;
    }
    // The rectangle is in the panel's own coordinates, so the origin is dropped: a frame at 1440,
    // 0 sized 1920 by 1080 gives 0, 0, 1920, 1080.
    panels_.setCursorRects(panel_, {CursorRect{Rect{0, 0, frame.size.width, frame.size.height}, kind}});
}

void DragCursorCover::orderFrontRegardless() { panels_.orderFrontRegardless(panel_); }

void DragCursorCover::orderOut() { panels_.orderOut(panel_); }

bool DragCursorCover::isVisible() { return panels_.isVisible(panel_); }

WindowNumber DragCursorCover::windowNumber() { return panels_.windowNumber(panel_); }

}  // namespace kestrune
