#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

std::vector<MinimapPreviewWindow> WindowManager::desktopContentSnapshot(const DisplayInfo&, SpaceId space) const {
    std::vector<MinimapPreviewWindow> previews;
    const auto content = model.spaceContent.find(space);
    if (content == model.spaceContent.end()) return previews;
    previews.reserve(content->second.windows.size());
    for (const SwitcherWindow& window : content->second.windows) {
        MinimapPreviewWindow& preview = previews.emplace_back();
        preview.id = window.windowID;
        preview.title = window.title;
        preview.appName = window.appName;
        preview.icon = window.icon;
        preview.width = window.width;
        preview.height = window.height;
    }
    return previews;
}

}  // namespace kestrune
