#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <string>

// What the switcher commit asks of features that are not built yet, at their
// least. Each tells `collaborators.onStep`.

namespace kestrune {

std::optional<std::string> WindowManager::unsnoozeForSelection(const AXElement&) { return std::nullopt; }

void WindowManager::noteSnoozeSelection(const AXElement& element) {
    noteStep("noteSnoozeSelection " + std::to_string(element.pid) + " " + std::to_string(element.id));
}

}  // namespace kestrune
