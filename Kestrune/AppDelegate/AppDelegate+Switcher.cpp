/*
 * Connects the switcher to the window manager by filling the switcher's callback slots with small
 * lambdas. A user action or query goes from the switcher through a slot to a manager operation,
 * and the result returns the same way, so the switcher needs no direct link to the manager.
 * wireSwitcher sets the general slots and calls wireSwitcherLanes itself, while
 * wireSwitcherSelectionAndNames is a separate entry that also calls wireStores. The switcher must
 * exist before these functions run, because they dereference it right away.
 */
#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"
#include "KestruneRules/ReleaseNotes/WhatsNewResolver.hpp"

#include <algorithm>
#include <chrono>
// The switcher's callbacks: its lanes, its selection, sending and Desktop
// names. Each holds the delegate weakly and answers its neutral value once it
// is gone; the window manager's operations not built yet are told to the step
// recorder with their arguments.

namespace kestrune {

void AppDelegate::wireSwitcher() {
    {
        // A snooze made or ended changes the switcher's windows while it is shown.
        std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
        // The switcher is told in a later main queue turn, after the code that changed the records
        // has returned. The delegate is locked again there and the switcher checked for null,
        // since either may have gone in between.
        windowManager->snoozes().onRecordsChanged = [weakSelf] {
            const auto self = weakSelf.lock();
            if (!self) return;
            self->context_.host().mainQueue().async([weakSelf] {
                const auto later = weakSelf.lock();
                if (later && later->switcher) later->switcher->snoozesChanged();
            });
        };
    }
    noteStep("wireSwitcher");
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // Gives the manager its own reference to the switcher. applicationWillExit drops it by
    // resetting the whole collaborators struct, which also clears the two hooks set in
    // wireSwitcherSelectionAndNames.
    windowManager->collaborators.switcher = switcher;
    windowManager->wireSwitcherQueries();
    // A reference to the switcher's own callback part, not a copy, so each assignment below takes
    // effect on the live switcher.
    SwitcherCallbacks& slots = *switcher;
    {
        // The switcher's hover previews show only where a minimap does; the
        // minimaps take their slots when they are wired.
        std::weak_ptr<SwitcherController> weakSwitcher = switcher;
        // Needs only the switcher, so it holds that weakly instead of the delegate. The comparison
        // keeps an unchanged set of displays from being written to the model again.
        minimapSlots.onShownDisplaysChanged = [weakSwitcher](const std::set<std::string>& shown) {
            const auto panel = weakSwitcher.lock();
            if (panel && panel->model.shownMinimapDisplays() != shown) panel->model.setShownMinimapDisplays(shown);
        };
    }

    switcher->onClosed = [weak](bool restoreFailed) {
        if (auto self = weak.lock()) self->windowManager->switcherClosed(restoreFailed);
    };
    // Pointer controllers are suspended while the canvas is shown and resumed with the same call
    // when it goes.
    slots.onCanvasChanged = [weak](bool shown) {
        if (auto self = weak.lock()) self->setPointerControllersSuspended(shown);
    };
    // The plain commit passes no completion, so its caller does not learn whether the window got
    // focus; onCommitExact is the variant that reports back.
    slots.onCommit = [weak](const SwitcherTarget& target) {
        if (auto self = weak.lock()) self->windowManager->switcherSelectWindow(target, nullptr);
    };
    // The completion has to be answered on the path without a delegate too, or the caller would
    // wait for a result that never comes. Otherwise it is moved on to the manager, which then has
    // the duty to call it.
    slots.onCommitExact = [weak](const SwitcherTarget& target, SwitcherSelectionCompletion completion) {
        auto self = weak.lock();
        if (!self) {
            // Nobody is left to focus the window.
            if (completion) completion(SwitcherSelectionResult::failed);
            return;
        }
        self->windowManager->switcherSelectWindow(target, std::move(completion));
    };
    // False means that focus was not restored, which is also the answer once the delegate is gone.
    switcher->onRestoreFocus = [weak](WindowNumber window, Pid pid) {
        auto self = weak.lock();
        return self && self->windowManager->switcherCancelFocus(window, pid);
    };
    // A fullscreen Space takes a different route from an ordinary Desktop, though both are
    // addressed by display and Space id. The result tells the switcher whether the change was
    // accepted.
    slots.onCommitDesktop = [weak](const SwitcherDesktopTarget& target) {
        auto self = weak.lock();
        if (!self) return false;
        if (target.isFullscreen)
            return self->windowManager->showNativeFullscreenSpace(target.display.uuid, target.spaceID);
        return self->windowManager->switcherSelectDesktop(target.display.uuid, target.spaceID);
    };
    slots.minimizedHome = [weak](WindowNumber window) -> std::optional<SpaceId> {
        auto self = weak.lock();
        return self ? self->windowManager->switcherMinimizedHome(window) : std::nullopt;
    };
    slots.minimizedEntries = [weak] {
        auto self = weak.lock();
        return self ? self->windowManager->switcherMinimizedEntries() : std::vector<SwitcherMinimizedEntry>{};
    };
    wireSwitcherLanes();
    slots.utilityWindows = [weak] {
        auto self = weak.lock();
        return self ? self->utilityWindows.windows() : std::vector<KestruneUtilityWindow>{};
    };
    slots.onRaiseUtilityWindow = [weak](WindowNumber window) {
        auto self = weak.lock();
        return self && self->utilityWindows.raise(window);
    };
    // Counts with windowIDsOnDesktop for one display and Space, the same pair that
    // onCloseAllWindows later receives.
    slots.closableWindowCount = [weak](const std::string& displayUUID, SpaceId space) -> std::int64_t {
        auto self = weak.lock();
        if (!self) return 0;
        return static_cast<std::int64_t>(self->windowManager->windowIDsOnDesktop(displayUUID, space).size());
    };
    // A window's own actions, on the selection that holds the window (shared by the minimap).
    const auto batch = [weak](void (WindowManager::*operation)(WindowNumber)) {
        return [weak, operation](WindowNumber anchor) {
            if (auto self = weak.lock()) ((*self->windowManager).*operation)(anchor);
        };
    };
    slots.onToggleFloat = batch(&WindowManager::batchFloat);
    slots.onOverride = [weak](const RuleOverrideCommand& command) {
        if (auto self = weak.lock()) self->windowManager->applyRuleOverride(command);
    };
    slots.stripMenu = [weak](WindowNumber window) -> std::optional<StripMenuState> {
        auto self = weak.lock();
        return self ? self->windowManager->stripMenuState(window) : std::nullopt;
    };
    slots.stripOrder = [weak](WindowNumber window) -> std::optional<StripOrderMenuState> {
        auto self = weak.lock();
        return self ? self->windowManager->stripOrderMenuState(window) : std::nullopt;
    };
    // An empty state becomes nullopt, so the caller tests for one kind of absence only. The return
    // type must be spelled out because the lambda returns both nullopt and a state.
    slots.stripCentering = [weak](WindowNumber window) -> std::optional<StripCenteringMenuState> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        StripCenteringMenuState state = self->windowManager->stripCenteringMenuState(window);
        if (state.empty()) return std::nullopt;
        return state;
    };
    slots.ruleState = [weak](const std::string& bundleID, const std::string& title) {
        auto self = weak.lock();
        return self ? self->windowManager->ruleState(bundleID, title) : WindowRuleState{};
    };
    slots.onEditRules = [weak] {
        if (auto self = weak.lock()) self->openSettings(PreferencesWindowController::Tab::rules);
    };
    slots.onCloseWindow = batch(&WindowManager::batchClose);
    slots.onQuitApp = batch(&WindowManager::batchQuit);
    slots.onMinimizeWindow = batch(&WindowManager::batchMinimize);
    // Looks the window up among the managed ones on each call, so the answer follows its present
    // state. A window that is minimized, suspended for native fullscreen or not managed at all
    // gives false.
    slots.canSendToScratchpad = [weak](WindowNumber window) {
        auto self = weak.lock();
        if (!self) return false;
        for (const auto& managed : self->windowManager->allManagedWindows())
            if (managed->windowID == window) return !managed->minimized && !managed->nativeFullscreenSuspended;
        return false;
    };
    // The result of the request is dropped on purpose, as this slot has no way to return it.
    slots.onSendToScratchpad = [weak](WindowNumber window) {
        if (auto self = weak.lock()) (void)self->windowManager->requestSendToScratchpad(window);
    };
}

