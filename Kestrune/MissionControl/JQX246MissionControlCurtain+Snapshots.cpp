/*
 * Turns displays into snapshots that can be compared, and later decides whether those displays
 * still look the same. Recording and rechecking both go through makeSnapshots, so the two sides
 * hold the same fields, gathered the same way. lastAttemptMatches puts the generation and the set
 * of displays in front of that recheck.
 */
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"

#include <map>
#include <set>

namespace kestrune {

std::vector<JQX246MissionControlCurtain::DisplaySnapshot> JQX246MissionControlCurtain::makeSnapshots(
    ProcessContext& context, const std::vector<DisplayInfo>& displays) {
    std::vector<DisplaySnapshot> out;
    out.reserve(displays.size());
    for (const auto& display : displays) {
        const auto current = context.skyLight().managedDisplayCurrentSpace(display.uuid);
        // A display without a current Space is left out, so the result can be shorter than the
        // input; snapshotsStillValid sees that as a size mismatch.
        if (!current) continue;
        out.push_back({display.uuid, display.displayID, *current, display.frameFull, display.nativeVisibleFrame,
                       display.screen.backingScaleFactor});
    }
    return out;
}

bool JQX246MissionControlCurtain::snapshotsStillValid(ProcessContext& context,
                                                      const std::vector<DisplaySnapshot>& snapshots) {
    std::set<std::string> uuids;
    for (const auto& snapshot : snapshots) uuids.insert(snapshot.uuid);
    std::vector<DisplayInfo> kept;
    // Displays that were not recorded are dropped: with A and B recorded and B, A, C present, only
    // A and B are compared.
    for (auto& display : DisplayInfo::all(context.displayModel()))
        if (uuids.contains(display.uuid)) kept.push_back(std::move(display));
    const auto fresh = makeSnapshots(context, kept);
    if (fresh.size() != snapshots.size()) return false;
    // Keyed by UUID, so the order in which displays are listed does not matter.
    std::map<std::string, DisplaySnapshot> was, now;
    for (const auto& snapshot : snapshots) was.emplace(snapshot.uuid, snapshot);
    for (const auto& snapshot : fresh) now.emplace(snapshot.uuid, snapshot);
    return was == now;
}

bool JQX246MissionControlCurtain::lastAttemptMatches(ProcessContext& context, std::uint64_t attempt,
                                                     const std::vector<DisplayInfo>& displays) const {
    if (lastAttemptGeneration != attempt) return false;
    if (!lastAttemptSnapshots) return true;
    std::set<std::string> given, recorded;
    for (const auto& display : displays) given.insert(display.uuid);
    for (const auto& snapshot : *lastAttemptSnapshots) recorded.insert(snapshot.uuid);
    // Comparing the sets catches an added display, which snapshotsStillValid alone would ignore.
    return given == recorded && snapshotsStillValid(context, *lastAttemptSnapshots);
}

}  // namespace kestrune
