#pragma once

// An invisible panel over a whole display that pins the drag cursor while a
// chord drag runs: it takes the pointer (black at alpha 0.001, not 0), so its
// own cursor applies over every window below it. One per display, reused
// from drag to drag; the panel goes with the object.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/Panels.hpp"

#include <cstdint>

namespace kestrune {

class SkyLight;

class DragCursorCover {
public:
    /// The cursors a drag shows.
    enum class Cursor { arrow, closedHand, resizeLeftRight, resizeUpDown };

    /// The content view: one cursor rectangle over its whole bounds.
    struct CursorView {
        Cursor cursor = Cursor::arrow;
    };

    static constexpr std::int32_t level = 2;
    static constexpr double backgroundAlpha = 0.001;
    /// Joins all Spaces, transient, ignores cycling, full-screen auxiliary.
    static constexpr std::uint32_t collectionBehavior = 0x149;

    /// Makes the panel (not ordered in) and lets the process set the cursor
    /// while in the background.
    DragCursorCover(Panels& panels, SkyLight& skyLight);
    ~DragCursorCover();
    DragCursorCover(const DragCursorCover&) = delete;
    DragCursorCover& operator=(const DragCursorCover&) = delete;

    static PanelOptions options();

    /// The view's cursor, and its one cursor rectangle over the whole panel with it.
    void setCursor(Cursor cursor);
    CursorView& view() { return view_; }
    const CursorView& view() const { return view_; }
    bool canBecomeKeyWindow() const { return false; }
    bool canBecomeMainWindow() const { return false; }

    /// Bottom-left, as the panel's own frame is.
    void setFrame(const Rect& frame, bool display);
    void orderFrontRegardless();
    void orderOut();
    bool isVisible();
    /// 0 once the panel is gone.
    WindowNumber windowNumber();

private:
    /// The view's cursor rectangles again, as a frame change makes the view reset them.
    void resetCursorRects(const Rect& frame);

    Panels& panels_;
    PanelId panel_ = 0;
    CursorView view_;
};

}  // namespace kestrune