// Called from wireSwitcher. Queries about order and lanes give empty containers or nullopt without
// a delegate, and the drop and reorder slots give false or a refusal, so a late call changes
// nothing.
void AppDelegate::wireSwitcherLanes() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    SwitcherCallbacks& slots = *switcher;
    slots.onReorder = [weak](const SwitcherReorder& request) {
        if (auto self = weak.lock()) self->windowManager->reorderFromSwitcher(request);
    };
    slots.canvasOrder = [weak](const SpaceKey& key) {
        auto self = weak.lock();
        return self ? self->windowManager->canvasOrder(key) : std::vector<WindowNumber>{};
    };
    slots.canvasHome = [weak](WindowNumber window) -> std::optional<SpaceKey> {
        auto self = weak.lock();
        return self ? self->windowManager->canvasHome(window) : std::nullopt;
    };
    slots.canvasFloats = [weak](const SpaceKey& key) {
        auto self = weak.lock();
        return self ? self->windowManager->canvasFloats(key) : std::vector<WindowNumber>{};
    };
    // The fallback is the given order, not an empty list, so that without a delegate the windows
    // stay where they are instead of vanishing from the result.
    slots.blockOrder = [weak](const std::vector<WindowNumber>& order, const std::vector<WindowNumber>& moving,
                              std::optional<WindowNumber> before) {
        auto self = weak.lock();
        return self ? self->windowManager->blockOrder(order, moving, before) : order;
    };
    slots.windowGroup = [weak](WindowNumber window) -> std::optional<GroupID> {
        auto self = weak.lock();
        return self ? self->windowManager->windowGroup(window) : std::nullopt;
    };
    slots.canvasLanes = [weak](const SpaceKey& key) {
        auto self = weak.lock();
        return self ? self->windowManager->switcherLanes(key.displayUUID, key.spaceID) : std::vector<SwitcherLane>{};
    };
    // Maps each window to its lane index. The slot takes the windows first and the key second,
    // while the manager wants display, Space and then windows.
    slots.previewLaneRows = [weak](const std::vector<SwitcherWindow>& windows, const SpaceKey& key) {
        auto self = weak.lock();
        return self ? self->windowManager->laneIndexByWindow(key.displayUUID, key.spaceID, windows)
                    : std::map<WindowNumber, std::int64_t>{};
    };
    // The switcher's Desktop need not be current; what it drops keeps focus where it is.
    slots.laneDropAdmission = [weak](const std::string& displayUUID, SpaceId space, WindowNumber window,
                                     const LaneLayout::Destination& destination, std::int64_t index) {
        auto self = weak.lock();
        return self && self->windowManager->laneDragPreview(displayUUID, space, false, window, destination, index)
                   ? LaneDropAdmission::allowed
                   : LaneDropAdmission::refused;
    };
    // Only explains a refusal; it moves no window and returns nothing.
    slots.onLaneRefused = [weak](const std::string& displayUUID, WindowNumber window,
                                 const LaneLayout::Destination& destination, std::int64_t index) {
        if (auto self = weak.lock()) self->windowManager->explainLaneDropRefusal(displayUUID, window, destination, index);
    };
    // Performs the reorder, while canStripReorder below takes the same request and flag and only
    // asks whether it is possible. The dragged flag must match between the two for the answers to
    // agree.
    slots.onStripReorder = [weak](const StripReorderRequest& request, bool dragged) {
        auto self = weak.lock();
        return self && self->windowManager->applyStripReorder(request, dragged);
    };
    slots.canStripReorder = [weak](const StripReorderRequest& request, bool dragged) {
        auto self = weak.lock();
        return self && self->windowManager->canStripReorder(request, dragged);
    };
    slots.onLaneDrop = [weak](const std::string& displayUUID, SpaceId space, WindowNumber window,
                              const LaneLayout::Destination& destination, std::int64_t index) {
        auto self = weak.lock();
        return self &&
               self->windowManager->dropWindowInLane(displayUUID, space, false, window, destination, index, false);
    };
}

