#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/Notes/ActionNotes.hpp"

namespace kestrune {

void WindowManager::showActionNote(std::string_view message, const DisplayInfo& display) {
    ActionNotes(*this).show(message, display);
}

bool WindowManager::groupForbidsLeavingDesktop(const std::vector<WindowNumber>& windows) {
    return ActionNotes(*this).groupForbidsLeavingDesktop(windows);
}

bool WindowManager::refuseGroupLeavingDesktop(const std::vector<WindowNumber>& windows) {
    return ActionNotes(*this).refuseGroupLeavingDesktop(windows);
}

}  // namespace kestrune
