/*
 * Connects the minimap panels, the switcher and the strip dialogs to the window manager.
 * wireMinimap fills one table, minimapSlots, partly with closures that forward to the window
 * manager and partly with copies of callbacks the switcher already has, then gives the minimap
 * controller its own copy. Order therefore matters: the switcher's callbacks must be set before
 * wireMinimap runs, and wireGroupMenus must add its entries before the table is handed over. A
 * user's action goes from a panel through a slot to the window manager, often after the display's
 * UUID has been resolved to its current canvas. Text questions pass through askInFront and
 * alertInFront, which bring the application forward first.
 */
#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MenuBar/StripIconPicker.hpp"
#include "Kestrune/MenuBar/StripMenuDialogs.hpp"
#include "Kestrune/Minimap/DesktopItemMenu.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"
#include "KestruneRules/ReleaseNotes/WhatsNewResolver.hpp"

#include <algorithm>
#include <chrono>
// The minimaps' and the group menus' callbacks: gestures, the scratchpad,
// selection, and locking a group. Each holds the delegate weakly and answers
// its neutral value once it is gone; the window manager's operations not
// built yet are told to the step recorder with their arguments.

namespace kestrune {

namespace {

// NSApplication.ActivationOptions.activateIgnoringOtherApps.
constexpr std::uint32_t renameDialogActivation = 1u << 1;

}  // namespace

// Looks the space up among the numbered desktops, because the alert is built from the desktop's
// number. A space without a number gives none, and no alert is shown.
std::optional<std::string> AppDelegate::askDesktopName(SpaceId space, const std::optional<std::string>& customName) {
    const auto numbers = SpacesService::desktopNumbers(context_);
    const auto number = numbers.find(space);
    if (number == numbers.end()) return std::nullopt;
    return askInFront(DesktopItemMenu::renameAlert(number->second, customName));
}

// Takes the alert by value: the text field is added to this copy and the caller's description
// stays as it was.
std::optional<std::string> AppDelegate::askText(AlertDescription alert, const std::string& text,
                                                const std::string& placeholder) {
    alert.textField = AlertTextField{text, placeholder, StripMenuDialogs::fieldWidth, StripMenuDialogs::fieldHeight};
    return askInFront(alert);
}

// Turns the raw answer of the modal alert into text or none. askDesktopName and askText both end
// here, so they read an answer by the same rule.
std::optional<std::string> AppDelegate::askInFront(const AlertDescription& alert) {
    return DesktopItemMenu::renameAnswer(alertInFront(alert));
}

// Activates the application before the alert runs. A menu-bar application is usually not the
// active one, and without this step its alert could open behind another application's windows or
// miss the typing.
AlertAnswer AppDelegate::alertInFront(const AlertDescription& alert) {
    Workspace& workspace = context_.host().workspace();
    workspace.activate(workspace.currentApplication().pid, renameDialogActivation);
    return runModalAlert(alert);
}

// The picker shows its alert through alertInFront, so it comes to the front as the text questions
// do. The closure holds a plain this; the delegate lives through the call because pickIcon in
// stripMenuDialogs keeps a shared pointer until it returns.
std::optional<std::string> AppDelegate::pickStripIcon(const std::string& current) {
    return StripIconPicker::run(current, context_.textSystem(),
                                [this](const AlertDescription& alert) { return alertInFront(alert); });
}

// Packs both questions for callers that should not hold the delegate. Each closure keeps its
// locked pointer until the answer is back, so the delegate cannot go away while a dialog is open.
StripMenuDialogs AppDelegate::stripMenuDialogs() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    StripMenuDialogs dialogs;
    dialogs.askText = [weak](const AlertDescription& alert, const std::string& text,
                             const std::string& placeholder) -> std::optional<std::string> {
        auto self = weak.lock();
        return self ? self->askText(alert, text, placeholder) : std::nullopt;
    };
    dialogs.pickIcon = [weak](const std::string& current) -> std::optional<std::string> {
        auto self = weak.lock();
        return self ? self->pickStripIcon(current) : std::nullopt;
    };
    return dialogs;
}

