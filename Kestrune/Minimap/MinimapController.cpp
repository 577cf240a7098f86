#include "Kestrune/Minimap/MinimapController.hpp"

#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <algorithm>
#include <iterator>

namespace kestrune {
namespace {

std::string enabledKey(const std::string& displayUUID) { return "displays." + displayUUID + ".minimap-enabled"; }

}  // namespace

bool MinimapController::isEnabled(const std::string& displayUUID) const {
    if (!config_) return true;
    auto read = ConfigKeyPath::get(config_->config, enabledKey(displayUUID));
    return !(read && read->explicit_ && read->value.boolValue() == false);
}

void MinimapController::update(const MinimapState& state, const std::string& displayUUID,
                               const StripSelection& selection, std::int64_t bandCapacity) {
    auto [slot, made] = slots_.try_emplace(displayUUID);
    slot->second.state = state;
    slot->second.selection = selection;
    slot->second.bandCapacity = bandCapacity;
    if (state.spaceKey) shownDesktops[displayUUID] = *state.spaceKey;
    ++publications;
    if (made && pendingWake_.erase(displayUUID)) slot->second.sessionClosed = false;
    slot->second.shown = !slot->second.sessionClosed && isEnabled(displayUUID);
}

bool MinimapController::isShown(const std::string& displayUUID) const {
    auto slot = slots_.find(displayUUID);
    return slot != slots_.end() && slot->second.shown;
}

bool MinimapController::anyShown() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const auto& entry) { return entry.second.shown; });
}

bool MinimapController::alwaysShow(const std::string& displayUUID) const {
    auto slot = slots_.find(displayUUID);
    if (slot == slots_.end() || slot->second.shown) return false;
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
    slot->second.sessionClosed = false;
    fadeIn(displayUUID);
}

void MinimapController::fadeIn(const std::string& displayUUID) {
    auto slot = slots_.find(displayUUID);
    if (slot == slots_.end() || !isEnabled(displayUUID)) return;
    slot->second.sessionClosed = false;
    slot->second.shown = true;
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
        if (slot.sessionClosed && !keepShown) continue;
        fadeIn(display);
    }
}

void MinimapController::closeForSession(const std::string& displayUUID) {
    auto slot = slots_.find(displayUUID);
    if (slot == slots_.end()) return;
    slot->second.sessionClosed = true;
    slot->second.shown = false;
    log(LogLevel::info, "minimap: session close " + displayUUID);
}

void MinimapController::pruneSlots(const std::set<std::string>& keeping) {
    std::erase_if(slots_, [&](const auto& entry) { return !keeping.contains(entry.first); });
}

void MinimapController::setMinimapEnabled(bool enabled, const std::string& displayUUID) {
    if (config_) config_->set(enabledKey(displayUUID), JSONValue(enabled));
    log(LogLevel::info, "minimap: display " + displayUUID + " enabled=" + (enabled ? "true" : "false"));
    if (enabled) return;
    if (auto slot = slots_.find(displayUUID); slot != slots_.end()) slot->second.shown = false;
}

void MinimapController::applyEnabledDisplays() {
    for (auto& [display, slot] : slots_)
        if (!isEnabled(display)) slot.shown = false;
}

}  // namespace kestrune
