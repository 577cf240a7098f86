/*
 * Shows, refreshes and hides one reusable preview panel below a menu bar anchor, with delays on
 * both showing and hiding. show() and scheduleHide() cancel each other's pending work, so the
 * latest call wins. Both refresh() and the delayed show end in present(), which fills the card,
 * measures it, and places the panel. Hovering a tile opens a window popover tied to this panel,
 * and the card stays up while the pointer is on either.
 */
#include "Kestrune/MenuBarDesktopPreview/MenuBarPreviewController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MenuBarDesktopPreview/MenuBarPreviewCard.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Kestrune/Previews/WindowPreviewPopoverController.hpp"
#include "Kestrune/TileHosting/OverviewFrames.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// NSWindow.Level.status.
constexpr std::int32_t menuCardLevel = 25;
// Can join all Spaces, ignored by window cycling, full-screen auxiliary.
constexpr std::uint32_t menuCardCollection = 1 | 64 | 256;
// NSTrackingArea: mouse entered and exited, mouse moved, active always, in the visible rectangle.
constexpr std::uint32_t menuCardTracking = 1 | 2 | 128 | 512;

void cancelWork(WorkItem& work) {
    work.cancel();
    work = {};
}

}  // namespace

// self_ holds a small shared box with this in it. Callbacks keep only weak pointers to the box; it
// goes away with the controller, so a late callback finds nothing to lock and returns. Locking
// keeps the box alive, not the controller.
MenuBarPreviewController::MenuBarPreviewController() : self_(std::make_shared<MenuBarPreviewController*>(this)) {}

MenuBarPreviewController::~MenuBarPreviewController() {
    showWork.cancel();
    hideWork.cancel();
}

bool MenuBarPreviewController::panelVisible() const { return panel_ && panel_->isVisible(); }

std::optional<WindowNumber> MenuBarPreviewController::panelWindow() const {
    if (!panel_) return std::nullopt;
    return panel_->windowNumber();
}

// While hidden, each call restarts the delay, so sweeping over three desktops presents only the
// last. While visible, the card switches at once. reload is replaced immediately in both cases,
// and a pending hide is dropped.
void MenuBarPreviewController::show(const MenuBarDesktopPreviewData& data, Reload next, const Rect& anchor) {
    cancelWork(hideWork);
    cancelWork(showWork);
    reload = std::move(next);
    if (panelVisible()) {
        present(data, anchor);
        return;
    }
    if (!context_) return;
    std::weak_ptr<MenuBarPreviewController*> weak = self_;
    // data and anchor are copied as they are now; what changes during the delay is not picked up
    // here.
    showWork = context_->host().mainQueue().after(showDelay, [weak, data, anchor] {
        if (const auto self = weak.lock()) {
            (*self)->showWork = {};
            (*self)->present(data, anchor);
        }
    });
}

void MenuBarPreviewController::scheduleHide() {
    // Leaving before the show delay has passed means the card never appears.
    cancelWork(showWork);
    cancelWork(hideWork);
    if (!context_) return;
    std::weak_ptr<MenuBarPreviewController*> weak = self_;
    hideWork = context_->host().mainQueue().after(hideDelay, [weak] {
        const auto self = weak.lock();
        if (!self) return;
        MenuBarPreviewController& c = **self;
        c.hideWork = {};
        // Checked when the delay ends, not when it starts, which gives the pointer time to cross
        // from the menu bar to the card or from the card to the popover. If either holds it, this
        // hide is dropped and a later exit schedules a new one.
        if (c.pointerOnCard) return;
        if (c.panel_ && c.windowPreview && c.windowPreview->pointerIsOnPopover(c.panel_->windowNumber())) return;
        c.hide();
    });
}

void MenuBarPreviewController::hide() {
    cancelWork(showWork);
    cancelWork(hideWork);
    pointerOnCard = false;
    lastAnchor.reset();
    reload = nullptr;
    if (panel_) {
        panel_->orderOut();
        // The popover is closed only if it was opened from this panel; one with another source
        // window is left alone.
        if (windowPreview && windowPreview->sourceWindow == panelWindow()) windowPreview->hide();
    }
    // Runs even if no panel was ever made. It comes last, so a show() started from the callback is
    // not undone by the resets above.
    if (onHide) onHide();
}

void MenuBarPreviewController::refresh() {
    if (!panelVisible() || !lastAnchor) return;
    // A missing reload function and one that returns nothing mean the same here: there is no
    // desktop to show, so the card is hidden.
    const std::optional<MenuBarDesktopPreviewData> data = reload ? reload() : std::nullopt;
    if (!data) {
        hide();
        return;
    }
    present(*data, *lastAnchor);
}

Rect MenuBarPreviewController::placement(const Rect& anchor, Size size, const std::optional<Rect>& visible) {
    double x = anchor.midX() - size.width / 2;
    // Keeps 4 points free at the sides. For a card 200 wide, an anchor centred at 1430 and a
    // screen from 0 to 1440, x starts at 1330 and is limited to 1440 - 200 - 4 = 1236. If the card
    // is too wide for both margins, the right one wins because min is applied last.
    if (visible) x = std::min(std::max(x, visible->minX() + 4), visible->maxX() - size.width - 4);
    // The y axis points up, so the card's top edge ends 4 below the anchor's lower edge: minY 900
    // and height 100 give y 796.
    return Rect{x, anchor.minY() - size.height - 4, size.width, size.height};
}

