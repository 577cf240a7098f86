#include "Kestrune/Minimap/MinimapController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// A line of a wheel counts as this many points.
constexpr double wheelLinePoints = 16;

}  // namespace

MonitorEvent MinimapController::readMouseDown(const MonitorEvent& event) {
    // The event's location is global top-left whether or not its window is still there.
    Point location = event.location;
    if (context_) location.y = primaryScreenHeight(context_->host().workspace()) - location.y;
    handleMouseDown(event.type, event.modifierFlags, location);
    return event;
}

void MinimapController::handleMouseDown(std::uint32_t type, std::uint64_t modifiers, Point location) {
    if (type == eventType::leftMouseDown) notePress(modifiers, location);
    for (auto& [display, slot] : slots_)
        if (slot->model->showStripNamingTip()) slot->model->setShowStripNamingTip(false);
}

void MinimapController::notePress(std::uint64_t modifiers, Point location) {
    for (auto& [display, slot] : slots_) {
        slot->model->mouseDownModifiers = modifiers;
        slot->model->dragEndedForPress = false;
        slot->pressMouse = location;
        if (slot->dragAnchor) abandonPanelDrag(*slot);
    }
    // The new press may move a panel again.
    for (auto& [display, slot] : slots_) slot->model->panelMoveAbandoned = false;
}

void MinimapController::abandonPanelDrag(Slot& slot) {
    // A drag of the content (the scrub bar's, the panel move's) ends through its cancel handler.
    if (slot.view) slot.view->host().cancelGestures();
    if (!slot.dragAnchor) return;
    MinimapModel& model = *slot.model;
    model.panelMoveAbandoned = true;
    slot.dragAnchor.reset();
    slot.dragStartMouse.reset();
    slot.dragLastTick = 0;
    model.grabDragging = false;
    if (model.applyCursorNow) model.applyCursorNow();
    if (interactingUUIDs.contains(slot.uuid)) endInteraction(slot.uuid);
}

void MinimapController::scrollWheel(const std::string& displayUUID, const PanelScrollEvent& event) {
    const auto found = slots_.find(displayUUID);
    if (!isEnabled(displayUUID) || found == slots_.end()) return;
    Slot& slot = *found->second;
    // A scroll over the header's pill row scrolls the row, not the desktop.
    if (slot.view && slot.view->host().scroll(event)) {
        slot.view->rootChanged();
        return;
    }
    const MinimapModel& model = *slot.model;
    if (model.collapsed()) return;
    // A scroll over a fading minimap brings it back.
    cancelFade(slot);

    // Ties go to the horizontal delta.
    double delta = std::abs(event.deltaY) > std::abs(event.deltaX) ? event.deltaY : event.deltaX;
    if (!std::isfinite(event.deltaX) || !std::isfinite(event.deltaY) || delta == 0) return;
    double sign = -1;
    if (config_) {
        const auto read = ConfigKeyPath::get(config_->config, "minimap.scroll-invert");
        if (read && read->explicit_ && read->value.boolValue() == true) sign = 1;
    }
    if (!event.precise) delta *= wheelLinePoints;

    const MinimapState& state = model.state();
    const double extent = state.axis == Axis::horizontal ? model.stripSize.width : model.stripSize.height;
    if (!std::isfinite(extent) || extent <= 0 || !std::isfinite(state.contentExtent)) return;
    // One minimap point scrolls the canvas distance that point stands for.
    const double amount = sign * delta * std::max(state.contentExtent, 1.0) / extent;
    if (callbacks.onScrollBy) callbacks.onScrollBy(displayUUID, amount);
}

}  // namespace kestrune
