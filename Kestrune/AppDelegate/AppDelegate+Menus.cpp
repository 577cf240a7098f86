#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"
#include "KestruneRules/ReleaseNotes/WhatsNewResolver.hpp"

#include <algorithm>
#include <chrono>

// The application's main menu, the release notes shown after an update, the
// notice before a modal window, the switcher's window-list sources, and the
// switcher's, the minimaps' and the group menus' callbacks. Each callback
// holds the delegate (or the controller it names) weakly and answers its
// neutral value once that is gone. The window manager's operations that are
// not built yet are told to the step recorder with their arguments.

namespace kestrune {

namespace {

MenuItemSpec editMenuItem(std::string title, std::string action, std::string key,
                          std::uint64_t mask = MenuItemSpec::commandModifier) {
    MenuItemSpec item;
    item.title = std::move(title);
    item.action = std::move(action);
    item.keyEquivalent = std::move(key);
    item.keyEquivalentModifierMask = mask;
    return item;
}

}  // namespace

void AppDelegate::installEditMenu() {
    noteStep("installEditMenu");
    // A menu-bar application has no menu bar of its own, but its text fields
    // take the standard editing keys only through these key equivalents.
    MenuItemSpec separator;
    separator.separator = true;
    MenuItemSpec edit;
    edit.title = "Edit";
    edit.submenu = {
        editMenuItem("Undo", "undo:", "z"),
        editMenuItem("Redo", "redo:", "z", MenuItemSpec::shiftModifier | MenuItemSpec::commandModifier),
        separator,
        editMenuItem("Cut", "cut:", "x"),
        editMenuItem("Copy", "copy:", "c"),
        editMenuItem("Paste", "paste:", "v"),
        editMenuItem("Delete", "delete:", ""),
        editMenuItem("Select All", "selectAll:", "a"),
    };
    context_.host().panels().setMainMenu(MenuSpec{{edit}});
}

void AppDelegate::showUnseenReleaseNotes() {
    const std::optional<std::int64_t> lastSeen = whatsNewStore->lastSeenBuild();
    std::vector<ReleaseNote> unseen =
        WhatsNewResolver::unseen(whatsNewStore->history, lastSeen, whatsNewStore->currentBuild);
    // Recorded before anything shows, so notes appear at most once per build.
    whatsNewStore->markSeen();
    if (unseen.empty()) return;
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    context_.host().mainQueue().async([weak, releases = std::move(unseen)]() mutable {
        if (auto self = weak.lock()) self->whatsNew->show(std::move(releases), [] {});
    });
}

void AppDelegate::noteModalWillPresent() {
    if (windowManager && windowManager->collaborators.willPresentModal) windowManager->collaborators.willPresentModal();
}

SwitcherSnapshot::Inputs AppDelegate::windowListSources() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    SwitcherSnapshot::Inputs inputs;
    inputs.isManagedWindow = [weak](WindowNumber window) {
        auto self = weak.lock();
        if (!self || !self->windowManager) return false;
        const auto& canvases = self->windowManager->model.canvases;
        return std::any_of(canvases.begin(), canvases.end(),
                           [&](const auto& entry) { return entry.second->containsWindow(window); });
    };
    inputs.hostedHome = [weak](WindowNumber window) -> std::optional<SpaceId> {
        auto self = weak.lock();
        if (!self || !self->windowManager) return std::nullopt;
        return self->windowManager->hostSpace(window);
    };
    inputs.minimizedHome = [weak](WindowNumber window) -> std::optional<SpaceId> {
        auto self = weak.lock();
        if (!self || !self->windowManager) return std::nullopt;
        return self->windowManager->switcherMinimizedHome(window);
    };
    inputs.minimizedEntries = [weak] {
        auto self = weak.lock();
        if (!self || !self->windowManager) return std::vector<SwitcherMinimizedEntry>{};
        return self->windowManager->switcherMinimizedEntries();
    };
    return inputs;
}

