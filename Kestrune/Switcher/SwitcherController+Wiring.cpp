#include "Kestrune/Switcher/SwitcherController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Previews/WindowPreviewPopoverController.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

// The model's forwarding closures: each passes a view's request on to the
// controller's callback of the same name and decides whether the switcher's
// picture is refreshed after it (two follow-up refreshes, or a rebuild at
// once). Each holds the controller weakly and answers its neutral value once
// the controller, or its callback, is gone.

namespace kestrune {
namespace {

using Weak = std::weak_ptr<SwitcherController>;

// A request that answers nothing; with `refresh` the follow-up refreshes
// run after it, also when the controller's callback is unset.
template <class... Args>
std::function<void(Args...)> wiringTell(Weak weak, std::function<void(Args...)> SwitcherCallbacks::* field,
                                        bool refresh) {
    return [weak, field, refresh](Args... args) {
        const auto self = weak.lock();
        if (!self) return;
        if (const auto& callback = (*self).*field) callback(args...);
        if (refresh) self->scheduleFollowUpRefresh();
    };
}

// A question; `neutral` without the controller or its callback.
template <class Result, class... Args>
std::function<Result(Args...)> wiringAsk(Weak weak, std::function<Result(Args...)> SwitcherCallbacks::* field,
                                         Result neutral = Result{}) {
    return [weak, field, neutral](Args... args) -> Result {
        const auto self = weak.lock();
        if (!self) return neutral;
        const auto& callback = (*self).*field;
        return callback ? callback(args...) : neutral;
    };
}

// A request answering whether it was done; when it was, `after` runs.
template <class... Args>
std::function<bool(Args...)> wiringAccepted(Weak weak, std::function<bool(Args...)> SwitcherCallbacks::* field,
                                            void (*after)(SwitcherController&)) {
    return [weak, field, after](Args... args) {
        const auto self = weak.lock();
        if (!self) return false;
        const auto& callback = (*self).*field;
        const bool accepted = callback && callback(args...);
        if (accepted) after(*self);
        return accepted;
    };
}

void wiringFollowUp(SwitcherController& controller) { controller.scheduleFollowUpRefresh(); }
void wiringRebuild(SwitcherController& controller) { controller.refreshSnapshot(true); }

}  // namespace

void SwitcherController::installForwarding() {
    const Weak weak = weak_from_this();
    model.onRenameDesktop = wiringTell(weak, &SwitcherCallbacks::onRenameDesktop, false);
    model.onClearDesktopName = wiringTell(weak, &SwitcherCallbacks::onClearDesktopName, false);
    model.onSuggestName = wiringTell(weak, &SwitcherCallbacks::onSuggestName, false);
    model.onCloseAllWindows = wiringTell(weak, &SwitcherCallbacks::onCloseAllWindows, true);
    model.onToggleFloat = wiringTell(weak, &SwitcherCallbacks::onToggleFloat, true);
    model.onOverride = wiringTell(weak, &SwitcherCallbacks::onOverride, true);
    model.stripMenu = wiringAsk(weak, &SwitcherCallbacks::stripMenu);
    model.stripOrder = wiringAsk(weak, &SwitcherCallbacks::stripOrder);
    model.stripCentering = [weak](WindowNumber window) -> std::optional<StripCenteringMenuState> {
        const auto self = weak.lock();
        if (!self || !self->stripCentering) return std::nullopt;
        std::optional<StripCenteringMenuState> state = self->stripCentering(window);
        if (!state || !state->commit) return state;
        // A mode that took refreshes the cards after it.
        state->commit = [weak, commit = std::move(state->commit)](std::optional<CenteringMode> mode) {
            const bool changed = commit(mode);
            if (const auto later = weak.lock(); later && changed) later->scheduleFollowUpRefresh();
            return changed;
        };
        return state;
    };
    model.ruleState = wiringAsk(weak, &SwitcherCallbacks::ruleState);
    model.onEditRules = [weak] {
        if (const auto self = weak.lock()) self->editRules();
    };
    model.onCloseWindow = wiringTell(weak, &SwitcherCallbacks::onCloseWindow, true);
    model.onMinimizeWindow = wiringTell(weak, &SwitcherCallbacks::onMinimizeWindow, true);
    model.canSendToScratchpad = wiringAsk(weak, &SwitcherCallbacks::canSendToScratchpad, false);
    model.onSendToScratchpad = wiringTell(weak, &SwitcherCallbacks::onSendToScratchpad, true);
    model.onSnoozeWindow = wiringTell(weak, &SwitcherCallbacks::onSnoozeWindow, false);
    model.canGroupSelectedVerticalSplit = wiringAsk(weak, &SwitcherCallbacks::canGroupSelectedVerticalSplit, false);
    model.groupMenuActions = [weak]() -> std::optional<WindowGroupMenuActions> {
        // A record whose state cannot be read is none, as the minimap's is.
        const auto self = weak.lock();
        if (!self || !self->groupMenuActions.state) return std::nullopt;
        return self->groupMenuActions;
    };
    model.onGroupSelectedVerticalSplit = wiringTell(weak, &SwitcherCallbacks::onGroupSelectedVerticalSplit, true);
    model.onQuitApp = wiringTell(weak, &SwitcherCallbacks::onQuitApp, true);
    model.onSend = wiringTell(weak, &SwitcherCallbacks::onSend, true);
    model.onSendToDesktopBatch = wiringAccepted(weak, &SwitcherCallbacks::onSendToDesktopBatch, &wiringFollowUp);
    model.sendSplitsGroup = wiringAsk(weak, &SwitcherCallbacks::sendSplitsGroup, false);
    model.blockOrder = [weak](const WindowIDs& order, const WindowIDs& members, std::optional<WindowNumber> before) {
        const auto self = weak.lock();
        if (self && self->blockOrder) return self->blockOrder(order, members, before);
        return StripReorder::placeBlockBefore(order, members, before);
    };
    model.windowGroup = wiringAsk(weak, &SwitcherCallbacks::windowGroup);
    model.onLaneRefused = wiringTell(weak, &SwitcherCallbacks::onLaneRefused, false);
    model.onStripReorder = wiringAccepted(weak, &SwitcherCallbacks::onStripReorder, &wiringRebuild);
    model.canStripReorder = wiringAsk(weak, &SwitcherCallbacks::canStripReorder, false);
    model.onLaneDrop = wiringAccepted(weak, &SwitcherCallbacks::onLaneDrop, &wiringRebuild);
    model.laneDropAdmission = wiringAsk(weak, &SwitcherCallbacks::laneDropAdmission, LaneDropAdmission::allowed);
    model.onWindowHover = [weak](const SwitcherWindow& window, bool hovering) {
        if (const auto self = weak.lock()) self->windowHoverChanged(window, hovering);
    };
    model.onHideWindowPreview = [weak] {
        const auto self = weak.lock();
        if (self && self->windowPreview) self->windowPreview->hide();
    };
    model.onCanvasRefused = [weak] {
        if (const auto self = weak.lock()) self->refreshSnapshot(true);
    };
}

void SwitcherController::editRules() {
    pendingJumpID = std::nullopt;
    pendingJumpCancel = false;
    const auto run = [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self) return;
        self->hide(false, true);
        if (self->onEditRules) self->onEditRules();
    };
    // A held jump key would reach whatever takes the keyboard next.
    if (jumpKeysHeld()) {
        pendingReleaseAction = run;
        return;
    }
    pendingReleaseAction = nullptr;
    run();
}

void SwitcherController::scheduleFollowUpRefresh() {
    if (!visible || !context_) return;
    MainQueue& queue = context_->host().mainQueue();
    for (const double delay : {0.4, 1.2})
        // Not kept: nothing cancels them; each checks again when it runs.
        (void)queue.after(delay, [weak = weak_from_this()] {
            if (const auto self = weak.lock()) self->followUpRefresh();
        });
}

void SwitcherController::followUpRefresh() {
    if (!visible) {
        refreshPending = false;
        return;
    }
    if (model.isDragging()) {
        refreshPending = true;
        return;
    }
    refreshPending = false;
    refreshSnapshot(true);
}

}  // namespace kestrune
