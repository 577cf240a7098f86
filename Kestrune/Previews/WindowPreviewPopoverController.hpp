#pragma once

// The popover that previews a window from the switcher, the minimaps and the
// status menu. A request shows after "previews.hover-delay" (at once while a
// preview is already up): first the frame already captured, marked when it
// is stale, then, when it was missing or stale, a fresh one fetched; the
// panel sits centred 8 points above the anchor (below when it would pass the
// top), 4 points inside the anchor's screen. It goes 0.25 s after the
// pointer leaves unless the pointer is then on the preview. One instance;
// main thread, the delayed steps on the main queue once it is attached.

#include "Kestrune/Overlays/HUDPanel.hpp"
#include "Kestrune/Overlays/HUDPanelContent.hpp"
#include "Kestrune/Previews/WindowPreviewPopover.hpp"
#include "Kestrune/Previews/WindowThumbnailCache.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/Task.hpp"
#include "Platform/Queue/WorkItem.hpp"
#include "Platform/Workspace/Image.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kestrune {

class ProcessContext;

class WindowPreviewPopoverController {
public:
    /// The pop-up menu level; on every Space, out of the cycle, beside full-screen windows.
    static constexpr std::int32_t panelLevel = 101;
    static constexpr std::uint32_t panelCollection = 321;

    /// What a request asks to show.
    struct Request {
        WindowNumber windowID = 0;
        bool onCurrentDesktop = true;
        std::string title;
        std::string appName;
        std::optional<Image> icon;
        Point anchorPoint;
        /// The anchor screen's visible frame (bottom-left).
        Rect anchorScreen;
        /// The window that asks (a minimap's or the card's panel).
        std::optional<WindowNumber> sourceWindow;
        std::function<bool()> canShow;
        std::function<void()> onHoverEnd;
    };
    /// A frame captured earlier and whether it may no longer match the window.
    using CachedFrame = std::optional<std::pair<Image, bool>>;

    WindowPreviewPopoverController() = default;
    WindowPreviewPopoverController(const WindowPreviewPopoverController&) = delete;
    WindowPreviewPopoverController& operator=(const WindowPreviewPopoverController&) = delete;
    ~WindowPreviewPopoverController();

    /// The delays run on the context's main queue, the sizes are read from
    /// its configuration and the pointer from its graphics; the panel is
    /// made on its panels.
    void attach(ProcessContext& context) { context_ = &context; }

    /// Whether previews may show at all; false while unset.
    std::function<bool()> isActive;
    /// A window's frame captured earlier, by the on-Space flag of the request.
    std::function<CachedFrame(WindowNumber, bool)> cachedImage;
    /// A fresh picture of the window and whether it is stale.
    std::function<Task<WindowThumbnailCache::Lookup>(WindowNumber, bool)> provideImage;

    /// The window the preview was asked for from (a panel's window number).
    std::optional<WindowNumber> sourceWindow;
    /// Told when a hide ends the preview, or when another source takes it.
    std::function<void()> onHoverEnd;
    /// Whether the preview may stay up as things now are; unset: true.
    std::function<bool()> canShow;

    /// The preview is up: its panel is ordered in.
    bool shown = false;
    bool panelVisible() const { return shown; }
    /// What is shown: the window and the flag it was presented with.
    std::optional<WindowNumber> shownWindowID;
    bool shownOnSpace = false;
    /// The last request's window, anchor (screen coordinates) and screen.
    std::optional<WindowNumber> requestedWindowID;
    Point anchorPoint;
    Rect anchorScreen;
    /// Where the panel was last put, its size the view's.
    std::optional<Rect> panelFrame;
    /// The view shown now.
    std::optional<WindowPreviewPopover> view;
    /// Pending delayed steps; cancelled when replaced.
    WorkItem showWork;
    WorkItem hideWork;
    /// The fetch of a fresh picture.
    Task<> presentationTask;
    bool pointerOnPopover = false;
    /// Presentations since launch.
    int presentations = 0;

    /// Previews may show: the gate says so.
    bool active() const { return isActive && isActive(); }
    /// Asks for a window's preview; see the file's comment.
    void show(Request request);
    /// A request's anchor screen: the visible frame of the screen holding
    /// `location`, else the main screen's; empty without either.
    static Rect anchorScreenAt(ProcessContext& context, Point location);
    /// Cancels what is pending, forgets what is shown, requested and its
    /// source, puts the panel away and then tells the hover end that was set.
    void hide();
    /// Hides 0.25 s later unless the pointer is then on the preview.
    void scheduleHide();
    /// The pointer rests on the preview shown from that window.
    bool pointerIsOnPopover(WindowNumber source) const;
    /// Centred on the anchor's x, 8 points above it (below when it would
    /// pass the top), 4 points inside the anchor screen; a size of a point
    /// or less is ignored.
    void positionPanel(Size size);
    /// "previews.hover-delay" in seconds: an explicit number, else 0.5.
    double hoverDelay() const;
    /// The largest picture of "previews.size".
    Size previewSize() const;
    /// The panel, once made.
    std::optional<PanelId> panel() const;

private:
    void present(const Request& request);
    /// Builds the view for the request with `image` and places the panel.
    void presentView(const Request& request, std::optional<Image> image, bool stale);
    /// The view's pointer entering or leaving it.
    void popoverHover(bool inside);
    void makePanel();
    static Task<> fetchFresh(std::weak_ptr<WindowPreviewPopoverController*> weak, Request request);

    ProcessContext* context_ = nullptr;
    std::unique_ptr<HUDPanel> panel_;
    std::unique_ptr<HUDPanelContent> hosting_;
    ViewImageCache images_;
    /// The size last reported by the laid-out view.
    std::optional<Size> reportedSize_;
    /// What the delayed steps hold weakly.
    std::shared_ptr<WindowPreviewPopoverController*> self_ = std::make_shared<WindowPreviewPopoverController*>(this);
};

}  // namespace kestrune