namespace {

/// "1,2,3": window ids as the recorded steps show them.
std::string switcherWiringIDs(const std::vector<WindowNumber>& ids) {
    std::string text;
    for (WindowNumber id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

}  // namespace

void AppDelegate::wireSwitcher() {
    noteStep("wireSwitcher");
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    windowManager->collaborators.switcher = switcher;
    noteStep("WindowManager.attachSwitcher");
    SwitcherSlots& slots = switcherSlots;

    switcher->onClosed = [weak](bool) {
        if (auto self = weak.lock()) self->noteStep("WindowManager.raiseHeldNeighborAfterSwitcher");
    };
    slots.onCanvasChanged = [weak](bool shown) {
        if (auto self = weak.lock()) self->setPointerControllersSuspended(shown);
    };
    slots.onCommit = [weak](const SwitcherTarget& target) {
        if (auto self = weak.lock()) self->windowManager->switcherSelectWindow(target, nullptr);
    };
    slots.onCommitExact = [weak](const SwitcherTarget& target, SwitcherSelectionCompletion completion) {
        auto self = weak.lock();
        if (!self) {
            // Nobody is left to fail it: the switcher may close.
            if (completion) completion(SwitcherSelectionResult::selected);
            return;
        }
        self->windowManager->switcherSelectWindow(target, std::move(completion));
    };
    switcher->onRestoreFocus = [weak](WindowNumber window, Pid pid) {
        auto self = weak.lock();
        return self && self->windowManager->switcherCancelFocus(window, pid);
    };
    slots.onCommitDesktop = [weak](const SwitcherDesktopTarget& target) {
        auto self = weak.lock();
        if (!self) return false;
        if (target.fullscreen) return self->windowManager->showNativeFullscreenSpace(target.displayUUID, target.space);
        return self->windowManager->switcherSelectDesktop(target.displayUUID, target.space);
    };
    slots.minimizedHome = [weak](WindowNumber window) -> std::optional<SpaceId> {
        auto self = weak.lock();
        return self ? self->windowManager->switcherMinimizedHome(window) : std::nullopt;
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
    slots.closableWindowCount = [weak](const std::string& displayUUID,
                                       SpaceId space) -> std::optional<std::int64_t> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        return static_cast<std::int64_t>(self->windowManager->windowIDsOnDesktop(displayUUID, space).size());
    };
    const auto batch = [weak](const char* operation) {
        return [weak, operation](const std::vector<WindowNumber>& ids) {
            if (auto self = weak.lock())
                self->noteStep(std::string("WindowManager.") + operation + " " + switcherWiringIDs(ids));
        };
    };
    slots.onToggleFloat = batch("batchFloat");
    slots.onEditRules = [weak] {
        if (auto self = weak.lock()) self->openSettings(PreferencesWindowController::Tab::rules);
    };
    slots.onCloseWindow = batch("batchClose");
    slots.onQuitApp = batch("batchQuit");
    slots.onMinimizeWindow = batch("batchMinimize");
    slots.canSendToScratchpad = [weak](WindowNumber window) {
        auto self = weak.lock();
        if (!self) return false;
        for (const auto& managed : self->windowManager->allManagedWindows())
            if (managed->windowID == window) return !managed->minimized && !managed->nativeFullscreenSuspended;
        return false;
    };
    slots.onSendToScratchpad = batch("sendToScratchpad");
}

void AppDelegate::wireSwitcherLanes() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    SwitcherSlots& slots = switcherSlots;
    slots.onReorder = [weak](const std::vector<WindowNumber>& ids) {
        if (auto self = weak.lock()) self->noteStep("WindowManager.reorderFromSwitcher " + switcherWiringIDs(ids));
    };
    slots.blockOrder = [weak](const std::vector<WindowNumber>& ids) {
        if (auto self = weak.lock()) self->noteStep("WindowManager.blockOrder " + switcherWiringIDs(ids));
        return ids;
    };
    slots.onLaneRefused = [weak](WindowNumber window, std::int64_t step) {
        if (auto self = weak.lock())
            self->noteStep("WindowManager.moveWindowToLane " + std::to_string(window) + " " + std::to_string(step));
    };
    slots.onStripReorder = [weak](const std::vector<WindowNumber>& ids) {
        if (auto self = weak.lock()) self->noteStep("WindowManager.reorderStrips " + switcherWiringIDs(ids));
    };
    slots.canStripReorder = [weak](const std::vector<WindowNumber>& ids) {
        if (auto self = weak.lock()) self->noteStep("WindowManager.canReorderStrips " + switcherWiringIDs(ids));
        return false;
    };
    slots.onLaneDrop = [weak](WindowNumber window, std::int64_t step) {
        if (auto self = weak.lock())
            self->noteStep("WindowManager.moveFocusedToAdjacentLane switcher " + std::to_string(window) + " " +
                           std::to_string(step));
        return false;
    };
}

void AppDelegate::wireSwitcherSelectionAndNames() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    SwitcherSlots& slots = switcherSlots;
    slots.onSelectionChanged = [weak](std::optional<std::vector<WindowNumber>> selection,
                                      std::optional<WindowNumber> anchor) {
        auto self = weak.lock();
        if (!self) return;
        if (!selection) {
            self->switcherSelection.reset();
            return;
        }
        // The switcher's own window list comes with its model.
        self->switcherSelection = SwitcherSelection{std::move(*selection), anchor, {}};
    };
    slots.selectionSeed = [weak]() -> std::pair<std::vector<WindowNumber>, std::optional<WindowNumber>> {
        auto self = weak.lock();
        if (!self) return {};
        const auto display = DisplayInfo::underPointer(self->context_.displayModel());
        if (!display) return {};
        const auto current = self->windowManager->currentCanvas(*display);
        if (!current) return {};
        const StripSelection& selection = current->first->selection;
        return {std::vector<WindowNumber>(selection.ids().begin(), selection.ids().end()), selection.anchorID()};
    };
    // The manager's own two switcher hooks.
    std::weak_ptr<SwitcherController> weakSwitcher = switcher;
    windowManager->collaborators.willPresentModal = [weak, weakSwitcher] {
        if (auto panel = weakSwitcher.lock()) panel->hide(false);
        if (auto self = weak.lock()) self->noteStep("WindowManager.unhostAllFloats");
    };
    windowManager->collaborators.switcherOverlayClear = [weak] {
        if (auto self = weak.lock()) self->noteStep("SwitcherModel.clearSelection");
    };
    slots.onSend = [weak](const std::vector<WindowNumber>& ids, std::int64_t offset) {
        if (auto self = weak.lock())
            self->noteStep("WindowManager.batchSendByDisplayOffset " + switcherWiringIDs(ids) + " " +
                           std::to_string(offset));
    };
    slots.sendSplitsGroup = [weak](const std::vector<WindowNumber>& ids) {
        if (auto self = weak.lock()) self->noteStep("WindowManager.groupForbidsLeavingDesktop " + switcherWiringIDs(ids));
        return false;
    };
    slots.onSendToDesktopBatch = [weak](const std::vector<WindowNumber>& ids, const std::string& displayUUID,
                                        SpaceId space) {
        if (auto self = weak.lock())
            self->noteStep("WindowManager.switcherDropToSpace " + switcherWiringIDs(ids) + " " + displayUUID + " " +
                           std::to_string(space));
        return false;
    };
    wireStores();
    slots.isIgnoredBundle = [weak](const std::string& bundleID, const std::string& title) -> std::optional<bool> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        return RuleResolver::resolvedIsIgnored(self->rules->rules(), bundleID, std::string_view(title));
    };
    slots.nameForSpace = [weak](SpaceId space) -> std::optional<std::string> {
        auto self = weak.lock();
        return self ? self->desktopNames->displayName(space) : std::nullopt;
    };
    slots.isAINameForSpace = [weak](SpaceId space) {
        auto self = weak.lock();
        return self && self->desktopNames->hasAutomaticName(space);
    };
    slots.summaryForSpace = [weak](SpaceId space) -> std::optional<std::string> {
        if (auto self = weak.lock()) self->noteStep("WindowManager.desktopSummary " + std::to_string(space));
        return std::nullopt;
    };
    slots.onRenameDesktop = [weak](SpaceId space, const std::string& name) {
        if (auto self = weak.lock()) self->noteStep("DesktopNamesStore.rename " + std::to_string(space) + " " + name);
    };
    slots.onClearDesktopName = [weak](SpaceId space) {
        if (auto self = weak.lock()) self->noteStep("DesktopNamesStore.clearName " + std::to_string(space));
    };
    slots.onSuggestName = [weak](SpaceId space) {
        if (auto self = weak.lock()) self->windowManager->requestAutoName(space, true);
    };
    slots.onCloseAllWindows = [weak](const std::string& displayUUID, SpaceId space) {
        if (auto self = weak.lock()) self->windowManager->closeAllWindowsOnDesktop(displayUUID, space);
    };
}

