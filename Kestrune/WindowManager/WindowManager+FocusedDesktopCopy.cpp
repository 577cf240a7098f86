#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

// What native full-screen ownership asks of the focused window's desktop
// copy: taking it back and judging it, through the copy's landed forms.

namespace kestrune {

bool WindowManager::desktopTransitionInvalidate(WindowNumber window) {
    // No transition driver carries windows yet, so nothing refuses the change.
    invalidateTransitionMembership(window);
    return true;
}

bool WindowManager::revokeDesktopCopy(WindowNumber window, std::string_view reason) {
    auto host = model.tileHosts.host(window);
    if (!host) return true;
    if (!revokeHostDesktopCopy(*host, reason)) return false;
    model.tileHosts.store(*host);
    return true;
}

std::optional<std::string> WindowManager::desktopCopyIneligibility(const TileHost& host, std::optional<Rect>) {
    return desktopCopyRefusal(host);
}

}  // namespace kestrune
