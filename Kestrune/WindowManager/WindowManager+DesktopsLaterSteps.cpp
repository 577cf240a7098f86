#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// Services the Desktop queries and the minimap commands call whose features
// are not built yet: each tells `collaborators.onStep` and does nothing else.

namespace kestrune {

// The minimap's pill building comes with the minimap model; until then the
// Desktop list query hands it its inputs and gets no pills.
std::vector<MinimapDesktop> WindowManager::makeMinimapDesktops(const std::vector<DesktopList::Entry>& entries,
                                                               const std::vector<SpaceId>& spaceIDs,
                                                               const DisplayInfo& display, std::int64_t windowCount) {
    std::string text = "makeMinimapDesktops " + display.uuid + " count=" + std::to_string(windowCount);
    for (std::size_t i = 0; i < entries.size() && i < spaceIDs.size(); ++i) {
        text += " ";
        text += std::to_string(spaceIDs[i]);
        text += ":";
        text += std::to_string(entries[i].index);
        text += "/";
        text += std::to_string(entries[i].number);
        if (entries[i].isCurrent) text += "*";
    }
    noteStep(std::move(text));
    return {};
}

void WindowManager::syncStripSelectionAcrossDisplays(Canvas& canvas, const DisplayInfo& display,
                                                     const LaneID&) {
    noteStep("syncStripSelectionAcrossDisplays " + std::to_string(canvas.key.spaceID) + " " + display.uuid);
}

void WindowManager::clearFocusIntent(bool awaitRaise) {
    noteStep(std::string("clearFocusIntent ") + (awaitRaise ? "true" : "false"));
}

void WindowManager::minimapRestoreMinimized(const std::string& displayUUID, WindowNumber window, std::int64_t slot,
                                            bool atEnd) {
    noteStep("minimapRestoreMinimized " + displayUUID + " " + std::to_string(window) + " " + std::to_string(slot) +
             (atEnd ? " atEnd" : ""));
}

void WindowManager::hideMinimapPreviews() { noteStep("hideMinimapPreviews"); }

}  // namespace kestrune
