/*
 * Gathers the lists for the minimap header: one entry per desktop of a display, and one numbered
 * target per display. minimapDesktops collects the space IDs, their numbers and the current space,
 * and makeMinimapDesktops joins them with previews, counts, names and summaries. buildMinimapModel
 * asks for both lists only when it has no previous model to copy them from.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

// The minimap header's desktop pills and the displays a window can be sent to.

namespace kestrune {

std::vector<MinimapDesktop> WindowManager::minimapDesktops(const DisplayInfo& display, std::int64_t windowCount) {
    const std::vector<SpaceId> spaceIDs = SpacesService::spaceIDs(context_, display);
    if (spaceIDs.empty()) return {};
    std::map<std::uint64_t, std::int64_t> numbers;
    for (const auto& [space, number] : SpacesService::desktopNumbers(context_)) numbers.emplace(space, number);
    const auto entries =
        DesktopList::entries(spaceIDs, numbers, context_.skyLight().managedDisplayCurrentSpace(display.uuid));
    return makeMinimapDesktops(entries, spaceIDs, display, windowCount);
}

// entries[i] and spaceIDs[i] must describe the same space, so both lists have to be in the same
// order. The loop ends with the shorter one.
std::vector<MinimapDesktop> WindowManager::makeMinimapDesktops(const std::vector<DesktopList::Entry>& entries,
                                                               const std::vector<SpaceId>& spaceIDs,
                                                               const DisplayInfo& display, std::int64_t windowCount) {
    std::vector<MinimapDesktop> desktops;
    for (std::size_t i = 0; i < entries.size() && i < spaceIDs.size(); ++i) {
        MinimapDesktop desktop;
        desktop.index = entries[i].index;
        desktop.number = entries[i].number;
        desktop.isCurrent = entries[i].isCurrent;
        desktop.spaceID = spaceIDs[i];
        desktop.previewWindows = desktopContentSnapshot(display, spaceIDs[i]);
        // The current desktop shows the caller's count, the others the size of their snapshot.
        // With windowCount 5 and three preview windows, the entry says 5 if it is current and 3 if
        // not.
        desktop.windowCount =
            desktop.isCurrent ? windowCount : static_cast<std::int64_t>(desktop.previewWindows.size());
        desktop.closableWindowCount = static_cast<std::int64_t>(windowIDsOnDesktop(display.uuid, spaceIDs[i]).size());
        if (desktopNames) {
            desktop.customName = desktopNames->displayName(spaceIDs[i]);
            desktop.nameIsAI = desktopNames->hasAutomaticName(spaceIDs[i]);
        }
        if (const auto summary = previews.desktopSummaries.find(spaceIDs[i]); summary != previews.desktopSummaries.end())
            desktop.summary = summary->second;
        desktops.push_back(std::move(desktop));
    }
    return desktops;
}

std::vector<MinimapDisplayTarget> WindowManager::minimapDisplayTargets(const std::vector<DisplayInfo>& sorted,
                                                                       const DisplayInfo& display) {
    std::vector<MinimapDisplayTarget> targets;
    targets.reserve(sorted.size());
    // Numbers start at 1 and follow the sorted order. The display itself stays in the list,
    // flagged, so the numbers of the others do not shift.
    for (std::size_t i = 0; i < sorted.size(); ++i)
        targets.push_back({sorted[i].uuid, static_cast<std::int64_t>(i + 1), sorted[i].screen.localizedName,
                           sorted[i].uuid == display.uuid});
    return targets;
}

}  // namespace kestrune
