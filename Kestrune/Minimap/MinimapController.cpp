/*
 * Keeps one slot per display and carries each published state into that slot's model, replacing
 * the state and laying out the panel only when something differs. `update` is the main way in: it
 * finds or makes the slot, ends drags the new state invalidates, compares signatures and then
 * places the panel. Callbacks handed to monitors, observers and panels hold `self_` weakly and
 * find their slot by display UUID, so one that fires late does no work. Without a process context
 * the same paths run on models alone, with default settings.
 */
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
    // Equal counts make the shared index below valid for both lists.
    if (old.lanes.size() != now.lanes.size()) return false;
    for (std::size_t i = 0; i < old.lanes.size(); ++i) {
        const MinimapLane& a = old.lanes[i];
        const MinimapLane& b = now.lanes[i];
        if (a.id != b.id || a.rowHeight != b.rowHeight) return false;
        if (fractions && a.heightFraction != b.heightFraction) return false;
        // The four-iterator form compares lengths too, so items 1, 2 against 1, 2, 3 differ
        // without reading past the shorter list. Order counts: 1, 2 against 2, 1 also differs.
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

// `self_` is declared last in the class and so destroyed first: the weak pointers made from it
// expire before the slots and other members go. A member added after it would lose that order.
MinimapController::MinimapController() : self_(std::make_shared<MinimapController*>(this)) {
    std::weak_ptr<MinimapController*> weak = self_;
    // Captures the UUID lookup rather than a slot, since the display may have been pruned while
    // its card was open.
    previewController.onHoverEnd = [weak](const std::string& displayUUID) {
        const auto self = weak.lock();
        if (!self) return;
        if (auto found = (*self)->slots_.find(displayUUID); found != (*self)->slots_.end())
            (*self)->scheduleFadeOut(*found->second);
    };
}

// Delegating first means `self_` and the hover-end callback exist before anything here can call
// back.
MinimapController::MinimapController(ProcessContext& context) : MinimapController() {
    context_ = &context;
    previewController.attach(context);
    config_ = context.sharedConfigStore();
    logger_ = &context.logger();
    std::weak_ptr<MinimapController*> weak = self_;
    // Each event type is the position of its bit in the mask; `1ULL` keeps the shift 64 bits wide.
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

// Defined here because `titleMeasure_` is a unique_ptr to a type the header only forward-declares;
// destroying it needs the full definition included above.
MinimapController::~MinimapController() = default;

bool MinimapController::isEnabled(const std::string& displayUUID) const {
    if (!config_) return true;
    auto read = ConfigKeyPath::get(config_->config, enabledKey(displayUUID));
    // A missing key, or a value not explicitly set, leaves the display enabled; `alwaysShowOn`
    // takes the opposite default and treats both as off.
    return !(read && read->explicit_ && read->value.boolValue() == false);
}

bool MinimapController::alwaysShowOn() const {
    if (!config_) return false;
    const auto read = ConfigKeyPath::get(config_->config, "minimap.always-show");
    return read && read->explicit_ && read->value.boolValue() == true;
}

// Makes the slot on first use. It enters `slots_` only once its model has a first state and its
// callbacks, so a lookup by UUID can't meet it half wired. The reference stays good while the map
// holds the slot.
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
        // Restored before `layoutPanel` runs below, so the first layout already sees the collapse
        // setting.
        model.setCollapsed(settings.minimapCollapsed(displayUUID));
    }
    const bool always = alwaysShowOn();
    model.setAlwaysShow(always);
    MinimapState empty;
    // Giving the empty state the display's axis lets the first layout take the right orientation,
    // and a first `update` with the same axis sees no axis change.
    if (display) empty.axis = display->mainAxis;
    model.setState(std::move(empty));
    // The first `update` compares against this signature of the empty state.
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

    // `erase` returns how many it removed, so this tests and consumes the wake in one step.
    // Requests repeated before the slot existed open the panel once.
    if (pendingWake_.erase(displayUUID)) {
        slot.sessionClosed = false;
        fadeIn(slot);
    } else if (isEnabled(displayUUID) && always) {
        fadeIn(slot);
    }
    return slot;
}