void AppDelegate::wireSwitcherSelectionAndNames() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    SwitcherCallbacks& slots = *switcher;
    // The order is read from the model only when there is a selection. A cleared selection
    // therefore reaches the manager as nullopt with an empty order. Both values are moved, so they
    // must not be used after the call.
    slots.onSelectionChanged = [weak](std::optional<StripSelection> selection) {
        auto self = weak.lock();
        if (!self) return;
        // The selection follows the switcher's strip order.
        std::vector<WindowNumber> order;
        if (selection && self->switcher) order = self->switcher->model.allWindows();
        self->windowManager->switcherSelectionChanged(std::move(selection), std::move(order));
    };
    slots.selectionSeed = [weak] {
        auto self = weak.lock();
        return self ? self->windowManager->switcherSelectionSeed() : StripSelection{};
    };
    // The manager's own two switcher hooks.
    std::weak_ptr<SwitcherController> weakSwitcher = switcher;
    // Hides the switcher before the floats are unhosted, ahead of a modal. The two steps lock
    // their own weak pointers, so the switcher is hidden even when the delegate is already gone.
    windowManager->collaborators.willPresentModal = [weak, weakSwitcher] {
        if (auto panel = weakSwitcher.lock()) panel->hide(false, true);
        if (auto self = weak.lock()) self->windowManager->unhostAllFloats();
    };
    windowManager->collaborators.switcherOverlayClear = [weakSwitcher] {
        if (auto panel = weakSwitcher.lock()) panel->model.clearSelection();
    };
    slots.onSend = [weak](WindowNumber anchor, std::int64_t offset) {
        if (auto self = weak.lock()) self->windowManager->batchMoveToAdjacentDisplay(anchor, offset);
    };
    // A question only: true means that a group forbids these windows to leave their Desktop.
    // Nothing is moved here.
    slots.sendSplitsGroup = [weak](const std::vector<WindowNumber>& ids) {
        auto self = weak.lock();
        return self && self->windowManager->groupForbidsLeavingDesktop(ids);
    };
    // Takes an explicit list of windows and their order, unlike onSend, which names one anchor and
    // leaves it to the manager to work out the batch.
    slots.onSendToDesktopBatch = [weak](const std::vector<WindowNumber>& ids, SpaceId space,
                                        const std::vector<WindowNumber>& order) {
        auto self = weak.lock();
        return self && self->windowManager->switcherDropOnSpace(ids, space, order);
    };
    wireStores();
    // Has three answers: true and false come from the rules, and nullopt says that no rules could
    // be asked. The rules are read at each call, so later edits count without wiring again.
    slots.isIgnoredBundle = [weak](const std::optional<std::string>& bundleID,
                                   const std::optional<std::string>& title) -> std::optional<bool> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        return RuleResolver::resolvedIsIgnored(self->rules->rules(), bundleID, title);
    };
    slots.nameForSpace = [weak](SpaceId space) -> std::optional<std::string> {
        auto self = weak.lock();
        return self ? self->desktopNames->displayName(space) : std::nullopt;
    };
    // Lets the switcher tell an automatic name from one stored through onRenameDesktop, which
    // marks its names with the user source.
    slots.isAINameForSpace = [weak](SpaceId space) {
        auto self = weak.lock();
        return self && self->desktopNames->hasAutomaticName(space);
    };
    slots.summaryForSpace = [weak](SpaceId space) -> std::optional<std::string> {
        if (auto self = weak.lock()) self->noteStep("WindowManager.desktopSummary " + std::to_string(space));
        return std::nullopt;
    };
    // Both dialog slots come from one stripMenuDialogs call and are copied into the switcher, so
    // the local struct may go at the end of this function.
    const StripMenuDialogs dialogs = stripMenuDialogs();
    slots.askStripText = dialogs.askText;
    slots.pickStripIcon = dialogs.pickIcon;
    slots.onRenameDesktop = [weak](SpaceId space, const std::string& name) {
        auto self = weak.lock();
        if (!self) return;
        self->desktopNames->setName(name, space, DesktopNameSource::user);
    };
    slots.onClearDesktopName = [weak](SpaceId space) {
        if (auto self = weak.lock()) self->desktopNames->clearName(space);
    };
    // Only requests a name and returns nothing; the switcher reads names through nameForSpace.
    slots.onSuggestName = [weak](SpaceId space) {
        if (auto self = weak.lock()) self->windowManager->requestAutoName(space, true);
    };
    // Acts on the given display and Space, which need not be the current ones.
    slots.onCloseAllWindows = [weak](const std::string& displayUUID, SpaceId space) {
        if (auto self = weak.lock()) self->windowManager->closeAllWindowsOnDesktop(displayUUID, space);
    };
}

}  // namespace kestrune
