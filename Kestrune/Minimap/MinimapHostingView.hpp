#pragma once

// The minimap panel's content view: it hosts the root view it is given (a
// ViewHost laid out at the panel's size), draws it into the panel through a
// PanelContentHost, keeps a transparent background and sets the pointer's
// cursor from the model's hover and drag flags. It has no automatic sizing:
// the controller sets the panel's frame and tells it the size. Main thread.

#include "Kestrune/Minimap/MinimapModel.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kestrune {

class MinimapHostingView : public std::enable_shared_from_this<MinimapHostingView> {
public:
    /// NSTrackingArea's options: mouse moved, cursor update, active always, in the visible rectangle.
    static constexpr std::uint32_t trackingOptions = 646;
    /// A tracking area over the view, in its own coordinates.
    struct TrackingArea {
        Rect rect;
        std::uint32_t options = 0;
        friend bool operator==(const TrackingArea&, const TrackingArea&) = default;
    };
    /// The root view's tree for the view's size.
    using Root = std::function<ViewNode(Size size)>;

    MinimapHostingView(ViewCommits& commits, Logger& logger, const TextSystem& text, PanelId panel, Root root);

    /// The model whose flags choose the cursor; none until the panel builder sets it.
    std::weak_ptr<MinimapModel> model;
    /// The view's current tracking area.
    std::optional<TrackingArea> cursorArea;

    bool isOpaque() const { return false; }
    Size size() const { return size_; }
    /// The panel's content size: the tree is laid out in it and drawn again,
    /// and the tracking area follows.
    void setSize(Size size);
    /// The model changed: the tree is built and drawn again.
    void rootChanged();
    /// The model is about to change: the tree is built again at the next
    /// commit point (once, however many writes came first) and drawn.
    void modelWillChange();
    /// Replaces the tracking area with one over the view's bounds and
    /// installs the model's `applyCursorNow`, holding the view weakly.
    void updateTrackingAreas();
    /// The views' handling (on a tree brought up to date first), then the cursor.
    void mouseMoved(const PanelPointerEvent& event);
    /// The cursor alone; the platform's default cursor handling does not run.
    void cursorUpdate();
    /// A pointer event of the panel (its window's bottom-left points): moves
    /// and cursor updates set the cursor, presses, drags, releases and exits
    /// reach the views. True when the view took it.
    bool handle(const PanelEvent& event);
    /// Arrow once the model is gone; else the first of: grabbed, closed hand;
    /// over a lane-height handle, up-down; over a resize edge, up-down on a
    /// vertical strip and left-right on a horizontal one; over the grab
    /// area, open hand; else arrow.
    void applyCursor();
    /// Shows `menu` at the pointer and runs the item chosen; during a
    /// pointer event, once the views are done with it.
    void popUpMenu(ViewMenu menu);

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
    /// A pointer event is being handled.
    bool handling_ = false;
    /// A menu asked for during it.
    std::optional<ViewMenu> pendingMenu_;

    void showMenu(const ViewMenu& menu);
};

}  // namespace kestrune
