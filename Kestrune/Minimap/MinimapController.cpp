#include "Kestrune/Minimap/MinimapController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <algorithm>
#include <iterator>

namespace kestrune {
namespace {

std::string enabledKey(const std::string& displayUUID) { return "displays." + displayUUID + ".minimap-enabled"; }

}  // namespace

MinimapController::Slot::Slot(std::shared_ptr<ScrollPanel> panel, std::shared_ptr<MinimapModel> model, std::string uuid)
    : panel(std::move(panel)), model(std::move(model)), uuid(std::move(uuid)) {}

MinimapController::Slot::~Slot() = default;

MinimapController::MinimapController(ProcessContext& context)
    : context_(&context), config_(context.sharedConfigStore()), logger_(&context.logger()) {}

MinimapController::~MinimapController() = default;

bool MinimapController::isEnabled(const std::string& displayUUID) const {
    if (!config_) return true;
    auto read = ConfigKeyPath::get(config_->config, enabledKey(displayUUID));
    return !(read && read->explicit_ && read->value.boolValue() == false);
}

void MinimapController::showPanel(Slot& slot) {
    if (!slot.panel) return;
    if (slot.shown) {
        slot.panel->setAlphaValue(1);
        slot.panel->orderFrontRegardless();
    } else {
        slot.panel->orderOut();
    }
}

void MinimapController::setShown(Slot& slot, bool shown) {
    if (slot.shown == shown) return;
    slot.shown = shown;
    showPanel(slot);
}

void MinimapController::update(const MinimapState& state, const std::string& displayUUID,
                               const StripSelection& selection, std::int64_t bandCapacity) {
    auto found = slots_.find(displayUUID);
    const bool made = found == slots_.end();
    if (made) found = slots_.emplace(displayUUID, makeSlot(displayUUID)).first;
    Slot& slot = *found->second;
    MinimapModel& model = *slot.model;
    const Axis oldAxis = model.state.axis;
    const double oldHeight = model.state.stripContentHeight();
    model.state = state;
    model.selectedIDs = std::set<WindowNumber>(selection.ids().begin(), selection.ids().end());
    model.arrangeCapacity = bandCapacity;
    if (state.spaceKey) shownDesktops[displayUUID] = *state.spaceKey;
    ++publications;
    if (made && pendingWake_.erase(displayUUID)) slot.sessionClosed = false;
    if (slot.panel) {
        const auto screen = screenFrame(displayUUID);
        if (screen) slot.displayFrame = *screen;
        if (made || oldAxis != state.axis || oldHeight != state.stripContentHeight() || slot.lastDisplayFrame != screen)
            layoutPanel(slot, displayUUID);
        // Until states are told apart by their signature, every state is drawn again.
        slot.view->rootChanged();
    }
    setShown(slot, !slot.sessionClosed && isEnabled(displayUUID));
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

bool MinimapController::alwaysShow(const std::string& displayUUID) const {
    auto slot = slots_.find(displayUUID);
    if (slot == slots_.end() || slot->second->shown) return false;
    if (!config_) return true;
    auto read = ConfigKeyPath::get(config_->config, "minimap.always-show");
    return !(read && read->value.boolValue() == true);
}

void MinimapController::wakeIfEnabled(const std::string& displayUUID) {
    if (!isEnabled(displayUUID)) return;
    ++wakes[displayUUID];
    auto slot = slots_.find(displayUUID);
    if (slot == slots_.end()) {
        pendingWake_.insert(displayUUID);
        return;
    }
    slot->second->sessionClosed = false;
    fadeIn(displayUUID);
}

void MinimapController::fadeIn(const std::string& displayUUID) {
    auto slot = slots_.find(displayUUID);
    if (slot == slots_.end() || !isEnabled(displayUUID)) return;
    slot->second->sessionClosed = false;
    setShown(*slot->second, true);
    log(LogLevel::info, "minimap: fade in " + displayUUID);
}

void MinimapController::applyAlwaysShow() {
    bool keepShown = false;
    if (config_) {
        const auto read = ConfigKeyPath::get(config_->config, "minimap.always-show");
        keepShown = read && read->explicit_ && read->value.boolValue() == true;
    }
    for (auto& [display, slot] : slots_) {
        if (!isEnabled(display)) continue;
        if (slot->sessionClosed && !keepShown) continue;
        fadeIn(display);
    }
}

void MinimapController::closeForSession(const std::string& displayUUID) {
    auto slot = slots_.find(displayUUID);
    if (slot == slots_.end()) return;
    slot->second->sessionClosed = true;
    setShown(*slot->second, false);
    log(LogLevel::info, "minimap: session close " + displayUUID);
}

void MinimapController::pruneSlots(const std::set<std::string>& keeping) {
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (keeping.contains(it->first)) {
            ++it;
            continue;
        }
        // Its panel goes with it.
        if (it->second->panel) it->second->panel->orderOut();
        it = slots_.erase(it);
    }
}

void MinimapController::setMinimapEnabled(bool enabled, const std::string& displayUUID) {
    if (config_) config_->set(enabledKey(displayUUID), JSONValue(enabled));
    log(LogLevel::info, "minimap: display " + displayUUID + " enabled=" + (enabled ? "true" : "false"));
    if (enabled) return;
    if (auto slot = slots_.find(displayUUID); slot != slots_.end()) setShown(*slot->second, false);
}

void MinimapController::applyEnabledDisplays() {
    for (auto& [display, slot] : slots_)
        if (!isEnabled(display)) setShown(*slot, false);
}

}  // namespace kestrune
