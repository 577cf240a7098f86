#include "Kestrune/WindowManager/WindowManager.hpp"

// Host lifecycle's services that focus calls, at their least until tile
// hosting's lifecycle lands: each tells `collaborators.onStep`.

namespace kestrune {

bool WindowManager::revokeHostDesktopCopy(TileHost& host, std::string_view reason) {
    noteStep("revokeHostDesktopCopy " + host.key.text() + " " + std::string(reason));
    return true;
}

void WindowManager::grantFocusedDesktopCopy() { noteStep("grantFocusedDesktopCopy"); }

void WindowManager::hostGlideLanded(SpaceId hostSpace) {
    grantFocusedDesktopCopy();
    pinEmptyClip(hostSpace);
}

void WindowManager::noteFocusLeft(const std::optional<FocusWindowIdentity>& previous) {
    noteStep("noteFocusLeft " + (previous ? std::to_string(previous->windowID) : std::string("none")));
}

}  // namespace kestrune
