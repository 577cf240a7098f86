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
}

double WindowPreviewPopoverController::hoverDelay() const {
    if (!context_) return popoverDefaultHoverDelay;
    const auto read = ConfigKeyPath::get(context_->configStore().config, "previews.hover-delay");
    if (!read || !read->explicit_) return popoverDefaultHoverDelay;
    double delay = popoverDefaultHoverDelay;
    if (read->value.kind() == JSONValue::Kind::Int)
        delay = static_cast<double>(*read->value.intValue());
    else if (read->value.kind() == JSONValue::Kind::Double)
        delay = *read->value.doubleValue();
    // A delay the queue cannot wait for is the default.
    if (!std::isfinite(delay) || delay < 0) return popoverDefaultHoverDelay;
    return delay;
}

void WindowPreviewPopoverController::show(Request request) {
    if (!active()) return;
    const bool sameSource = sourceWindow == request.sourceWindow;
    const bool wasPending = pending(showWork) || pending(hideWork);
    canShow = request.canShow;
    if (!sameSource) {
        const auto previous = std::move(onHoverEnd);
        sourceWindow = request.sourceWindow;
        onHoverEnd = request.onHoverEnd;
        if (previous) previous();
    } else {
        onHoverEnd = request.onHoverEnd;
    }
    requestedWindowID = request.windowID;
    anchorPoint = request.anchorPoint;
    anchorScreen = request.anchorScreen;
    showWork.cancel();
    hideWork.cancel();
    showWork = {};
    hideWork = {};
    if (sameSource && !wasPending && shown && shownWindowID == request.windowID &&
        shownOnSpace == request.onCurrentDesktop) {
        if (hostingSize) positionPanel(*hostingSize);
        return;
    }
    if (!context_) return;
    const double delay = panelVisible() ? 0 : hoverDelay();
    std::weak_ptr<WindowPreviewPopoverController*> weak = self_;
    showWork = context_->host().mainQueue().after(delay, [weak, request = std::move(request)] {
        if (const auto self = weak.lock()) {
            (*self)->showWork = {};
            (*self)->present(request);
        }
    });
}

void WindowPreviewPopoverController::present(const Request& request) {
    if (!active() || (canShow && !canShow()) || requestedWindowID != request.windowID) return;
    shown = true;
    shownWindowID = request.windowID;
    shownOnSpace = request.onCurrentDesktop;
    shownTitle = request.title;
    shownAppName = request.appName;
    ++presentations;
    if (hostingSize) positionPanel(*hostingSize);
}

void WindowPreviewPopoverController::hide() {
    showWork.cancel();
    hideWork.cancel();
    showWork = {};
    hideWork = {};
    shown = false;
    shownWindowID.reset();
    requestedWindowID.reset();
    sourceWindow.reset();
    panelFrame.reset();
    if (onHoverEnd) {
        const auto end = onHoverEnd;
        end();
    }
}

void WindowPreviewPopoverController::scheduleHide() {
    showWork.cancel();
    hideWork.cancel();
    showWork = {};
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
        popover.hideWork = {};
        if (popover.sourceWindow && popover.pointerIsOnPopover(*popover.sourceWindow)) return;
        popover.hide();
    });
}

bool WindowPreviewPopoverController::pointerIsOnPopover(WindowNumber source) const {
    if (!context_ || !shown || !panelFrame || sourceWindow != source) return false;
    return panelFrame->contains(context_->host().graphics().mouseLocationBottomLeft());
}

void WindowPreviewPopoverController::positionPanel(Size size) {
    const Rect& visible = anchorScreen;
    double x = anchorPoint.x - size.width / 2;
    double y = anchorPoint.y + 8;
    if (visible.height() > 0 && y + size.height > visible.maxY() - 4) y = anchorPoint.y - 8 - size.height;
    if (visible.width() > 0) {
        x = std::min(std::max(x, visible.minX() + 4), visible.maxX() - size.width - 4);
        y = std::min(std::max(y, visible.minY() + 4), visible.maxY() - size.height - 4);
    }
    panelFrame = Rect{x, y, size.width, size.height};
}

Rect WindowPreviewPopoverController::anchorScreenAt(ProcessContext& context, Point location) {
    Workspace& workspace = context.host().workspace();
    for (const Screen& each : workspace.screens())
        if (each.frame.contains(location)) return each.visibleFrame;
    if (const auto main = workspace.mainScreen()) return main->visibleFrame;
    return {};
}

}  // namespace kestrune