// Sets two process-wide deadlines in uptime seconds. A gesture active at 100 holds until 103; a
// quiet deadline of 101 moves to 103, while one of 110 stays. If it ends at 102, the hold is
// cleared and the quiet time runs to 102.4, also where it had been 110.
void AppDelegate::minimapGestureActive(bool active) {
    ProcessWideDeadlines& deadlines = context_.deadlines();
    const double now = uptime();
    if (active) {
        // The hold runs out by itself after three seconds if no end is reported, and each further
        // active report moves it on.
        deadlines.minimapGestureHoldUntil = now + 3.0;
        deadlines.pollQuietUntil = std::max(deadlines.pollQuietUntil, now + 3.0);
        return;
    }
    // The end overwrites the quiet deadline, also one pushed further out.
    deadlines.minimapGestureHoldUntil = 0.0;
    deadlines.pollQuietUntil = now + 0.4;
}

// Does nothing while the labs setting is off. Hiding needs no canvas, but showing needs a display
// that has a current canvas and is still known to the display model.
void AppDelegate::toggleScratchpadFromMinimap(const std::string& displayUUID) {
    if (!settings->labsScratchpadEnabled()) return;
    WindowManager& manager = *windowManager;
    // Comes before the visibility check, so that the choice between hiding and showing rests on
    // the synced state.
    manager.syncScratchpad();
    if (manager.scratchpad().visible()) {
        manager.hideScratchpad(true, true);
        return;
    }
    if (!manager.currentCanvas(displayUUID)) return;
    if (const auto display = displayInfoForUUID(manager.context().displayModel(), displayUUID))
        (void)manager.showScratchpad(*display, nullptr);
}

