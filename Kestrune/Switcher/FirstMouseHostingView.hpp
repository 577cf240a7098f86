#pragma once

// The switcher panel's content view: it hosts the root view's tree (a
// ViewHost laid out at the panel's size), draws it into the panel through a
// PanelContentHost, takes the first click while the program is inactive,
// and drives the pointer's cursor (the card's resize edges and corners, or
// the model's `hoverCursor`) and the card's size-button hover from where the
// pointer is. It holds its model weakly: once the model is gone every cursor
// and hover update only sets the arrow. Locations are the content's points
// from its top-left corner. Main thread.

#include "Kestrune/Switcher/SwitcherModel.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kestrune {

class FirstMouseHostingView : public std::enable_shared_from_this<FirstMouseHostingView> {
public:
    /// NSTrackingArea's options: entered and exited, mouse moved, cursor
    /// update, active always, in the visible rectangle.
    static constexpr std::uint32_t trackingOptions = 647;
    /// The card's padding in its region and its floor.
    static constexpr double cardPad = 40;
    /// How near a corner, and an edge, the resize cursors show.
    static constexpr double cornerReach = 22;
    static constexpr double edgeReach = 16;
    /// The size button's side, its inset from the card's corner, and the picker above it.
    static constexpr double sizeButtonSide = 22;
    static constexpr double sizeButtonInset = 10;
    static constexpr Size pickerSize{172, 128};
    /// A tracking area over the view, in its own coordinates.
    struct TrackingArea {
        Rect rect;
        std::uint32_t options = 0;
        friend bool operator==(const TrackingArea&, const TrackingArea&) = default;
    };
    /// The root view's tree for the view's size.
    using Root = std::function<ViewNode(Size size)>;

    FirstMouseHostingView(ViewCommits& commits, Logger& logger, const TextSystem& text, PanelId panel, Root root);

    /// Called when the pointer enters the view.
    std::function<void()> onMouseEntered;
    /// The model whose presentation, card caps, insets, hover cursor and size hover it uses.
    std::weak_ptr<SwitcherModel> cursorModel;
    /// The view's current tracking area.
    std::optional<TrackingArea> cursorArea;
    /// The system's major version: corners show the frame-resize cursors from 15 on, the crosshair before.
    int osMajor = 0;

    bool acceptsFirstMouse(const PanelEvent&) const { return true; }
    Size size() const { return size_; }
    /// The panel's content size: the tree is laid out in it and drawn again, and the tracking area follows.
    void setSize(Size size);
    /// The model is about to change: the tree is built again at the next
    /// commit point (once, however many writes came first) and drawn.
    void modelWillChange();
    /// Replaces the tracking area with one over the view's bounds.
    void updateTrackingAreas();
    void mouseEntered();
    /// Ends the size hover; the cursor is set again by the next update.
    void mouseExited();
    /// The views' handling, then the cursor and the size hover.
    void mouseMoved(const PanelEvent& event);
    /// The cursor alone; the platform's default cursor handling does not run.
    void cursorUpdate(const PanelEvent& event);
    /// A pointer event of the panel (its window's bottom-left points). True when the view took it.
    bool handle(const PanelEvent& event);

    /// The event's location in the content, top-left.
    Point pointerLocation(const PanelEvent& event) const;
    /// The card in a view of this size for `model`.
    static Rect cardRect(Size size, const SwitcherModel& model);
    /// The resize cursor at `location`: none with the model gone, on the
    /// canvas, or outside the card.
    std::optional<CursorKind> resizeCursor(Point location) const;
    /// The model's hover cursor, else the resize cursor, else the arrow.
    void updateCursor(Point location);
    /// On the card: over the size button, or over its open picker, is a hover.
    void updateSizeHover(Point location);

    const ViewHost& host() const { return host_; }
    ViewHost& host() { return host_; }
    PanelContentHost& content() { return content_; }

private:
    Graphics& graphics_;
    Panels& panels_;
    PanelId panel_;
    Root root_;
    Size size_;
    /// The model changed since the tree was built.
    bool rootStale_ = false;
    ViewHost host_;
    PanelContentHost content_;

    void bringUpToDate();
};

}  // namespace kestrune