void MinimapController::update(const MinimapState& state, const std::string& displayUUID,
                               const StripSelection& selection, std::int64_t bandCapacity,
                               std::int64_t arrangeCount) {
    ++publications;
    if (state.spaceKey) shownDesktops[displayUUID] = *state.spaceKey;
    Slot& slot = this->slot(displayUUID);
    MinimapModel& model = *slot.model;
    // With no screen to ask, the last known frame stands in, so the comparison below sees no move.
    const Rect screen = screenFrame(displayUUID).value_or(slot.displayFrame);
    slot.displayFrame = screen;

    // As a set, order and repeats don't matter: ids 3, 1, 1 equal 1, 3 and leave the model's
    // selection alone.
    std::set<WindowNumber> selected(selection.ids().begin(), selection.ids().end());
    if (model.selectedIDs() != selected) model.setSelectedIDs(std::move(selected));
    model.arrangeCount = arrangeCount;
    if (model.scratchpad() != scratchpadState_) model.setScratchpad(scratchpadState_);
    model.arrangeCapacity = bandCapacity;

    // May refer to the model's own state rather than a copy, so every comparison with it must come
    // before `setState`.
    const MinimapState& old = model.state();
    const bool otherDesktop = old.spaceKey != state.spaceKey;
    const bool axisChanged = old.axis != state.axis;
    const bool heightChanged = old.stripContentHeight() != state.stripContentHeight();
    // Besides the strip area, the header's chip row gives the panel its height.
    const bool panelHeightChanged = heightChanged || old.panelContentHeight() != state.panelContentHeight();
    // An unset last frame counts as changed, so a slot never laid out gets placed.
    const bool frameChanged = !slot.lastDisplayFrame || !(*slot.lastDisplayFrame == screen);

    if (otherDesktop) {
        model.setStripDrag(std::nullopt);
        model.endLaneHeightDrag();
    }
    // Items may come and go during a lane-height drag; a change in lane ids, row heights or height
    // fractions ends it.
    if (model.laneHeightDrag() && !sameLaneRows(old, state, true, false)) model.endLaneHeightDrag();
    // These change the geometry drags are measured in. A change in the chip row alone resizes the
    // panel but spares the drags.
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
        // A strip drag outlives a new picture that keeps its lanes, row heights, item ids, extent
        // and viewport width. Items 4, 7 returning as 7, 4 end it; a changed height fraction alone
        // does not.
        if (model.stripDrag() &&
            !(sameLaneRows(old, state, false, true) && old.contentExtent == state.contentExtent &&
              old.viewportWidth == state.viewportWidth))
            model.setStripDrag(std::nullopt);
        model.setState(state);
        // Must be written together with `setState`, or the next `update` compares against a
        // picture no longer shown.
        slot.shownSignature = signature;
        offerStripNamingTip(slot);

        // A second gate inside the first: a change that touches only tiles alters the signature
        // but not this hash, and the pills stay as they are.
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
        // A new axis lays the panel out afresh even if the user had moved it.
        layoutPanel(slot, displayUUID);
    } else if (!slot.userMoved) {
        if (frameChanged || panelHeightChanged) layoutPanel(slot, displayUUID);
    } else if (frameChanged) {
        refitMovedPanel(slot, screen);
    } else if (panelHeightChanged) {
        // Passes the value the model already has: the call is made to refit the height, not to
        // toggle.
        setCollapsed(model.collapsed(), slot);
    }
    // For a slot without a panel the frame is noted here; left unset, it would count as changed on
    // every `update` and end the drags each time.
    if (!slot.panel) slot.lastDisplayFrame = screen;

    if (changed && slot.shown) {
        if (slot.panel) slot.panel->orderFrontRegardless();
        notifyShownDisplays();
    }
}

void MinimapController::setScratchpadState(std::optional<MinimapScratchpad> state) {
    // Kept as well as handed out, because slots made later take it from here in `update`.
    scratchpadState_ = std::move(state);
    for (auto& [display, slot] : slots_)
        if (slot->model->scratchpad() != scratchpadState_) slot->model->setScratchpad(scratchpadState_);
}

bool MinimapController::isShown(const std::string& displayUUID) const {
    auto slot = slots_.find(displayUUID);
    return slot != slots_.end() && slot->second->shown;
}

// The copies share ownership, so a caller can go on using a slot that is pruned meanwhile.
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
    // Names are gathered first, since erasing inside the loop over `slots_` would invalidate its
    // iterator.
    std::vector<std::string> gone;
    for (const auto& [display, slot] : slots_)
        if (!keeping.contains(display)) gone.push_back(display);
    for (const std::string& display : gone) {
        // Looked up again because hiding an earlier display's card may have changed the map.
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
        // Runs after the erase, so ending the interaction no longer finds a slot for this display.
        if (interactingUUIDs.contains(display)) endInteraction(display);
    }
    // Told once after all removals, so listeners see the final set rather than each step.
    if (!gone.empty()) notifyShownDisplays();
}

}  // namespace kestrune
