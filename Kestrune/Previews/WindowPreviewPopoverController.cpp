/*
 * Shows, refreshes and hides the preview popover in one reusable panel. show() records the request
 * and waits on the main queue; present() then draws the cached frame, or the placeholder, and
 * starts fetchFresh() when that frame is missing or stale. presentView() stores the view, rebuilds
 * the content and places the panel. Leaving the popover schedules a hide that entering it, or a
 * new show, withdraws. Delayed work and tasks reach the controller through a weak handle and check
 * again on arrival that they still apply.
 */
#include "Kestrune/Previews/WindowPreviewPopoverController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

constexpr double popoverDefaultHoverDelay = 0.5;
constexpr double popoverHideDelay = 0.25;

bool pending(const WorkItem& work) { return work && !work.isCancelled(); }

}  // namespace

WindowPreviewPopoverController::~WindowPreviewPopoverController() {
    showWork.cancel();
    hideWork.cancel();
    presentationTask.cancel();
}

double WindowPreviewPopoverController::hoverDelay() const {
    if (!context_) return popoverDefaultHoverDelay;
    const auto read = ConfigKeyPath::get(context_->configStore().config, "previews.hover-delay");
    if (!read || !read->explicit_) return popoverDefaultHoverDelay;
    double delay = popoverDefaultHoverDelay;
    // Integers and doubles both count, and 0 adds no delay; a value of another kind, such as a
    // string, leaves 0.5.
    if (read->value.kind() == JSONValue::Kind::Int)
        delay = static_cast<double>(*read->value.intValue());
    else if (read->value.kind() == JSONValue::Kind::Double)
        delay = *read->value.doubleValue();
    // A delay the queue cannot wait for is the default.
    if (!std::isfinite(delay) || delay < 0) return popoverDefaultHoverDelay;
    return delay;
}

Size WindowPreviewPopoverController::previewSize() const {
    const Size large{430, 310};
    if (!context_) return large;
    const auto read = ConfigKeyPath::get(context_->configStore().config, "previews.size");
    const std::string* name = read && read->explicit_ ? read->value.asString() : nullptr;
    if (!name) return large;
    if (*name == "small") return {210, 150};
    if (*name == "medium") return {300, 220};
    if (*name == "xl") return {580, 420};
    return large;
}

std::optional<PanelId> WindowPreviewPopoverController::panel() const {
    if (!panel_) return std::nullopt;
    return panel_->id();
}

void WindowPreviewPopoverController::show(Request request) {
    if (!active()) return;
    canShow = request.canShow;
    if (!canShow) canShow = [] { return true; };
    const bool sameSource = sourceWindow && sourceWindow == request.sourceWindow;
    std::function<void()> previous;
    if (!sameSource) previous = std::move(onHoverEnd);
    sourceWindow = request.sourceWindow;
    onHoverEnd = request.onHoverEnd;
    // The earlier source hears of its end after the new source and callback are stored, so it does
    // not find its own callback there any more. The same source has its callback replaced without
    // a call.
    if (previous) previous();
    requestedWindowID = request.windowID;
    anchorPoint = request.anchorPoint;
    anchorScreen = request.anchorScreen;
    // A show cancelled by a scheduled hide stays set, so the next request starts afresh.
    const bool afresh = !sameSource || pending(hideWork) || static_cast<bool>(showWork);
    hideWork.cancel();
    hideWork = {};
    showWork.cancel();
    showWork = {};
    // A repeated request for what is already shown moves the panel to the new anchor and neither
    // redraws nor fetches.
    if (!afresh && shownWindowID == request.windowID && shownOnSpace == request.onCurrentDesktop && shown) {
        if (panelFrame) positionPanel(panelFrame->size);
        return;
    }
    if (!context_) return;
    const double delay = panelVisible() ? 0 : hoverDelay();
    std::weak_ptr<WindowPreviewPopoverController*> weak = self_;
    showWork = context_->host().mainQueue().after(delay, [weak, request = std::move(request)] {
        // Emptied first, because a showWork still set makes the next show() start afresh.
        if (const auto self = weak.lock()) {
            (*self)->showWork = {};
            (*self)->present(request);
        }
    });
}

