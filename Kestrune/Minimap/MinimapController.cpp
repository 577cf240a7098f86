#include "Kestrune/Minimap/MinimapController.hpp"

#include "Kestrune/MinimapView/MinimapTitleMeasure.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <algorithm>
#include <iterator>

namespace kestrune {
namespace {

std::string enabledKey(const std::string& displayUUID) { return "displays." + displayUUID + ".minimap-enabled"; }

/// Same lane ids in order, and the same row heights (and, asked for, height fractions and item ids).
bool sameLaneRows(const MinimapState& old, const MinimapState& now, bool fractions, bool items) {
    if (old.lanes.size() != now.lanes.size()) return false;
    for (std::size_t i = 0; i < old.lanes.size(); ++i) {
        const MinimapLane& a = old.lanes[i];
        const MinimapLane& b = now.lanes[i];
        if (a.id != b.id || a.rowHeight != b.rowHeight) return false;
        if (fractions && a.heightFraction != b.heightFraction) return false;
        if (items && !std::equal(a.items.begin(), a.items.end(), b.items.begin(), b.items.end(),
                                 [](const MinimapItem& x, const MinimapItem& y) { return x.id == y.id; }))
            return false;
    }
    return true;
}

}  // namespace

MinimapController::Slot::Slot(std::shared_ptr<ScrollPanel> panel, std::shared_ptr<MinimapModel> model, std::string uuid)
    : panel(std::move(panel)), model(std::move(model)), uuid(std::move(uuid)) {}

MinimapController::Slot::~Slot() = default;

MinimapController::MinimapController() : self_(std::make_shared<MinimapController*>(this)) {
    std::weak_ptr<MinimapController*> weak = self_;
    previewController.onHoverEnd = [weak](const std::string& displayUUID) {
        const auto self = weak.lock();
        if (!self) return;
        if (auto found = (*self)->slots_.find(displayUUID); found != (*self)->slots_.end())
            (*self)->scheduleFadeOut(*found->second);
    };
}

MinimapController::MinimapController(ProcessContext& context) : MinimapController() {
    context_ = &context;
    config_ = context.sharedConfigStore();
    logger_ = &context.logger();
    std::weak_ptr<MinimapController*> weak = self_;
    const std::uint64_t mask = (1ULL << eventType::leftMouseDown) | (1ULL << eventType::rightMouseDown);
    // Never removed: it lives as long as the controller, which lives as long as the application.
    mouseDownMonitor = context.host().graphics().addLocalMonitor(mask, [weak](const MonitorEvent& event) {
        if (const auto self = weak.lock()) return std::optional<MonitorEvent>((*self)->readMouseDown(event));
        return std::optional<MonitorEvent>(event);
    });
    // Open panels rebuild with the appearance they are shown in.
    const auto changed = [weak] {
        if (const auto self = weak.lock()) (*self)->appearanceChanged();
    };
    Workspace& workspace = context.host().workspace();
    appearanceChanges_.push_back(workspace.observe(accessibilityDisplayOptionsDidChangeNotification,
                                                   [changed](const WorkspaceNotification&) { changed(); }));
    appearanceChanges_.push_back(
        workspace.observe(systemColorsDidChangeNotification, [changed](const WorkspaceNotification&) { changed(); }));
    appearanceChanges_.push_back(workspace.observeDistributed(
        interfaceThemeChangedNotification, [changed](const DistributedNotification&) { changed(); }));
}

MinimapController::~MinimapController() = default;

bool MinimapController::isEnabled(const std::string& displayUUID) const {
    if (!config_) return true;
    auto read = ConfigKeyPath::get(config_->config, enabledKey(displayUUID));
    return !(read && read->explicit_ && read->value.boolValue() == false);
}

bool MinimapController::alwaysShowOn() const {
    if (!config_) return false;
    const auto read = ConfigKeyPath::get(config_->config, "minimap.always-show");
    return read && read->explicit_ && read->value.boolValue() == true;
}

MinimapController::Slot& MinimapController::slot(const std::string& displayUUID) {
    if (auto found = slots_.find(displayUUID); found != slots_.end()) return *found->second;
    std::shared_ptr<Slot> made = makeSlot(displayUUID);
    Slot& slot = *made;
    MinimapModel& model = *slot.model;
    std::optional<DisplayInfo> display;
    if (context_) {
        for (DisplayInfo& info : DisplayInfo::all(context_->displayModel()))
            if (info.uuid == displayUUID) display = std::move(info);
        const Settings settings(context_->sharedConfigStore(), context_->host().defaults().userDefaults().standard());
        model.setCollapsed(settings.minimapCollapsed(displayUUID));
    }
    const bool always = alwaysShowOn();
    model.setAlwaysShow(always);
    MinimapState empty;
    if (display) empty.axis = display->mainAxis;
    model.setState(std::move(empty));
    slot.shownSignature = model.state().signature();
    wireModel(model, displayUUID);
    wireVisibility(model, displayUUID);
    if (const auto screen = screenFrame(displayUUID)) slot.displayFrame = *screen;

    std::weak_ptr<MinimapController*> weak = self_;
    if (slot.panel) {
        slot.panel->onScrollWheel = [weak, displayUUID](const PanelScrollEvent& event) {
            if (const auto self = weak.lock()) (*self)->scrollWheel(displayUUID, event);
        };
        slot.onMoved = [weak, displayUUID](Point anchor) {
            const auto self = weak.lock();
            if (!self || !(*self)->context_) return;
            ProcessContext& context = *(*self)->context_;
            Settings(context.sharedConfigStore(), context.host().defaults().userDefaults().standard())
                .setMinimapAnchor(anchor, displayUUID);
        };
    }
    slots_.emplace(displayUUID, made);
    layoutPanel(slot, displayUUID);
    if (slot.panel) slot.panel->setAlphaValue(0);

    if (pendingWake_.erase(displayUUID)) {
        slot.sessionClosed = false;
        fadeIn(slot);
    } else if (isEnabled(displayUUID) && always) {
        fadeIn(slot);
    }
    return slot;
}

void MinimapController::wireModel(MinimapModel& model, const std::string& displayUUID) {
    std::weak_ptr<MinimapController*> weak = self_;
    // Each reaches the delegate's table as it is when called, with this display.
    const auto table = [weak]() -> const MinimapSlots* {
        const auto self = weak.lock();
        return self ? &(*self)->callbacks : nullptr;
    };
    model.onSelectDesktop = [table, displayUUID](std::int64_t index) {
        if (const auto* slots = table(); slots && slots->onSelectDesktop) slots->onSelectDesktop(displayUUID, index);
    };
    model.onSelectFullscreen = [table, displayUUID](SpaceId space) {
        if (const auto* slots = table(); slots && slots->onSelectFullscreen)
            slots->onSelectFullscreen(displayUUID, space);
    };
    model.onCreateDesktop = [table, displayUUID] {
        if (const auto* slots = table(); slots && slots->onCreateDesktop) slots->onCreateDesktop(displayUUID);
    };
    model.onRenameDesktop = [table](SpaceId space, const std::string& name) {
        if (const auto* slots = table(); slots && slots->onRenameDesktop) slots->onRenameDesktop(space, name);
    };
    model.onClearDesktopName = [table](SpaceId space) {
        if (const auto* slots = table(); slots && slots->onClearDesktopName) slots->onClearDesktopName(space);
    };
    model.onSuggestName = [table](SpaceId space) {
        if (const auto* slots = table(); slots && slots->onSuggestName) slots->onSuggestName(space);
    };
    model.onCloseAllWindows = [table, displayUUID](SpaceId space) {
        if (const auto* slots = table(); slots && slots->onCloseAllWindows) slots->onCloseAllWindows(displayUUID, space);
    };
    model.onRemoveDesktop = [table, displayUUID](SpaceId space) {
        if (const auto* slots = table(); slots && slots->onRemoveDesktop) slots->onRemoveDesktop(displayUUID, space);
    };
    model.onSendToDesktop = [table](WindowNumber window, SpaceId space) {
        if (const auto* slots = table(); slots && slots->onSendToDesktop) slots->onSendToDesktop(window, space);
    };
    // A window's own actions name the window acted on; a selection holding it acts as a whole.
    const auto forward = [table](std::function<void(WindowNumber)> MinimapSlots::*slot) {
        return [table, slot](WindowNumber window) {
            if (const auto* slots = table(); slots && slots->*slot) (slots->*slot)(window);
        };
    };
    model.onToggleFloat = forward(&MinimapSlots::onToggleFloat);
    model.onMinimizeWindow = forward(&MinimapSlots::onMinimizeWindow);
    model.onCloseWindow = forward(&MinimapSlots::onCloseWindow);
    model.onQuitApp = forward(&MinimapSlots::onQuitApp);
    model.onSendRefused = forward(&MinimapSlots::onSendRefused);
    model.onSend = [table](WindowNumber window, std::int64_t offset) {
        if (const auto* slots = table(); slots && slots->onSend) slots->onSend(window, offset);
    };
    model.onSendToDisplay = [table](WindowNumber window, const std::string& uuid) {
        if (const auto* slots = table(); slots && slots->onSendToDisplay) slots->onSendToDisplay(window, uuid);
    };
    model.onSendToDisplayDesktop = [table](WindowNumber window, SpaceId space, const std::string& uuid, bool current) {
        if (const auto* slots = table(); slots && slots->onSendToDisplayDesktop)
            slots->onSendToDisplayDesktop(window, space, uuid, current);
    };
    model.sendRefused = [table](WindowNumber window) {
        const auto* slots = table();
        return slots && slots->sendRefused && slots->sendRefused(window);
    };
    model.canGroupSelectedVerticalSplit = [table, displayUUID](WindowNumber window) {
        const auto* slots = table();
        return slots && slots->canGroupSelectedVerticalSplit && slots->canGroupSelectedVerticalSplit(displayUUID, window);
    };
    model.onGroupSelectedVerticalSplit = [table, displayUUID](WindowNumber window) {
        if (const auto* slots = table(); slots && slots->onGroupSelectedVerticalSplit)
            slots->onGroupSelectedVerticalSplit(displayUUID, window);
    };
    model.onShowPreview = [weak, displayUUID](std::int64_t index, Rect frame) {
        const auto self = weak.lock();
        if (!self) return;
        MinimapController& controller = **self;
        const auto found = controller.slots_.find(displayUUID);
        if (found == controller.slots_.end()) return;
        MinimapPreviewController& card = controller.previewController;
        card.owner = displayUUID;
        card.anchor = frame;
        auto pills = std::shared_ptr<const MinimapDesktopPills>(found->second->model, &found->second->model->desktopPills);
        card.scheduleShow({index, frame, displayUUID, std::move(pills)});
    };
    model.onHidePreview = [weak, displayUUID] {
        if (const auto self = weak.lock()) (*self)->previewController.hide(displayUUID);
    };
    model.onScrub = [table, displayUUID](double offset) {
        if (const auto* slots = table(); slots && slots->onScrub) slots->onScrub(displayUUID, offset);
    };
    model.onSelect = [table, displayUUID](std::int64_t index) {
        if (const auto* slots = table(); slots && slots->onSelect) slots->onSelect(displayUUID, index);
    };
    model.onSelectBox = [table, displayUUID](WindowNumber window, SelectionIntent intent) {
        if (const auto* slots = table(); slots && slots->onSelectBox) slots->onSelectBox(displayUUID, window, intent);
    };
    model.onSelectAll = [table, displayUUID] {
        if (const auto* slots = table(); slots && slots->onSelectAll) slots->onSelectAll(displayUUID);
    };
    model.onClearSelection = [table, displayUUID] {
        if (const auto* slots = table(); slots && slots->onClearSelection) slots->onClearSelection(displayUUID);
    };
    model.onArrangeSelected = [table, displayUUID] {
        if (const auto* slots = table(); slots && slots->onArrangeSelected) slots->onArrangeSelected(displayUUID);
    };
    // What a dragged tile is dropped on.
    model.onReorder = [table, displayUUID](std::int64_t from, std::int64_t to) {
        if (const auto* slots = table(); slots && slots->onReorder) slots->onReorder(displayUUID, from, to);
    };
    model.onTileToFloat = [table, displayUUID](WindowNumber window) {
        if (const auto* slots = table(); slots && slots->onTileToFloat) slots->onTileToFloat(displayUUID, window);
    };
    model.onTileToMinimize = [table, displayUUID](WindowNumber window) {
        if (const auto* slots = table(); slots && slots->onTileToMinimize) slots->onTileToMinimize(displayUUID, window);
    };
    // The header's chips.
    model.onSelectFloat = [table, displayUUID](WindowNumber window) {
        if (const auto* slots = table(); slots && slots->onSelectFloat) slots->onSelectFloat(displayUUID, window);
    };
    model.onSelectMinimized = [table, displayUUID](WindowNumber window) {
        if (const auto* slots = table(); slots && slots->onSelectMinimized) slots->onSelectMinimized(displayUUID, window);
    };
    model.onUnsnooze = [table, displayUUID](WindowNumber window) {
        if (const auto* slots = table(); slots && slots->onUnsnooze) slots->onUnsnooze(displayUUID, window);
    };
    model.onUnhideApp = [table, displayUUID](Pid pid) {
        if (const auto* slots = table(); slots && slots->onUnhideApp) slots->onUnhideApp(displayUUID, pid);
    };
    // The strips' handles and reorders, and the scratchpad's pill.
    model.onLaneHeight = [table](const SpaceKey& key, const LaneID& lane, double start, double fraction) {
        if (const auto* slots = table(); slots && slots->onLaneHeight)
            slots->onLaneHeight(lane, key.displayUUID, start, fraction);
    };
    model.onLaneFullHeight = [table](const SpaceKey& key, const LaneID& lane) {
        if (const auto* slots = table(); slots && slots->onLaneFullHeight) slots->onLaneFullHeight(lane, key.displayUUID);
    };
    model.onStripReorder = [table](const StripReorderRequest& request, bool commit) {
        const auto* slots = table();
        return slots && slots->onStripReorder && slots->onStripReorder(request, commit);
    };
    model.canStripReorder = [table](const StripReorderRequest& request, bool commit) {
        const auto* slots = table();
        return slots && slots->canStripReorder && slots->canStripReorder(request, commit);
    };
    model.onFloatToTile = [table, displayUUID](WindowNumber window, std::int64_t index) {
        if (const auto* slots = table(); slots && slots->onFloatToTile) slots->onFloatToTile(displayUUID, window, index);
    };
    model.onMinimizedToTile = [table, displayUUID](WindowNumber window, std::int64_t index) {
        if (const auto* slots = table(); slots && slots->onMinimizedToTile)
            slots->onMinimizedToTile(displayUUID, window, index);
    };
    model.onToggleScratchpad = [table, displayUUID] {
        if (const auto* slots = table(); slots && slots->onToggleScratchpad) slots->onToggleScratchpad(displayUUID);
    };
    model.scratchpadMembers = [table] {
        const auto* slots = table();
        return slots && slots->scratchpadMembers ? slots->scratchpadMembers() : std::vector<WindowMenuItem>{};
    };
    model.onReturnFromScratchpad = [table](WindowNumber window) {
        if (const auto* slots = table(); slots && slots->onReturnFromScratchpad) slots->onReturnFromScratchpad(window);
    };
    model.onReturnAllFromScratchpad = [table] {
        if (const auto* slots = table(); slots && slots->onReturnAllFromScratchpad) slots->onReturnAllFromScratchpad();
    };
    model.onSendToScratchpad = [table](WindowNumber window) {
        if (const auto* slots = table(); slots && slots->onSendToScratchpad) slots->onSendToScratchpad({window});
    };
    model.scratchpadSendRefused = [table](WindowNumber window) {
        const auto* slots = table();
        return slots && slots->scratchpadSendRefused && slots->scratchpadSendRefused(window);
    };
    model.scratchpadSendAtCapacity = [table] {
        const auto* slots = table();
        return slots && slots->scratchpadSendAtCapacity && slots->scratchpadSendAtCapacity();
    };
    model.onReorderBlock = [table, displayUUID](std::int64_t gap) {
        if (const auto* slots = table(); slots && slots->onReorderBlock) slots->onReorderBlock(displayUUID, gap);
    };
    model.groupMenuActions = [table]() -> std::optional<WindowGroupMenuActions> {
        if (const auto* slots = table(); slots && slots->groupMenuActions.state) return slots->groupMenuActions;
        return std::nullopt;
    };
    model.onResize = [table, displayUUID](WindowNumber window, double width, bool leading) {
        if (const auto* slots = table(); slots && slots->onResize) slots->onResize(displayUUID, window, width, leading);
    };
}

void MinimapController::update(const MinimapState& state, const std::string& displayUUID,
                               const StripSelection& selection, std::int64_t bandCapacity,
                               std::int64_t arrangeCount) {
    ++publications;
    if (state.spaceKey) shownDesktops[displayUUID] = *state.spaceKey;
    Slot& slot = this->slot(displayUUID);
    MinimapModel& model = *slot.model;
    const Rect screen = screenFrame(displayUUID).value_or(slot.displayFrame);
    slot.displayFrame = screen;

    std::set<WindowNumber> selected(selection.ids().begin(), selection.ids().end());
    if (model.selectedIDs() != selected) model.setSelectedIDs(std::move(selected));
    model.arrangeCount = arrangeCount;
    if (model.scratchpad() != scratchpadState_) model.setScratchpad(scratchpadState_);
    model.arrangeCapacity = bandCapacity;

    const MinimapState& old = model.state();
    const bool otherDesktop = old.spaceKey != state.spaceKey;
    const bool axisChanged = old.axis != state.axis;
    const bool heightChanged = old.stripContentHeight() != state.stripContentHeight();
    const bool frameChanged = !slot.lastDisplayFrame || !(*slot.lastDisplayFrame == screen);

    if (otherDesktop) {
        model.setStripDrag(std::nullopt);
        model.endLaneHeightDrag();
    }
    if (model.laneHeightDrag() && !sameLaneRows(old, state, true, false)) model.endLaneHeightDrag();
    if (axisChanged || heightChanged || frameChanged) {
        model.setDraggingIndex(std::nullopt);
        model.setStripDrag(std::nullopt);
        model.endLaneHeightDrag();
    }

    const std::int64_t signature = state.signature();
    // The shown state's signature is kept; hashing the shown state again would double the gate's cost.
    const std::int64_t shownSignature = slot.shownSignature ? *slot.shownSignature : old.signature();
    const bool changed = signature != shownSignature;
    if (changed) {
        if (model.stripDrag() &&
            !(sameLaneRows(old, state, false, true) && old.contentExtent == state.contentExtent &&
              old.viewportWidth == state.viewportWidth))
            model.setStripDrag(std::nullopt);
        model.setState(state);
        slot.shownSignature = signature;
        offerStripNamingTip(slot);

        Hasher desktops;
        state.hashDesktops(desktops);
        const std::int64_t hash = desktops.finish();
        if (model.desktopPills.signature != hash) {
            model.desktopPills.setDesktops(state.desktops);
            model.desktopPills.signature = hash;
            if (previewController.panelVisible() && previewController.anchor) previewController.show();
        }
    }

    // Placement.
    if (axisChanged) {
        layoutPanel(slot, displayUUID);
    } else if (!slot.userMoved) {
        if (frameChanged || heightChanged) layoutPanel(slot, displayUUID);
    } else if (frameChanged) {
        refitMovedPanel(slot, screen);
    } else if (heightChanged) {
        setCollapsed(model.collapsed(), slot);
    }
    if (!slot.panel) slot.lastDisplayFrame = screen;

    if (changed && slot.shown) {
        if (slot.panel) slot.panel->orderFrontRegardless();
        notifyShownDisplays();
    }
}

void MinimapController::setScratchpadState(std::optional<MinimapScratchpad> state) {
    scratchpadState_ = std::move(state);
    for (auto& [display, slot] : slots_)
        if (slot->model->scratchpad() != scratchpadState_) slot->model->setScratchpad(scratchpadState_);
}

bool MinimapController::isShown(const std::string& displayUUID) const {
    auto slot = slots_.find(displayUUID);
    return slot != slots_.end() && slot->second->shown;
}

std::map<std::string, std::shared_ptr<MinimapController::Slot>> MinimapController::shownSlots() const {
    std::map<std::string, std::shared_ptr<Slot>> shown;
    for (const auto& [display, slot] : slots_)
        if (slot->shown) shown.emplace(display, slot);
    return shown;
}

bool MinimapController::anyShown() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const auto& entry) { return entry.second->shown; });
}

bool MinimapController::isDormant(const std::string& displayUUID) const {
    auto slot = slots_.find(displayUUID);
    if (slot == slots_.end() || slot->second->shown) return false;
    return !alwaysShowOn();
}

void MinimapController::pruneSlots(const std::set<std::string>& keeping) {
    std::vector<std::string> gone;
    for (const auto& [display, slot] : slots_)
        if (!keeping.contains(display)) gone.push_back(display);
    for (const std::string& display : gone) {
        const auto found = slots_.find(display);
        if (found == slots_.end()) continue;
        // Held: hiding the card may reach back into the controller.
        const std::shared_ptr<Slot> slot = found->second;
        previewController.hide(display);
        if (windowPreview && slot->panel && windowPreview->sourceWindow == slot->panel->windowNumber())
            windowPreview->hide();
        abandonPanelDrag(*slot);
        if (slot->panel) slot->panel->orderOut();
        slots_.erase(display);
        if (interactingUUIDs.contains(display)) endInteraction(display);
    }
    if (!gone.empty()) notifyShownDisplays();
}

}  // namespace kestrune
