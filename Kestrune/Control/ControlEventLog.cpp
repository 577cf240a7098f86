/*
 * Counts desktop switches and adopted windows since launch. A switch is found by comparing a fresh
 * snapshot of the displays' desktops with the kept one, which it then replaces, so a first
 * snapshot must be taken before switches can be counted; eventsReply copies the counters out.
 */
#include "Kestrune/Control/ControlEventLog.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"

namespace kestrune {

// Assigned in the body because launchedAt is declared before context_: an initialiser calling
// now() would run while context_ is still unbound.
ControlEventLog::ControlEventLog(ProcessContext& context) : context_(context) { launchedAt = now(); }

ReplyDate ControlEventLog::now() const {
    return std::chrono::time_point_cast<ReplyDate::duration>(context_.host().processInfo().wallClock());
}

std::map<std::string, std::uint64_t> ControlEventLog::currentSpaces(ProcessContext& context) {
    std::map<std::string, std::uint64_t> spaces;
    // A display whose desktop cannot be read is left out, not stored as 0.
    for (const DisplayInfo& display : DisplayInfo::all(context.displayModel()))
        if (auto space = context.skyLight().managedDisplayCurrentSpace(display.uuid)) spaces[display.uuid] = *space;
    return spaces;
}

void ControlEventLog::seed() {
    currentByDisplay = currentSpaces(context_);
    seeded = true;
}

void ControlEventLog::noteSpaceChange() {
    std::map<std::string, std::uint64_t> snapshot = currentSpaces(context_);
    if (!seeded) {
        currentByDisplay = std::move(snapshot);
        seeded = true;
        return;
    }
    for (const auto& [uuid, space] : snapshot) {
        const auto before = currentByDisplay.find(uuid);
        if (before != currentByDisplay.end() && before->second == space) continue;
        // Two displays that switch between snapshots raise the count by 2, but last keeps only the
        // one whose UUID sorts later.
        spaceSwitch.count += 1;
        spaceSwitch.last = SpaceSwitchEvent{
            uuid, before != currentByDisplay.end() ? std::optional<std::uint64_t>(before->second) : std::nullopt, space,
            now()};
    }
    // Displays gone from the snapshot are forgotten.
    currentByDisplay = std::move(snapshot);
}

void ControlEventLog::noteWindowAdopted(std::uint32_t windowID, std::string app, std::string displayUUID,
                                        std::uint64_t spaceID, std::int64_t index) {
    windowAdopted.count += 1;
    windowAdopted.last = WindowAdoptedEvent{windowID, std::move(app), std::move(displayUUID), spaceID, index, now()};
}

EventsReply ControlEventLog::eventsReply() const { return EventsReply{launchedAt, spaceSwitch, windowAdopted}; }

}  // namespace kestrune
