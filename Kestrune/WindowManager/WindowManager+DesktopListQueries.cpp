/*
 * Answers read-only questions about a display's desktops for the minimap and the menu bar preview.
 * Unknown displays give an empty result, and window previews come from the last published records.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

#include <map>

namespace kestrune {

std::vector<MinimapDesktop> WindowManager::minimapDesktopList(const std::string& displayUUID) {
    const auto display = displayInfoForUUID(context_.displayModel(), displayUUID);
    if (!display) return {};
    const auto current = currentCanvas(*display);
    // Without a current canvas there is no window count to show, so the list is empty.
    if (!current) return {};
    const Canvas& canvas = *current->first;
    // Unlike a publication's count, the program's own windows are left out.
    const auto windowCount = static_cast<std::int64_t>(canvas.tiledWindows().size() + canvas.floatingWindows().size());
    return minimapDesktops(*display, windowCount);
}

std::optional<MenuBarDesktopPreviewData> WindowManager::desktopPreview(const std::string& displayUUID,
                                                                       std::int64_t number) {
    const auto display = displayInfoForUUID(context_.displayModel(), displayUUID);
    if (!display) return std::nullopt;
    const auto spaceIDs = SpacesService::spaceIDs(context_, *display);
    // The number is one-based within this display: with three desktops, 0 and 4 are refused and 3
    // reads index 2.
    if (number < 1 || number > static_cast<std::int64_t>(spaceIDs.size())) return std::nullopt;
    MenuBarDesktopPreviewData preview;
    preview.spaceID = spaceIDs[static_cast<std::size_t>(number - 1)];
    const auto numbers = SpacesService::desktopNumbers(context_);
    const auto global = numbers.find(preview.spaceID);
    // The preview carries the number from desktopNumbers, falling back to the requested one if the
    // Space is not listed there.
    preview.number = global != numbers.end() ? global->second : number;
    const auto current = context_.skyLight().managedDisplayCurrentSpace(displayUUID);
    // An unreadable current Space counts as not current.
    preview.isCurrent = current && *current == preview.spaceID;
    preview.windows = desktopContentSnapshot(*display, preview.spaceID);
    return preview;
}

}  // namespace kestrune
