#include "Kestrune/WindowManager/WindowManager.hpp"

// What focus asks of the host lifecycle after a glide lands and when focus leaves.

namespace kestrune {

void WindowManager::hostGlideLanded(SpaceId hostSpace) {
    grantFocusedDesktopCopy();
    pinEmptyClip(hostSpace);
}

void WindowManager::noteFocusLeft(const std::optional<FocusWindowIdentity>& previous) {
    noteStep("noteFocusLeft " + (previous ? std::to_string(previous->windowID) : std::string("none")));
}

}  // namespace kestrune