// Made once, at the first presentation, and kept across hides. The content reads `view` when it is
// built, so a new view has to be stored before rebuild() is called.
void WindowPreviewPopoverController::makePanel() {
    if (panel_ || !context_) return;
    PanelOptions options = HUDPanel::standardOptions(Rect{0, 0, 0, 0});
    options.level = panelLevel;
    options.collection = panelCollection;
    options.joinsAllSpaces = false;
    options.hasShadow = true;
    options.acceptsMouseMoved = true;
    panel_ = std::make_unique<HUDPanel>(context_->host().panels(), options);
    hosting_ = std::make_unique<HUDPanelContent>(*context_, *panel_, [this] {
        if (!view) return ViewNode{};
        return view->build("window-preview", images_, context_->textSystem());
    });
}

void WindowPreviewPopoverController::present(const Request& request) {
    presentationTask.cancel();
    presentationTask = {};
    // The hover delay leaves time for the popover to be switched off, refused or asked for another
    // window.
    if (!active() || (canShow && !canShow()) || requestedWindowID != request.windowID) return;
    makePanel();
    shownWindowID = request.windowID;
    shownOnSpace = request.onCurrentDesktop;
    const CachedFrame cached = cachedImage ? cachedImage(request.windowID, request.onCurrentDesktop) : std::nullopt;
    std::optional<Image> picture;
    bool stale = false;
    if (cached) {
        picture = cached->first;
        stale = cached->second;
    }
    // Content and position come before the panel is ordered front, so it does not appear with the
    // previous picture or at the old place.
    presentView(request, std::move(picture), stale);
    if (panel_) panel_->panels().orderFrontRegardless(panel_->id());
    shown = true;
    ++presentations;
    if ((!cached || cached->second) && provideImage && context_) {
        presentationTask = fetchFresh(self_, request);
        presentationTask.start(context_->host().mainQueue());
    }
}

Task<> WindowPreviewPopoverController::fetchFresh(std::weak_ptr<WindowPreviewPopoverController*> weak,
                                                  Request request) {
    // The handle is locked twice: it is let go before the wait, during which the controller may be
    // destroyed.
    Task<WindowThumbnailCache::Lookup> fetching;
    if (const auto self = weak.lock()) fetching = (*self)->provideImage(request.windowID, request.onCurrentDesktop);
    else co_return;
    WindowThumbnailCache::Lookup fresh = co_await std::move(fetching);
    const bool cancelled = co_await task::isCancelled();
    const auto self = weak.lock();
    if (cancelled || !self) co_return;
    WindowPreviewPopoverController& popover = **self;
    // Dropped once the request was replaced or withdrawn, or a hide is pending.
    if (popover.requestedWindowID != request.windowID || !popover.active() ||
        (popover.canShow && !popover.canShow()) || popover.hideWork || !popover.shown)
        co_return;
    const bool stale = fresh.image && fresh.stale;
    popover.presentView(request, std::move(fresh.image), stale);
}

void WindowPreviewPopoverController::presentView(const Request& request, std::optional<Image> image, bool stale) {
    WindowPreviewPopover next;
    next.title = request.title;
    next.appName = request.appName;
    next.icon = request.icon;
    next.image = std::move(image);
    next.stale = stale;
    const Size largest = previewSize();
    next.maxWidth = largest.width;
    next.maxHeight = largest.height;
    std::weak_ptr<WindowPreviewPopoverController*> weak = self_;
    next.onSized = [weak](double width, double height) {
        if (const auto self = weak.lock()) (*self)->positionPanel({width, height});
    };
    next.onHover = [weak](bool inside) {
        if (const auto self = weak.lock()) (*self)->popoverHover(inside);
    };
    if (context_) next.osMajor = context_->host().processInfo().osVersion().major;
    view = std::move(next);
    if (!hosting_) return;
    hosting_->rebuild();
    // The laid-out size is told when it first shows and whenever it changes;
    // the panel follows the anchor either way.
    const Size size = hosting_->view().tree().frame.size;
    // hide() keeps the reported size, so a popover that comes back equally large takes the other
    // branch and is still placed at its new anchor.
    if (reportedSize_ != size) {
        reportedSize_ = size;
        if (view->onSized) view->onSized(size.width, size.height);
    } else {
        positionPanel(size);
    }
}

