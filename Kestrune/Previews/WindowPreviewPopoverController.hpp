#pragma once

// The popover that previews a window from the switcher, the minimaps and the
// status menu: whether previews may show, where its images come from, the
// request it was last given (window, anchor, source) and when it shows it.
// A request shows after "previews.hover-delay", at once while a preview is
// already up, and only moves a preview already showing that window for the
// same source. No panel is drawn yet: `panelVisible` stands for it. Main
// thread; the delayed steps run on the main queue once it is attached.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/WorkItem.hpp"
#include "Platform/Workspace/Image.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class ProcessContext;

class WindowPreviewPopoverController {
public:
    /// What a request asks to show.
    struct Request {
        WindowNumber windowID = 0;
        bool onCurrentDesktop = true;
        std::string title;
        std::string appName;
        std::optional<Image> icon;
        Point anchorPoint;
        /// The anchor screen's frame (bottom-left).
        Rect anchorScreen;
        /// The window that asks (a minimap's or the card's panel).
        std::optional<WindowNumber> sourceWindow;
        std::function<bool()> canShow;
        std::function<void()> onHoverEnd;
    };

    WindowPreviewPopoverController() = default;
    WindowPreviewPopoverController(const WindowPreviewPopoverController&) = delete;
    WindowPreviewPopoverController& operator=(const WindowPreviewPopoverController&) = delete;
    ~WindowPreviewPopoverController();

    /// The delays run on the context's main queue, the hover delay is read
    /// from its configuration and the pointer from its graphics.
    void attach(ProcessContext& context) { context_ = &context; }

    /// Whether previews may show at all; false while unset.
    std::function<bool()> isActive;
    /// A window's preview already at hand (the flag: the large form); none: none yet.
    std::function<std::optional<Image>(WindowNumber, bool)> cachedImage;
    /// Captures a window's preview and hands it to the completion later, on
    /// the main queue; none when it cannot be had.
    std::function<void(WindowNumber, bool, std::function<void(std::optional<Image>)>)> provideImage;

    /// The window the preview was asked for from (a panel's window number).
    std::optional<WindowNumber> sourceWindow;
    /// Told when a hide ends the preview, or when another source takes it.
    std::function<void()> onHoverEnd;
    /// Whether the preview may stay up as things now are; unset: true.
    std::function<bool()> canShow;

    /// The preview is on screen (its panel would be visible).
    bool shown = false;
    bool panelVisible() const { return shown; }
    /// What is shown: the window and whether it was on the current desktop.
    std::optional<WindowNumber> shownWindowID;
    bool shownOnSpace = false;
    std::string shownTitle;
    std::string shownAppName;
    /// The last request's window, anchor (screen coordinates) and screen.
    std::optional<WindowNumber> requestedWindowID;
    Point anchorPoint;
    Rect anchorScreen;
    /// Where the panel was last put by `positionPanel`, and its size.
    std::optional<Rect> panelFrame;
    /// The size the preview's content asks for; none without one.
    std::optional<Size> hostingSize = Size{320, 200};
    /// Pending delayed steps; cancelled when replaced.
    WorkItem showWork;
    WorkItem hideWork;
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
    /// pass the top), 4 points inside the anchor screen.
    void positionPanel(Size size);
    /// "previews.hover-delay" in seconds: an explicit number, else 0.5.
    double hoverDelay() const;

private:
    void present(const Request& request);

    ProcessContext* context_ = nullptr;
    /// What the delayed steps hold weakly.
    std::shared_ptr<WindowPreviewPopoverController*> self_ = std::make_shared<WindowPreviewPopoverController*>(this);
};

}  // namespace kestrune