void AppDelegate::minimapGestureActive(bool active) {
    ProcessWideDeadlines& deadlines = context_.deadlines();
    const double now = uptime();
    if (active) {
        deadlines.minimapGestureHoldUntil = now + 3.0;
        deadlines.pollQuietUntil = std::max(deadlines.pollQuietUntil, now + 3.0);
        return;
    }
    // The end overwrites the quiet deadline, also one pushed further out.
    deadlines.minimapGestureHoldUntil = 0.0;
    deadlines.pollQuietUntil = now + 0.4;
}

void AppDelegate::toggleScratchpadFromMinimap(const std::string& displayUUID) {
    if (!settings->labsScratchpadEnabled()) return;
    WindowManager& manager = *windowManager;
    manager.syncScratchpad();
    if (manager.scratchpad().shown) {
        noteStep("WindowManager.hideScratchpad true true");
        return;
    }
    if (!manager.currentCanvas(displayUUID)) return;
    noteStep("WindowManager.showScratchpad " + displayUUID);
}

void AppDelegate::wireMinimap() {
    noteStep("wireMinimap");
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    std::weak_ptr<MinimapController> weakMinimap = minimap;
    switcherSlots.isMinimapShown = [weakMinimap](const std::string& displayUUID) {
        auto panels = weakMinimap.lock();
        return panels && panels->isShown(displayUUID);
    };
    wireGroupMenus();
    switcherSlots.onSnoozeWindow = [weak](const std::vector<WindowNumber>& ids) {
        if (auto self = weak.lock()) self->noteStep("WindowManager.snoozeSelectedWindow " + switcherWiringIDs(ids));
    };
    switcherSlots.snoozedDeadline = [weak](WindowNumber window, Pid pid) -> std::optional<double> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        const auto deadline = self->windowManager->snoozes().deadline(window, pid);
        if (!deadline) return std::nullopt;
        return std::chrono::duration<double>(deadline->time_since_epoch()).count();
    };

    MinimapSlots& slots = minimapSlots;
    slots.onSelect = [weak](const std::string& displayUUID, std::int64_t index) {
        if (auto self = weak.lock()) self->windowManager->minimapSelect(displayUUID, index);
    };
    slots.onGestureActive = [weak](bool active) {
        if (auto self = weak.lock()) self->minimapGestureActive(active);
    };
    slots.onSelectBox = [weak](const std::string& displayUUID, Point from, Point to) {
        auto self = weak.lock();
        if (!self || !self->windowManager->currentCanvas(displayUUID)) return;
        self->noteStep("WindowManager.selectBox " + displayUUID + " " + std::to_string(from.x) + " " +
                       std::to_string(from.y) + " " + std::to_string(to.x) + " " + std::to_string(to.y));
    };
    slots.onSelectAll = [weak](const std::string& displayUUID) {
        if (auto self = weak.lock()) self->noteStep("WindowManager.selectAllOnCanvas " + displayUUID);
    };
    slots.onClearSelection = [weak](const std::string& displayUUID) {
        if (auto self = weak.lock()) self->noteStep("WindowManager.clearSelection " + displayUUID);
    };
    slots.onArrangeSelected = [weak](const std::string& displayUUID) {
        auto self = weak.lock();
        if (!self) return;
        if (const auto current = self->windowManager->currentCanvas(displayUUID))
            self->windowManager->arrangeStrip(*current->first, current->second);
    };
    slots.onScrub = [weak](const std::string& displayUUID, double offset) {
        auto self = weak.lock();
        if (!self) return;
        if (const auto current = self->windowManager->currentCanvas(displayUUID))
            self->windowManager->scrollCanvas(*current->first, current->second, offset);
    };
    slots.onScrollBy = [weak](const std::string& displayUUID, double delta) {
        if (auto self = weak.lock()) self->scrollCurrentCanvasBy(displayUUID, delta);
    };
    slots.onFocusWindow = [weak](const std::string& displayUUID, std::int64_t index) {
        // The index names the strip position; no particular window is expected there.
        if (auto self = weak.lock())
            self->noteStep("WindowManager.minimapFocusIndex " + displayUUID + " " + std::to_string(index) + " true");
    };
    slots.onSelectFullscreen = [weak](const std::string& displayUUID, SpaceId space) {
        if (auto self = weak.lock()) self->windowManager->showNativeFullscreenSpace(displayUUID, space);
    };
    slots.onSelectDesktop = [weak](const std::string& displayUUID, std::int64_t number) {
        if (auto self = weak.lock()) self->windowManager->minimapSelectDesktop(displayUUID, number);
    };
    slots.onToggleScratchpad = [weak](const std::string& displayUUID) {
        if (auto self = weak.lock()) self->toggleScratchpadFromMinimap(displayUUID);
    };
    slots.onSendToScratchpad = switcherSlots.onSendToScratchpad;
    slots.scratchpadSendRefused = [weak](WindowNumber window) {
        auto self = weak.lock();
        if (!self || !self->settings->labsScratchpadEnabled()) return false;
        self->windowManager->syncScratchpad();
        self->noteStep("WindowManager.groupForbidsLeavingDesktop " + std::to_string(window));
        return false;
    };
    slots.scratchpadSendAtCapacity = [] { return false; };
    slots.onReturnFromScratchpad = [weak](WindowNumber window) {
        if (auto self = weak.lock()) self->noteStep("WindowManager.returnFromScratchpad " + std::to_string(window));
    };
    slots.onReturnAllFromScratchpad = [weak] {
        if (auto self = weak.lock()) self->noteStep("WindowManager.returnAllFromScratchpad");
    };
    slots.onSelectFloat = [weak](const std::string& displayUUID, WindowNumber window) {
        auto self = weak.lock();
        // One of the program's own windows is only raised.
        if (!self || self->utilityWindows.raise(window)) return;
        self->windowManager->minimapFocusFloat(displayUUID, window, nullptr);
    };
    slots.onSelectMinimized = [weak](const std::string& displayUUID, WindowNumber window) {
        if (auto self = weak.lock()) self->windowManager->minimapRestoreMinimized(displayUUID, window, 0, true);
    };
    slots.onUnhideApp = [weak](const std::string& displayUUID, Pid pid) {
        if (auto self = weak.lock()) self->windowManager->minimapUnhideApp(displayUUID, pid);
    };
    slots.onMinimizedToTile = [weak](const std::string& displayUUID, WindowNumber window, std::int64_t slot) {
        if (auto self = weak.lock()) self->windowManager->minimapRestoreMinimized(displayUUID, window, slot, false);
    };
    slots.onToggleFloat = switcherSlots.onToggleFloat;
    slots.onEditRules = switcherSlots.onEditRules;
    slots.onCloseWindow = switcherSlots.onCloseWindow;
    slots.onQuitApp = switcherSlots.onQuitApp;
    slots.onMinimizeWindow = switcherSlots.onMinimizeWindow;
    slots.onSnoozeWindow = switcherSlots.onSnoozeWindow;
    slots.onSend = switcherSlots.onSend;
    slots.sendRefused = [weak](WindowNumber window) {
        if (auto self = weak.lock()) self->noteStep("WindowManager.groupForbidsLeavingDesktop selectionOrWindow " + std::to_string(window));
        return false;
    };
    slots.onSendRefused = [weak](WindowNumber window) {
        if (auto self = weak.lock()) self->noteStep("WindowManager.refuseGroupLeavingDesktop selectionOrWindow " + std::to_string(window));
    };
    slots.onLaneRefused = switcherSlots.onLaneRefused;
    slots.onStripReorder = switcherSlots.onStripReorder;
    slots.canStripReorder = switcherSlots.canStripReorder;
    slots.onLaneDrop = [weak](std::int64_t step) {
        if (auto self = weak.lock()) self->noteStep("WindowManager.moveFocusedToAdjacentLane minimap " + std::to_string(step));
        return false;
    };
    slots.onCreateDesktop = [weak](const std::string& displayUUID) {
        if (auto self = weak.lock()) self->windowManager->createDesktopCommand(displayUUID);
    };
    slots.onRemoveDesktop = [weak](const std::string& displayUUID, SpaceId space) {
        if (auto self = weak.lock()) self->windowManager->removeDesktop(displayUUID, space);
    };
    slots.onCloseAllWindows = switcherSlots.onCloseAllWindows;
    slots.onNudge = [weak] {
        if (auto self = weak.lock()) self->windowManager->scheduleContentRefresh(0.2);
    };
    slots.onJumpToAppIconWindow = [weak](SpaceId space, WindowNumber window) {
        if (auto self = weak.lock()) self->windowManager->jumpToWindow(space, window, true);
    };
    slots.onJumpToWindow = [weak](SpaceId space, WindowNumber window) {
        if (auto self = weak.lock()) self->windowManager->jumpToWindow(space, window, false);
    };
    slots.onRenameDesktop = switcherSlots.onRenameDesktop;
    slots.onClearDesktopName = switcherSlots.onClearDesktopName;
    slots.onSuggestName = switcherSlots.onSuggestName;
}