// Needs the switcher, the minimap, the preview and the window manager to exist, since it uses them
// without a check. It writes to the switcher as well as the minimap, and some of what it writes
// there is copied into the table further down.
void AppDelegate::wireMinimap() {
    noteStep("wireMinimap");
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // The switcher asks the panels directly, without the delegate. The weak pointer keeps it from
    // holding the minimap controller alive; once that is gone, no minimap counts as shown.
    std::weak_ptr<MinimapController> weakMinimap = minimap;
    switcher->isMinimapShown = [weakMinimap](const std::string& displayUUID) {
        auto panels = weakMinimap.lock();
        return panels && panels->isShown(displayUUID);
    };
    // Writes its entries into minimapSlots, so it has to run before the table is copied to the
    // controller at the end.
    wireGroupMenus();
    // Must be set before slots.onSnoozeWindow further down, which captures a copy of this
    // callback.
    switcher->onSnoozeWindow = [weak](WindowNumber window) {
        const auto self = weak.lock();
        if (!self) return;
        self->noteStep("WindowManager.snoozeSelectedWindow " + std::to_string(window));
        self->windowManager->snoozeSelectedWindow(window);
    };
    switcher->snoozedDeadline = [weak](WindowNumber window,
                                       Pid pid) -> std::optional<std::chrono::system_clock::time_point> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        return self->windowManager->snoozes().deadline(window, pid);
    };

    // A reference to the member, not a copy: the entries wireGroupMenus has already written stay
    // in the table that is filled here.
    MinimapSlots& slots = minimapSlots;
    slots.onSelect = [weak](const std::string& displayUUID, std::int64_t index) {
        if (auto self = weak.lock()) self->windowManager->minimapSelect(displayUUID, index);
    };
    slots.onReorder = [weak](const std::string& displayUUID, std::int64_t from, std::int64_t to) {
        if (auto self = weak.lock()) self->windowManager->minimapReorder(displayUUID, from, to);
    };
    slots.onResize = [weak](const std::string& displayUUID, WindowNumber window, double width, bool anchorFar) {
        if (auto self = weak.lock()) self->windowManager->minimapResizeWindow(displayUUID, window, width, anchorFar);
    };
    slots.onReorderBlock = [weak](const std::string& displayUUID, std::int64_t gap) {
        if (auto self = weak.lock()) self->windowManager->minimapReorderBlock(displayUUID, gap);
    };
    slots.onGestureActive = [weak](bool active) {
        if (auto self = weak.lock()) self->minimapGestureActive(active);
    };
    // currentCanvas gives a pair, the canvas first and its display second. A display without a
    // current canvas gives none, and the click is dropped.
    slots.onSelectBox = [weak](const std::string& displayUUID, WindowNumber window, SelectionIntent intent) {
        auto self = weak.lock();
        if (!self) return;
        if (const auto current = self->windowManager->currentCanvas(displayUUID))
            self->windowManager->applySelection(*current->first, window, intent, current->second);
    };
    slots.onSelectAll = [weak](const std::string& displayUUID) {
        if (auto self = weak.lock()) self->windowManager->selectAllOnDesktop(displayUUID);
    };
    slots.onClearSelection = [weak](const std::string& displayUUID) {
        if (auto self = weak.lock()) self->windowManager->clearDesktopSelection(displayUUID);
    };
    slots.onArrangeSelected = [weak](const std::string& displayUUID) {
        auto self = weak.lock();
        if (!self) return;
        if (const auto current = self->windowManager->currentCanvas(displayUUID))
            self->windowManager->arrangeStrip(*current->first, current->second);
    };
    // Passes an offset straight to the canvas, whereas onScrollBy passes a difference to
    // scrollCurrentCanvasBy.
    slots.onScrub = [weak](const std::string& displayUUID, double offset) {
        auto self = weak.lock();
        if (!self) return;
        if (const auto current = self->windowManager->currentCanvas(displayUUID))
            self->windowManager->scrollCanvas(*current->first, current->second, offset);
    };
    slots.onScrollBy = [weak](const std::string& displayUUID, double delta) {
        if (auto self = weak.lock()) self->scrollCurrentCanvasBy(displayUUID, delta);
    };
    slots.onFocusWindow = [weak](const std::string& displayUUID, WindowNumber window) {
        // Any window of that number; none in particular is expected there.
        if (auto self = weak.lock()) (void)self->windowManager->minimapFocusIndex(displayUUID, window, nullptr, true);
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
    // Captures the switcher's callback as it is now; if that is still empty, this slot does
    // nothing from then on. Ids go on one at a time, so {7, 9} calls it with 7 and then with 9.
    slots.onSendToScratchpad = [onSend = switcher->onSendToScratchpad](const std::vector<WindowNumber>& ids) {
        if (onSend)
            for (WindowNumber id : ids) onSend(id);
    };
    slots.scratchpadMembers = [weak] {
        auto self = weak.lock();
        return self ? self->windowManager->scratchpadWindowItems() : std::vector<WindowMenuItem>{};
    };
    // With the feature off nothing is refused here. The sync comes first so that the group check
    // works on current state. It asks about this one window, where sendRefused asks about the
    // whole batch.
    slots.scratchpadSendRefused = [weak](WindowNumber window) {
        auto self = weak.lock();
        if (!self || !self->settings->labsScratchpadEnabled()) return false;
        self->windowManager->syncScratchpad();
        return self->windowManager->groupForbidsLeavingDesktop({window});
    };
    // Reports no capacity limit, whatever the number of members.
    slots.scratchpadSendAtCapacity = [] { return false; };
    slots.onReturnFromScratchpad = [weak](WindowNumber window) {
        if (auto self = weak.lock()) (void)self->windowManager->returnFromScratchpad(window);
    };
    slots.onReturnAllFromScratchpad = [weak] {
        if (auto self = weak.lock()) (void)self->windowManager->returnAllFromScratchpad();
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
    // The same operation as onSelectMinimized, but with the slot it was dropped on in place of 0
    // and the last flag false.
    slots.onMinimizedToTile = [weak](const std::string& displayUUID, WindowNumber window, std::int64_t slot) {
        if (auto self = weak.lock()) self->windowManager->minimapRestoreMinimized(displayUUID, window, slot, false);
    };
    slots.onFloatToTile = [weak](const std::string& displayUUID, WindowNumber window, std::int64_t slot) {
        if (auto self = weak.lock()) self->windowManager->minimapFloatToTile(displayUUID, window, slot);
    };
    slots.onTileToFloat = [weak](const std::string& displayUUID, WindowNumber window) {
        if (auto self = weak.lock()) self->windowManager->minimapTileToFloat(displayUUID, window);
    };
    slots.onTileToMinimize = [weak](const std::string& displayUUID, WindowNumber window) {
        if (auto self = weak.lock()) self->windowManager->minimapMinimize(displayUUID, window);
    };
    // The window number is enough, so the display is ignored. A refusal is written to the log as a
    // warning with the window number and the reason, and the user is shown nothing from here.
    slots.onUnsnooze = [weak](const std::string&, WindowNumber window) {
        const auto self = weak.lock();
        if (!self) return;
        self->noteStep("WindowManager.unsnooze " + std::to_string(window));
        if (const auto outcome = self->windowManager->unsnooze(window); !outcome)
            self->context_.logger().log(LogLevel::warn, "snooze: unsnooze refused: wid=" + std::to_string(window) + " " +
                                                            outcome.error().message);
    };
    // These assignments copy what the switcher holds at this moment. A switcher callback that is
    // replaced later does not reach the minimap, and one that is still unset is copied as unset.
    slots.onToggleFloat = switcher->onToggleFloat;
    slots.onOverride = switcher->onOverride;
    slots.stripMenu = switcher->stripMenu;
    slots.stripOrder = switcher->stripOrder;
    slots.stripCentering = switcher->stripCentering;
    slots.ruleState = switcher->ruleState;
    slots.onEditRules = switcher->onEditRules;
    slots.onCloseWindow = switcher->onCloseWindow;
    slots.onQuitApp = switcher->onQuitApp;
    slots.onMinimizeWindow = switcher->onMinimizeWindow;
    // Only the first id goes on, so {7, 9} calls the switcher's callback with 7. The check for an
    // empty list is required, because front() on an empty vector is undefined.
    slots.onSnoozeWindow = [onSnooze = switcher->onSnoozeWindow](const std::vector<WindowNumber>& ids) {
        if (onSnooze && !ids.empty()) onSnooze(ids.front());
    };
    slots.onSend = switcher->onSend;
    // Asks about all the windows that batchTargets gives for this one, so a single grouped window
    // can refuse the whole send. onSendRefused works on the same targets, which keeps the question
    // and the response to it in line.
    slots.sendRefused = [weak](WindowNumber window) {
        auto self = weak.lock();
        return self && self->windowManager->groupForbidsLeavingDesktop(self->windowManager->batchTargets(window));
    };
    slots.onSendRefused = [weak](WindowNumber window) {
        if (auto self = weak.lock())
            (void)self->windowManager->refuseGroupLeavingDesktop(self->windowManager->batchTargets(window));
    };
    slots.onLaneRefused = switcher->onLaneRefused;
    slots.stripHeight = [weak](WindowNumber window) -> std::optional<StripHeightMenuState> {
        const auto self = weak.lock();
        if (!self) return std::nullopt;
        return self->windowManager->stripHeightMenuState(window);
    };
    // Uses count because it only looks; indexing the map with an unknown key would add an entry.
    slots.canEditLaneHeight = [weak](const SpaceKey& key) {
        const auto self = weak.lock();
        return self && self->windowManager->model.canvases.count(key) != 0;
    };
    // The minimap previews its own drag: the strip still has its height from
    // the start, and the release alone reaches the strip, with no edge to snap
    // to. The fraction goes on raw; the manager snaps and clamps it.
    slots.onLaneHeight = [weak](const SpaceKey& key, const LaneID& lane, double fraction, double start) {
        auto self = weak.lock();
        if (!self) return;
        const auto current = self->windowManager->currentCanvas(key.displayUUID);
        // The display may have moved to another Desktop between the start of the drag and its
        // release. If the drag began on one space and the display now shows another, the keys
        // differ and the height is dropped instead of reaching a strip that is out of view.
        if (!current || current->first->key != key) return;
        self->windowManager->resizeLane(lane, key, std::nullopt, true, fraction, start);
    };
    slots.onLaneFullHeight = [weak](const SpaceKey& key, const LaneID& lane) {
        auto self = weak.lock();
        if (!self) return;
        // The same check on the key as for a dragged height; 1.0 is the full fraction.
        if (const auto current = self->windowManager->currentCanvas(key.displayUUID); current && current->first->key == key)
            self->windowManager->setStripHeight(1.0, lane, key);
    };
    // The lane arrives as text and is wrapped in a LaneID here; the key is split into its display
    // and its space.
    slots.onLaneAction = [weak](const SpaceKey& key, const std::string& lane, const MinimapLaneAction& action) {
        if (auto self = weak.lock())
            self->windowManager->performStripMenuAction(action, LaneID(lane), key.displayUUID, key.spaceID);
    };
    slots.onSendToDisplay = [weak](WindowNumber anchor, const std::string& displayUUID) {
        if (auto self = weak.lock()) self->windowManager->batchMoveToDisplay(anchor, displayUUID);
    };
    slots.onSendToDesktop = [weak](WindowNumber anchor, SpaceId space) {
        if (auto self = weak.lock()) self->windowManager->batchSendToSpace(anchor, space);
    };
    slots.onSendToDisplayDesktop = [weak](WindowNumber anchor, SpaceId space, const std::string& displayUUID,
                                          bool current) {
        if (auto self = weak.lock()) self->windowManager->batchSendToDisplay(anchor, space, displayUUID, current);
    };
    // Every display in display order with its desktop pills; the minimap keeps the other displays'.
    slots.dragTargets = [weak] {
        std::vector<MinimapDragTargets::Group> groups;
        auto self = weak.lock();
        if (!self) return groups;
        const std::vector<DisplayInfo> displays = self->windowManager->sortedDisplays();
        for (std::size_t i = 0; i < displays.size(); ++i) {
            // Display numbers start at 1: with two displays the first in sorted order becomes 1
            // and the second 2. The desktops start empty and are filled by the loop below.
            MinimapDragTargets::Group group{displays[i].uuid, static_cast<std::int64_t>(i + 1),
                                            displays[i].screen.localizedName, {}};
            for (const MinimapDesktop& desktop : self->windowManager->minimapDesktops(displays[i], 0))
                group.desktops.push_back({desktop.spaceID, desktop.number, desktop.windowCount, desktop.isCurrent});
            groups.push_back(std::move(group));
        }
        return groups;
    };
    // A UUID that no longer matches a display gives an empty list, the same answer as when the
    // delegate is gone.
    slots.minimapDesktops = [weak](const std::string& displayUUID) {
        auto self = weak.lock();
        if (!self) return std::vector<MinimapDesktop>{};
        const auto display = displayInfoForUUID(self->windowManager->context().displayModel(), displayUUID);
        return display ? self->windowManager->minimapDesktops(*display, 0) : std::vector<MinimapDesktop>{};
    };
    slots.onStripReorder = switcher->onStripReorder;
    slots.canStripReorder = switcher->canStripReorder;
    // The minimap shows its display's current Desktop and focuses what it drops.
    slots.laneDropAdmission = [weak](const std::string& displayUUID, SpaceId space, WindowNumber window,
                                     const LaneLayout::Destination& destination, std::int64_t index) {
        // Asks for a preview of the drop and uses only whether there is one. A missing delegate
        // counts as refused, so no drop is offered that nothing could carry out.
        auto self = weak.lock();
        return self && self->windowManager->laneDragPreview(displayUUID, space, true, window, destination, index)
                   ? LaneDropAdmission::allowed
                   : LaneDropAdmission::refused;
    };
    slots.onLaneDrop = [weak](const std::string& displayUUID, WindowNumber window,
                              const LaneLayout::Destination& destination) {
        auto self = weak.lock();
        if (!self) return;
        // The space is read from the current canvas at the moment of the drop, since the slot
        // itself brings only the display. Without a canvas the drop is ignored.
        const auto current = self->windowManager->currentCanvas(displayUUID);
        if (!current) return;
        // get_if gives null when the destination is another kind than ToLane. A drop into a lane
        // at slot 2 passes 2; other destinations pass 0.
        const auto* lane = std::get_if<LaneLayout::ToLane>(&destination);
        (void)self->windowManager->dropWindowInLane(displayUUID, current->first->key.spaceID, true, window,
                                                    destination, lane ? lane->slot : 0, true);
    };
    slots.onCreateDesktop = [weak](const std::string& displayUUID) {
        if (auto self = weak.lock()) self->windowManager->createDesktopCommand(displayUUID);
    };
    slots.onRemoveDesktop = [weak](const std::string& displayUUID, SpaceId space) {
        if (auto self = weak.lock()) self->windowManager->removeDesktop(displayUUID, space);
    };
    slots.onCloseAllWindows = switcher->onCloseAllWindows;
    // A panel shown again was not published while it was hidden: its state
    // is built anew next to the content refresh, or it shows what it showed
    // when it faded out.
    slots.onNudge = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->windowManager->scheduleContentRefresh(0.2);
        // Publishing waits for a later turn of the main queue, outside the call that reported the
        // nudge. The delegate may be gone by then, so the inner closure locks the weak pointer
        // again.
        self->context_.host().mainQueue().async([weak] {
            if (auto again = weak.lock()) again->windowManager->publishAllMinimaps();
        });
    };
    slots.onJumpToAppIconWindow = [weak](SpaceId space, WindowNumber window) {
        if (auto self = weak.lock()) self->windowManager->jumpToWindow(space, window, true);
    };
    slots.onJumpToWindow = [weak](SpaceId space, WindowNumber window) {
        if (auto self = weak.lock()) self->windowManager->jumpToWindow(space, window, false);
    };
    slots.askDesktopName = [weak](SpaceId space, const std::optional<std::string>& customName) {
        auto self = weak.lock();
        return self ? self->askDesktopName(space, customName) : std::nullopt;
    };
    // The local object may go at the end of this method, because the table keeps copies of its
    // closures and those hold only a weak pointer.
    const StripMenuDialogs dialogs = stripMenuDialogs();
    slots.askStripText = dialogs.askText;
    slots.pickStripIcon = dialogs.pickIcon;
    slots.onRenameDesktop = switcher->onRenameDesktop;
    slots.onClearDesktopName = switcher->onClearDesktopName;
    slots.onSuggestName = switcher->onSuggestName;
    // The controller reaches the window manager through its copy of the table.
    minimap->callbacks = slots;
    // One preview object serves the minimap, its preview controller and the menu bar, so they
    // share its state.
    minimap->windowPreview = preview;
    minimap->previewController.previewPopover = preview;
    preview->attach(context_);
}

