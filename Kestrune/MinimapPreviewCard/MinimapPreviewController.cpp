/*
 * Keeps one panel and one content host and moves them between displays, with two work items
 * deciding when. A show request stores the anchor, the owner and weak links to the model and the
 * pills, then builds the card after a delay, or at once if the panel is already up. A hide request
 * waits too, and checks when it runs whether the pointer, the rename field or the window preview
 * still holds the card. Each request cancels the other's pending work, so the latest hover event
 * wins. Callbacks reach the controller through a weak handle and do nothing once it is gone.
 */
#include "Kestrune/MinimapPreviewCard/MinimapPreviewController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Minimap/MinimapModel.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Kestrune/MinimapPreviewCard/MinimapPreviewCardHost.hpp"
#include "Kestrune/Previews/WindowPreviewPopoverController.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"

namespace kestrune {

namespace {

constexpr double cardShowDelay = 0.16;
constexpr double cardHideDelay = 0.15;
// The Mission Control shield's poll stays quiet this long after a show.
constexpr double cardShieldQuiet = 0.4;
// NSWindow.Level.status.
constexpr std::int32_t cardPanelLevel = 25;
// Can join all Spaces, ignored by window cycling, full-screen auxiliary.
constexpr std::uint32_t cardCollection = 321;
// NSTrackingArea: mouse entered and exited, mouse moved, active always, in the visible rectangle.
constexpr std::uint32_t cardTracking = 1 | 2 | 128 | 512;

// Emptying the handle as well means a member does not keep a cancelled item.
void cancel(WorkItem& work) {
    work.cancel();
    work = {};
}

}  // namespace

// self_ wraps a plain pointer to this, and closures take weak copies of it. As the last member
// declared it is destroyed first, so those copies stop locking before the panel and the host go.
MinimapPreviewController::MinimapPreviewController() : self_(std::make_shared<MinimapPreviewController*>(this)) {}

MinimapPreviewController::~MinimapPreviewController() {
    showWork.cancel();
    hideWork.cancel();
}

double MinimapPreviewController::now() const { return context_ ? context_->host().mainQueue().now() : 0; }

bool MinimapPreviewController::panelVisible() const { return panel_ && panel_->isVisible(); }

std::optional<std::uint32_t> MinimapPreviewController::panelWindow() const {
    if (!panel_) return std::nullopt;
    return panel_->windowNumber();
}

void MinimapPreviewController::scheduleShow(const Anchor& next, const std::shared_ptr<MinimapModel>& model,
                                            const std::shared_ptr<MinimapDesktopPills>& pills) {
    cancel(showWork);
    // Hovering the same pill again keeps a window preview opened from the card.
    const bool keepsPreview = anchor && anchor->desktopID == next.desktopID && owningUUID && *owningUUID == next.uuid;
    // The preview is shared, so it is closed only when this card's panel is its source. A preview
    // opened from elsewhere stays up.
    if (!keepsPreview && panel_ && previewPopover && previewPopover->sourceWindow == panelWindow())
        previewPopover->hide();
    cancel(hideWork);
    const std::optional<std::string> previous = owningUUID;
    owningUUID = next.uuid;
    // The new owner is stored before the old one is told. Moving from display A to B calls
    // onHoverEnd(A) with owningUUID already B, so a listener that asks isHolding(A) gets false.
    if (previous && *previous != next.uuid && onHoverEnd) onHoverEnd(*previous);
    anchor = next;
    anchorModel_ = model;
    anchorPills_ = pills;
    if (panelVisible()) {
        show();
        return;
    }
    if (!context_) return;
    std::weak_ptr<MinimapPreviewController*> weak = self_;
    // The item clears its own handle before showing, so showWork holds something only while a show
    // is pending.
    showWork = context_->host().mainQueue().after(cardShowDelay, [weak] {
        if (const auto self = weak.lock()) {
            (*self)->showWork = {};
            (*self)->show();
        }
    });
}

void MinimapPreviewController::makePanel() {
    PanelOptions options;
    // The frame starts empty because the size is known only after the card is built; show() sets
    // the real one.
    options.frame = Rect{0, 0, 0, 0};
    options.nonActivating = true;
    options.opaque = false;
    options.hasShadow = true;
    options.hidesOnDeactivate = false;
    options.floating = true;
    options.becomesKeyOnlyIfNeeded = true;
    options.acceptsMouseMoved = true;
    options.level = cardPanelLevel;
    options.collection = cardCollection;
    options.appearance = "NSAppearanceNameDarkAqua";
    panel_ = std::make_shared<ScrollPanel>(context_->host().panels(), options);
    context_->skyLight().enableCursorInBackground();
    // Moves, entries and exits over the whole card, whichever application is active.
    context_->host().panels().setTracking(panel_->id(), cardTracking);
    std::weak_ptr<MinimapPreviewController*> weak = self_;
    panel_->onEvent = [weak](const PanelEvent& event) {
        const auto self = weak.lock();
        if (!self) return false;
        MinimapPreviewController& controller = **self;
        if (!controller.hosting_ || !controller.panel_) return false;
        // The height is read for each event because show() resizes the panel to fit each card.
        return controller.hosting_->handle(event, controller.panel_->frame().height());
    };
}

void MinimapPreviewController::show() {
    if (!anchor) return;
    const auto model = anchorModel_.lock();
    const auto pills = anchorPills_.lock();
    if (!model || !pills) return;
    const auto& desktops = pills->desktops();
    const bool present = std::any_of(desktops.begin(), desktops.end(), [&](const MinimapDesktop& desktop) {
        return desktop.index == anchor->desktopID;
    });
    // The desktop can disappear between the hover and the delayed show, or while the card is up
    // and being refreshed.
    if (!present) {
        hide();
        return;
    }
    owningUUID = anchor->uuid;
    // The panel comes before the host, because the host is attached to the panel's id when it is
    // created. Both are then reused by later shows.
    if (context_ && !panel_) makePanel();
    if (!hosting_) {
        TextSystem* text = context_ ? &context_->textSystem() : nullptr;
        if (!text) return;
        hosting_ = std::make_shared<MinimapPreviewCardHost>(*text, [this] { return now(); });
        if (panel_) hosting_->attachPanel(context_->viewCommits(), context_->logger(), panel_->id());
    }

    std::weak_ptr<MinimapPreviewController*> weak = self_;
    // Wraps a step so that it runs with the live controller and whatever arguments the callback
    // receives, or not at all once the controller is destroyed.
    const auto with = [weak](auto step) {
        return [weak, step](auto... arguments) {
            if (const auto self = weak.lock()) step(**self, arguments...);
        };
    };
    std::weak_ptr<MinimapModel> weakModel = model;
    MinimapPreviewCardView card;
    card.model = model;
    card.pills = pills;
    card.desktopID = anchor->desktopID;
    card.vertical = anchor->vertical;
    if (context_) {
        card.osMajor = context_->host().processInfo().osVersion().major;
        card.accent = context_->host().workspace().appearance().accent;
    }
    // The jump goes through the model and does not depend on the controller; the card is hidden
    // afterwards, even when the model is gone.
    card.onJump = [weak, weakModel](SpaceId space, WindowNumber window) {
        if (const auto held = weakModel.lock(); held && held->onJumpToWindow) held->onJumpToWindow(space, window);
        if (const auto self = weak.lock()) (*self)->hide();
    };
    card.onDismiss = with([](MinimapPreviewController& c) { c.hide(); });
    // The flag is updated before anything else because the delayed hide reads it. On leaving, the
    // owner's display is told at once, while the card itself stays until the hide runs.
    card.onCardHover = with([](MinimapPreviewController& c, bool inside) {
        c.pointerOnCard = inside;
        if (inside) {
            cancel(c.hideWork);
            return;
        }
        c.scheduleHide();
        if (c.owningUUID && c.onHoverEnd) c.onHoverEnd(*c.owningUUID);
    });
    card.onBeginEdit = with([](MinimapPreviewController& c) {
        if (c.previewPopover) c.previewPopover->hide();
        if (!c.panel_) return;
        // Key status is allowed first, then requested. Ending the edit withdraws the permission,
        // so the panel may take the keyboard only during a rename.
        c.panel_->setAllowKey(true);
        c.panel_->makeKey();
        c.panel_->orderFrontRegardless();
    });
    card.onEndEdit = with([](MinimapPreviewController& c) {
        if (!c.panel_) return;
        c.panel_->setAllowKey(false);
        c.panel_->resignKey();
    });
    card.onEditingChange = with([](MinimapPreviewController& c, bool editing) {
        c.editing = editing;
        if (editing) cancel(c.hideWork);
    });
    card.onInteractionBegan = [weakModel] {
        if (const auto held = weakModel.lock(); held && held->onInteractionBegan) held->onInteractionBegan();
    };
    card.onInteractionEnded = [weakModel] {
        if (const auto held = weakModel.lock(); held && held->onInteractionEnded) held->onInteractionEnded();
    };
    card.onWindowHover = with([](MinimapPreviewController& c, const MinimapPreviewWindow& window, bool current) {
        c.showWindowPreview(window, current);
    });
    card.onWindowHoverEnd = with([](MinimapPreviewController& c) {
        if (c.previewPopover) c.previewPopover->scheduleHide();
    });
    hosting_->setCard(std::move(card));
    ++shows;

    // Measured after setCard so that the size belongs to the new content. With a screen of 1440 by
    // 900 at the origin, a 200 by 150 card and a pill 20 high at (100, 870), the card goes to
    // (100, 714). With the pill at (100, 10), below would give -146, so it goes above, at y 36.
    const Size size = hosting_->fittingSize();
    const Rect placed = placement(anchor->screenFrame, anchor->pillBottomLeftScreen, anchor->pillHeight, size);
    if (context_) {
        double& quiet = context_->deadlines().missionControlPollQuietUntil;
        // The maximum keeps a longer quiet period set by others: at time 10 the deadline becomes
        // 10.4, but an existing 12 stays 12.
        quiet = std::max(quiet, now() + cardShieldQuiet);
    }
    if (panel_) {
        panel_->setFrame(placed, true);
        panel_->orderFrontRegardless();
    }
}

// Cancelling the pending show means a pointer that only crosses a pill opens no card. Calling this
// again restarts the delay.
void MinimapPreviewController::scheduleHide() {
    cancel(showWork);
    cancel(hideWork);
    if (!context_) return;
    std::weak_ptr<MinimapPreviewController*> weak = self_;
    hideWork = context_->host().mainQueue().after(cardHideDelay, [weak] {
        const auto self = weak.lock();
        if (!self) return;
        MinimapPreviewController& c = **self;
        c.hideWork = {};
        // Checked when the delay ends, since the pointer may have reached the card or its preview
        // meanwhile. A hide given up here is not retried; the next leave schedules another.
        if (c.pointerOnCard || c.editing) return;
        if (c.panel_ && c.previewPopover && c.previewPopover->pointerIsOnPopover(c.panel_->windowNumber())) return;
        c.hide();
    });
}

void MinimapPreviewController::hide(const std::optional<std::string>& displayUUID) {
    // A given display that is not the owner changes nothing, and that includes the case where no
    // display owns the card.
    if (displayUUID && owningUUID != displayUUID) return;
    const std::optional<std::string> owner = owningUUID;
    cancel(showWork);
    cancel(hideWork);
    // Must run before editing is cleared below, or the panel would keep its permission to take the
    // keyboard.
    if (editing && panel_) {
        panel_->setAllowKey(false);
        panel_->resignKey();
    }
    pointerOnCard = false;
    editing = false;
    owningUUID.reset();
    anchor.reset();
    if (hosting_) {
        // A card hidden while renaming starts afresh next time.
        const auto state = hosting_->state();
        state->editing = false;
        state->nameFieldFocused = false;
        state->hoverTileID.reset();
    }
    if (panel_) {
        if (previewPopover && previewPopover->sourceWindow == panelWindow()) previewPopover->hide();
        panel_->orderOut();
    }
    // Told last, from the copy taken at the top, so the listener finds the card already without an
    // owner.
    if (owner && onHoverEnd) onHoverEnd(*owner);
}

bool MinimapPreviewController::isHolding(const std::string& displayUUID) const {
    if (!owningUUID || *owningUUID != displayUUID || !panelVisible()) return false;
    if (editing) return true;
    // Tests the real pointer position against the panel's frame instead of relying on
    // pointerOnCard, which changes only when a hover event arrives.
    if (context_ && panel_->frame().contains(context_->host().graphics().mouseLocationBottomLeft())) return true;
    return previewPopover && previewPopover->pointerIsOnPopover(panel_->windowNumber());
}

void MinimapPreviewController::showWindowPreview(const MinimapPreviewWindow& window, bool onCurrentDesktop) {
    if (!previewPopover || !panel_ || !panelVisible() || !context_) return;
    const Point location = context_->host().graphics().mouseLocationBottomLeft();
    const Rect screen = WindowPreviewPopoverController::anchorScreenAt(*context_, location);
    std::weak_ptr<MinimapPreviewController*> weak = self_;
    WindowPreviewPopoverController::Request request;
    request.windowID = window.id;
    request.onCurrentDesktop = onCurrentDesktop;
    request.title = window.title;
    request.appName = window.appName;
    request.icon = window.icon;
    request.anchorPoint = location;
    request.anchorScreen = screen;
    // Marks the preview as opened from this card, which is what scheduleShow() and hide() compare
    // before closing it.
    request.sourceWindow = panel_->windowNumber();
    request.canShow = [] { return true; };
    // Leaving the preview is treated like leaving the card: the delayed hide starts and the
    // owner's display is told.
    request.onHoverEnd = [weak] {
        const auto self = weak.lock();
        if (!self) return;
        MinimapPreviewController& c = **self;
        c.scheduleHide();
        if (c.owningUUID && c.onHoverEnd) c.onHoverEnd(*c.owningUUID);
    };
    previewPopover->show(std::move(request));
}

}  // namespace kestrune