// Needs context_, which present() checks first. The frame is empty here, as present() sets the
// real one before bringing the panel to the front.
void MenuBarPreviewController::makePanel() {
    PanelOptions options;
    options.frame = Rect{0, 0, 0, 0};
    options.nonActivating = true;
    options.opaque = false;
    options.hasShadow = true;
    options.hidesOnDeactivate = false;
    options.floating = true;
    options.becomesKeyOnlyIfNeeded = true;
    options.acceptsMouseMoved = true;
    options.level = menuCardLevel;
    options.collection = menuCardCollection;
    options.appearance = "NSAppearanceNameDarkAqua";
    panel_ = std::make_shared<ScrollPanel>(context_->host().panels(), options);
    context_->host().panels().setTracking(panel_->id(), menuCardTracking);
    std::weak_ptr<MenuBarPreviewController*> weak = self_;
    panel_->onEvent = [weak](const PanelEvent& event) {
        const auto self = weak.lock();
        if (!self) return false;
        MenuBarPreviewController& c = **self;
        // present() makes the panel before the hosted card, so an event may arrive when there is
        // nothing yet to receive it.
        if (!c.hosting_ || !c.panel_) return false;
        return c.hosting_->handle(event, c.panel_->frame().height());
    };
}

void MenuBarPreviewController::present(const MenuBarDesktopPreviewData& data, const Rect& anchor) {
    if (!context_) return;
    if (!panel_) makePanel();
    // Must run before setCard below, which overwrites the spaceID compared here. A change of
    // desktop closes the popover of the old tiles and drops a pending hide; a refresh of the same
    // desktop leaves both as they are.
    if (!hosting_ || hosting_->card().data.spaceID != data.spaceID) {
        if (windowPreview && windowPreview->sourceWindow == panelWindow()) windowPreview->hide();
        cancelWork(hideWork);
    }
    lastAnchor = anchor;

    std::weak_ptr<MenuBarPreviewController*> weak = self_;
    MenuBarPreviewCard card;
    card.data = data;
    card.osMajor = context_->host().processInfo().osVersion().major;
    card.accent = context_->host().workspace().appearance().accent;
    card.onWindowHover = [weak, data](const MinimapPreviewWindow& window, bool inside) {
        if (const auto self = weak.lock()) (*self)->windowHover(data, window, inside);
    };
    card.onJump = [weak, space = data.spaceID](WindowNumber window) {
        const auto self = weak.lock();
        if (!self) return;
        if ((*self)->onJumpToWindow) (*self)->onJumpToWindow(space, window);
        (*self)->hide();
    };
    card.onHover = [weak](bool inside) {
        const auto self = weak.lock();
        if (!self) return;
        MenuBarPreviewController& c = **self;
        // Repeated reports of the same state are ignored; otherwise a second exit would restart
        // the hide delay.
        if (inside == c.pointerOnCard) return;
        c.pointerOnCard = inside;
        if (inside) cancelWork(c.hideWork);
        else c.scheduleHide();
    };
    // Made once and kept, which preserves the hover state between shows. The panel must already
    // exist, as its id is needed to attach.
    if (!hosting_) {
        hosting_ = std::make_shared<MenuBarPreviewCardHost>(
            context_->textSystem(), [queue = &context_->host().mainQueue()] { return queue->now(); });
        hosting_->attachPanel(context_->viewCommits(), context_->logger(), panel_->id());
    }
    hosting_->setCard(std::move(card));

    // The size is that of the tree setCard has just laid out, so this cannot move above it.
    const Size size = hosting_->fittingSize();
    // Picks the screen that holds the anchor. If none contains the point, the main screen is used,
    // and without one the card is placed with no side limits.
    const Point probe{anchor.midX(), anchor.midY() - 1};
    std::optional<Rect> visible;
    const auto screens = context_->host().workspace().screens();
    const auto under = std::find_if(screens.begin(), screens.end(), [&](const Screen& s) { return s.frame.contains(probe); });
    if (under != screens.end()) visible = under->visibleFrame;
    else if (const auto main = context_->host().workspace().mainScreen()) visible = main->visibleFrame;
    const Rect frame = placement(anchor, size, visible);
    panel_->setFrame(frame, true);
    panel_->orderFrontRegardless();
    context_->logger().log(LogLevel::info, "menubar preview: desktop " + std::to_string(data.number) +
                                               " windows=" + std::to_string(data.windows.size()) +
                                               " anchor=" + overviewRectText(anchor) + " frame=" + overviewRectText(frame));
}

void MenuBarPreviewController::windowHover(const MenuBarDesktopPreviewData& data, const MinimapPreviewWindow& window,
                                           bool inside) {
    if (!panel_ || !windowPreview || !context_) return;
    if (!inside) {
        // Delayed, not immediate, so the pointer can move on to the next tile or onto the popover.
        windowPreview->scheduleHide();
        return;
    }
    if (!windowPreview->active() || !panelVisible()) return;
    const Point location = context_->host().graphics().mouseLocationBottomLeft();
    WindowPreviewPopoverController::Request request;
    request.windowID = window.id;
    request.onCurrentDesktop = data.isCurrent;
    request.title = window.title;
    request.appName = window.appName;
    request.icon = window.icon;
    request.anchorPoint = location;
    request.anchorScreen = WindowPreviewPopoverController::anchorScreenAt(*context_, location);
    // Ties the popover to this panel; hide(), present() and the delayed hide compare against it.
    request.sourceWindow = panel_->windowNumber();
    request.canShow = [] { return true; };
    std::weak_ptr<MenuBarPreviewController*> weak = self_;
    // When the pointer leaves the popover the card's own hide is scheduled, since the earlier one
    // was dropped while the popover was hovered.
    request.onHoverEnd = [weak] {
        if (const auto self = weak.lock()) (*self)->scheduleHide();
    };
    windowPreview->show(std::move(request));
}

}  // namespace kestrune
