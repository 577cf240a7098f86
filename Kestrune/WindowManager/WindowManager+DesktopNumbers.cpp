#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpacesService/DisplaySpaces.hpp"

#include <cstdint>
#include <optional>
#include <utility>

namespace kestrune {

// Numbered as the user sees them: each display's user Desktops in Mission
// Control order, the displays in the window server's order. A display that is
// not connected still takes its numbers, so the rest keep theirs.
std::optional<std::pair<SpaceId, DisplayInfo>> WindowManager::desktopByNumber(std::int64_t n) {
    if (n < 1) return std::nullopt;
    const auto list = context_.skyLight().managedDisplaySpaces();
    if (!list) return std::nullopt;
    std::int64_t before = 0;
    for (const PlistDictionary& entry : *list) {
        const auto ids = DisplaySpaces::userDesktopIDs(entry);
        const auto count = static_cast<std::int64_t>(ids.size());
        if (n > before + count) {
            before += count;
            continue;
        }
        const SpaceId space = ids[static_cast<std::size_t>(n - before - 1)];
        const std::string* identifier = DisplaySpaces::identifier(entry);
        if (!identifier) return std::nullopt;
        const auto displays = DisplayInfo::all(context_.displayModel());
        for (const DisplayInfo& display : displays)
            if (display.uuid == *identifier) return std::pair{space, display};
        // Shared Spaces are listed once, under the main display.
        if (*identifier == DisplaySpaces::sharedIdentifier && !displays.empty())
            return std::pair{space, displays.front()};
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace kestrune