void AppDelegate::wireGroupMenus() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    minimapSlots.canGroupSelectedVerticalSplit = [weak](const std::vector<WindowNumber>& ids, WindowNumber window) {
        if (auto self = weak.lock())
            self->noteStep("WindowManager.stackRefusal " + std::to_string(window) + " " + switcherWiringIDs(ids));
        return false;
    };
    minimapSlots.onGroupSelectedVerticalSplit = [weak](const std::vector<WindowNumber>& ids, WindowNumber window) {
        if (auto self = weak.lock())
            self->noteStep("WindowManager.performStackCommand " + std::to_string(window) + " " + switcherWiringIDs(ids));
    };
    switcherSlots.canGroupSelectedVerticalSplit = [weak](WindowNumber window) {
        if (auto self = weak.lock()) self->noteStep("WindowManager.stackRefusal " + std::to_string(window) + " none");
        return false;
    };
    switcherSlots.onGroupSelectedVerticalSplit = [weak](WindowNumber window) {
        if (auto self = weak.lock())
            self->noteStep("WindowManager.performStackCommand " + std::to_string(window) + " none");
    };

    WindowGroupMenuActions actions;
    actions.state = [weak](WindowNumber window) -> std::optional<std::string> {
        if (auto self = weak.lock()) self->noteStep("WindowManager.groupMenuState " + std::to_string(window));
        return std::nullopt;
    };
    actions.onLock = [weak](WindowNumber window) {
        if (auto self = weak.lock()) self->lockGroupFromMenu(window);
    };
    const auto onCanvas = [weak](const char* operation) {
        return [weak, operation](WindowNumber window) {
            auto self = weak.lock();
            if (!self) return;
            if (const auto canvas = self->canvasHolding(window))
                self->noteStep(std::string("WindowManager.") + operation + " " + canvas->key.displayUUID + " " +
                               std::to_string(window));
        };
    };
    actions.onRemove = onCanvas("removeFromGroup");
    actions.onUngroup = onCanvas("ungroup");
    actions.onSplit = [weak](WindowNumber window) {
        if (auto self = weak.lock()) self->noteStep("WindowManager.splitGroup " + std::to_string(window));
    };
    minimapSlots.groupMenuActions = actions;
    switcherSlots.groupMenuActions = std::move(actions);
    windowManager->collaborators.onGroupsChanged = [weak] {
        if (auto self = weak.lock()) self->noteStep("SwitcherController.groupsChanged");
    };
}

std::shared_ptr<Canvas> AppDelegate::canvasHolding(WindowNumber window) const {
    for (const auto& [key, canvas] : windowManager->model.canvases)
        if (canvas->containsWindow(window)) return canvas;
    return nullptr;
}

void AppDelegate::lockGroupFromMenu(WindowNumber window) {
    const auto canvas = canvasHolding(window);
    if (!canvas) return;
    std::vector<WindowNumber> members;
    if (switcherSelection) members = switcherSelection->windows;
    else members.assign(canvas->selection.ids().begin(), canvas->selection.ids().end());
    // A window outside the selection is locked on its own.
    if (std::find(members.begin(), members.end(), window) == members.end()) members = {window};
    noteStep("WindowManager.lockAsGroup " + canvas->key.displayUUID + " " + switcherWiringIDs(members));
}

}  // namespace kestrune