// Offers the same group actions in the minimap and the switcher. The minimap names its display
// when it asks about a vertical split; the switcher has none to name and passes nullopt.
void AppDelegate::wireGroupMenus() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    minimapSlots.canGroupSelectedVerticalSplit = [weak](const std::string& displayUUID, WindowNumber window) {
        auto self = weak.lock();
        return self && self->windowManager->canGroupSelectedVerticalSplit(window, displayUUID);
    };
    minimapSlots.onGroupSelectedVerticalSplit = [weak](const std::string& displayUUID, WindowNumber window) {
        if (auto self = weak.lock()) (void)self->windowManager->groupSelectedVerticalSplit(window, displayUUID);
    };
    switcher->canGroupSelectedVerticalSplit = [weak](WindowNumber window) {
        auto self = weak.lock();
        return self && self->windowManager->canGroupSelectedVerticalSplit(window, std::nullopt);
    };
    switcher->onGroupSelectedVerticalSplit = [weak](WindowNumber window) {
        if (auto self = weak.lock()) (void)self->windowManager->groupSelectedVerticalSplit(window, std::nullopt);
    };

    WindowGroupMenuActions actions;
    actions.state = [weak](WindowNumber window) {
        auto self = weak.lock();
        return self ? self->windowManager->groupMenuState(window) : WindowGroupMenuState{};
    };
    actions.onLock = [weak](WindowNumber window) {
        if (auto self = weak.lock()) self->lockGroupFromMenu(window);
    };
    // Locates the window at the click, since it may have moved or closed while the menu was open.
    // If it is not found, nothing is done; onUngroup follows the same rule.
    actions.onRemove = [weak](WindowNumber window) {
        auto self = weak.lock();
        if (!self) return;
        if (const auto located = self->windowManager->locateWindow(window))
            self->windowManager->removeFromGroup(*located->canvas, located->display, window);
    };
    actions.onUngroup = [weak](WindowNumber window) {
        auto self = weak.lock();
        if (!self) return;
        if (const auto located = self->windowManager->locateWindow(window))
            self->windowManager->ungroup(*located->canvas, located->display, window);
    };
    actions.onSplit = [weak](const WindowGroups::Boundary& boundary) {
        if (auto self = weak.lock()) self->windowManager->splitGroup(boundary);
    };
    switcher->groupPresentation = [weak] {
        auto self = weak.lock();
        return self ? self->windowManager->groupPresentation() : std::map<WindowNumber, WindowGroups::Member>{};
    };
    switcher->groupLocation = [weak](WindowNumber window) -> std::optional<WindowGroups::Location> {
        auto self = weak.lock();
        return self ? self->windowManager->groupLocation(window) : std::nullopt;
    };
    // The copy for the minimap comes before the move into the switcher. The other way round, the
    // minimap would be given an object already moved from.
    minimapSlots.groupMenuActions = actions;
    switcher->groupMenuActions = std::move(actions);
    // Runs from the window manager back to the switcher when groups change. It holds the switcher
    // weakly, so the manager's callback does not keep it alive, and it needs no delegate.
    windowManager->collaborators.onGroupsChanged = [weakSwitcher = std::weak_ptr<SwitcherController>(switcher)] {
        if (auto panel = weakSwitcher.lock()) panel->groupsChanged();
    };
}

// Locks the windows the menu's selection stands for, not just the clicked one, on the canvas and
// display where the clicked window is found. If that window cannot be located, nothing is locked.
void AppDelegate::lockGroupFromMenu(WindowNumber window) {
    const auto located = windowManager->locateWindow(window);
    if (!located) return;
    const std::vector<WindowNumber> targets = windowManager->menuSelectionTargets(window);
    // The set drops duplicates and the order of selection: targets 7, 4, 7 are passed as 4 and 7.
    windowManager->lockAsGroup(located->canvas, located->display,
                               std::set<WindowNumber>(targets.begin(), targets.end()));
}

}  // namespace kestrune
