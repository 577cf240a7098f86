/*
 * Turns the last published window records of one Space into minimap previews with strip lanes; it
 * captures nothing itself, so the result is as old as that publication.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

std::vector<MinimapPreviewWindow> WindowManager::desktopContentSnapshot(const DisplayInfo& display, SpaceId space) {
    std::vector<MinimapPreviewWindow> previews;
    const auto content = model.spaceContent.find(space);
    // An unpublished Space gives the same empty list as one without windows.
    if (content == model.spaceContent.end()) return previews;
    previews.reserve(content->second.windows.size());
    // The card draws a desktop with several strips one row per strip.
    const auto lanes = laneIndexByWindow(display.uuid, space, content->second.windows);
    for (const SwitcherWindow& window : content->second.windows) {
        MinimapPreviewWindow& preview = previews.emplace_back();
        preview.id = window.windowID;
        preview.title = window.title;
        preview.appName = window.appName;
        preview.icon = window.icon;
        preview.width = window.width;
        preview.height = window.height;
        // A window without a known lane keeps the preview's default.
        if (const auto lane = lanes.find(window.windowID); lane != lanes.end()) preview.lane = lane->second;
    }
    return previews;
}

}  // namespace kestrune
