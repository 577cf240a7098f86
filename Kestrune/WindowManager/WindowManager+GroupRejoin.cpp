#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"

#include <algorithm>
#include <string>
#include <variant>

// A window that looked gone (hidden with its application, briefly lost by the
// window server) goes back into its group when it still matches the member
// that left; a relaunched one takes the group its remembered state names.

namespace kestrune {

namespace {

constexpr double departureNoteSpacing = 2.0;

}  // namespace

std::optional<GroupID> WindowManager::restoreGroupMembership(ManagedWindow& window, Canvas& canvas,
                                                             double mainExtent) {
    const WindowNumber wid = window.windowID;
    const auto removed = model.removedState.find(wid);
    if (removed == model.removedState.end()) {
        const auto record = stateMemory().entry(wid, window.app.bundleIdentifier);
        if (!record) return std::nullopt;
        return rememberedGroup(*record, canvas);
    }
    const RemovedWindowState& state = removed->second;
    // It left in no group: what memory says of older times does not count.
    if (!state.departure) return std::nullopt;
    const WindowGroups::Departure& departure = *state.departure;
    // Another member that left with it may still come back.
    const bool groupHeld =
        std::any_of(canvas.groupOf.begin(), canvas.groupOf.end(),
                    [&](const auto& entry) { return entry.second == departure.group; }) ||
        std::any_of(model.removedState.begin(), model.removedState.end(), [&](const auto& entry) {
            return entry.first != wid && entry.second.departure && entry.second.departure->group == departure.group;
        });
    const bool sameCanvas = state.canvas == canvas.key;
    const auto verdict = WindowGroups::returning(departure, window.pid, window.app.bundleIdentifier, mainExtent,
                                                 sameCanvas, groupHeld);
    Logger& logger = context_.logger();
    if (const auto* rejoins = std::get_if<WindowGroups::Rejoins>(&verdict)) {
        logger.log(LogLevel::info, "group: wid=" + std::to_string(wid) + " rejoined after a false removal");
        return rejoins->group;
    }
    logger.log(LogLevel::info, "group: wid=" + std::to_string(wid) + " stays ungrouped: " +
                                   std::get<WindowGroups::Refused>(verdict).reason);
    dropExpiredDeparture(state, wid);
    return std::nullopt;
}

std::optional<GroupID> WindowManager::rememberedGroup(const WindowStateRecord& record, const Canvas& canvas) const {
    if (!record.canvas || *record.canvas != canvas.key.text())
        return std::nullopt;
    if (!record.group) return std::nullopt;
    return GroupID(*record.group);
}

void WindowManager::leaveOldCanvas(WindowNumber window, Canvas& oldCanvas, const DisplayInfo& display) {
    bool wasGrouped = false;
    if (!oldCanvas.groupOf.empty()) {
        std::set<WindowNumber> present;
        for (const auto& other : oldCanvas.windows) present.insert(other->windowID);
        wasGrouped = WindowGroups::liveMembers(oldCanvas.groupOf, present).count(window) != 0;
    }
    oldCanvas.removeWindow(window);
    if (wasGrouped) noteGroupDeparture(display);
}

void WindowManager::noteGroupDeparture(const DisplayInfo& display) {
    const double now = context_.host().processInfo().uptime();
    // Notes in quicker succession are dropped, not queued.
    if (!(now - notes.lastGroupDepartureNote > departureNoteSpacing)) return;
    notes.lastGroupDepartureNote = now;
    showActionNote("A window moved away and left its group.", display);
}

}  // namespace kestrune