void WindowPreviewPopoverController::popoverHover(bool inside) {
    if (pointerOnPopover == inside) return;
    pointerOnPopover = inside;
    if (inside) {
        hideWork.cancel();
        hideWork = {};
        return;
    }
    scheduleHide();
    // Called through a copy, since a callback that calls hide() or show() can change the member
    // while it runs. It stays stored, so the scheduled hide calls it again.
    if (auto end = onHoverEnd) end();
}

// Clears the whole request before the callback runs, so a show() from inside it starts from an
// empty state and its settings are not wiped afterwards.
void WindowPreviewPopoverController::hide() {
    const auto end = std::move(onHoverEnd);
    showWork.cancel();
    hideWork.cancel();
    presentationTask.cancel();
    showWork = {};
    hideWork = {};
    presentationTask = {};
    shownWindowID.reset();
    shownOnSpace = false;
    requestedWindowID.reset();
    canShow = [] { return true; };
    sourceWindow.reset();
    onHoverEnd = {};
    pointerOnPopover = false;
    shown = false;
    if (panel_) panel_->panels().orderOut(panel_->id());
    if (end) end();
}

void WindowPreviewPopoverController::scheduleHide() {
    // The pending show is cancelled but stays set: a show right after starts afresh.
    showWork.cancel();
    hideWork.cancel();
    hideWork = {};
    if (!context_) {
        hide();
        return;
    }
    std::weak_ptr<WindowPreviewPopoverController*> weak = self_;
    hideWork = context_->host().mainQueue().after(popoverHideDelay, [weak] {
        const auto self = weak.lock();
        if (!self) return;
        WindowPreviewPopoverController& popover = **self;
        // The pointer's real position decides at the deadline. If it is on the popover, the
        // emptied hideWork lets a running fetch deliver again.
        if (popover.sourceWindow && popover.pointerIsOnPopover(*popover.sourceWindow)) {
            popover.hideWork = {};
            return;
        }
        popover.hide();
    });
}

bool WindowPreviewPopoverController::pointerIsOnPopover(WindowNumber source) const {
    if (!context_ || !shown || !panelFrame || sourceWindow != source) return false;
    if (panel_ && !panel_->panels().isVisible(panel_->id())) return false;
    return panelFrame->contains(context_->host().graphics().mouseLocationBottomLeft());
}

void WindowPreviewPopoverController::positionPanel(Size size) {
    // The negated comparisons also turn away a size that is not a number.
    if (!panel_ || !(size.width > 1) || !(size.height > 1)) return;
    const Rect& visible = anchorScreen;
    double x = anchorPoint.x - size.width / 2;
    double y = anchorPoint.y + 8;
    // y grows upwards. With a visible top of 900 and a height of 320, an anchor at y 100 puts the
    // popover at 108; one at 700 would reach 1028, above 896, so it goes below, to 372.
    if (y + size.height > visible.maxY() - 4) y = anchorPoint.y - size.height - 8;
    // The right and top limits are applied last and win when the popover does not fit: 442 wide on
    // a screen from 0 to 400 gives x = -46.
    x = std::max(x, visible.minX() + 4);
    x = std::min(x, visible.maxX() - size.width - 4);
    y = std::max(y, visible.minY() + 4);
    y = std::min(y, visible.maxY() - size.height - 4);
    const bool resized = !panelFrame || panelFrame->size != size;
    panelFrame = Rect{x, y, size.width, size.height};
    panel_->panels().setFrame(panel_->id(), *panelFrame, true);
    if (hosting_) hosting_->content().frameChanged(resized);
}

Rect WindowPreviewPopoverController::anchorScreenAt(ProcessContext& context, Point location) {
    Workspace& workspace = context.host().workspace();
    // Matched against the full frame, so a point over the menu bar still finds its screen, though
    // the answer is the visible part. With no screen at all the result is an empty rectangle.
    for (const Screen& each : workspace.screens())
        if (each.frame.contains(location)) return each.visibleFrame;
    if (const auto main = workspace.mainScreen()) return main->visibleFrame;
    return {};
}

}  // namespace kestrune
