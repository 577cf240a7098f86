#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <string>

// What the switcher commit asks of features that are not built yet, at their
// least. Each tells `collaborators.onStep`.

namespace kestrune {

// Host lifecycle owns full-screen Spaces later; until then the Space mover
// goes there as it goes to any Desktop.
bool WindowManager::showNativeFullscreenSpace(const std::string& displayUUID, SpaceId space) {
    noteStep("showNativeFullscreenSpace " + displayUUID + " " + std::to_string(space));
    const auto current = context_.skyLight().managedDisplayCurrentSpace(displayUUID);
    if (!current) return false;
    if (*current == space) return true;
    noteDesktopSwitch(displayUUID, space);
    if (!context_.spaceMover().switchSpace(displayUUID, *current, space, true)) return false;
    scheduleRefresh(true, false, 0.15);
    return true;
}

std::optional<std::string> WindowManager::unsnoozeForSelection(const AXElement&) { return std::nullopt; }

void WindowManager::noteSnoozeSelection(const AXElement& element) {
    noteStep("noteSnoozeSelection " + std::to_string(element.pid) + " " + std::to_string(element.id));
}

}  // namespace kestrune
