#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/Recovery/HiddenAppHandBack.hpp"

// Hidden applications' windows at hand-back, and what tile hosting asks of
// a hidden application's host: entry points into HiddenAppHandBack.

namespace kestrune {

std::set<WindowNumber> WindowManager::handBackHiddenApps(bool floatsReleased) {
    return HiddenAppHandBack(*this).handBackHiddenApps(floatsReleased);
}

bool WindowManager::holdHiddenAppHost(WindowNumber, TileHost& host, const std::vector<WindowNumber>& members) {
    return HiddenAppHandBack(*this).hiddenHostReleasable(host, members);
}

bool WindowManager::hideHiddenAppHost(WindowNumber, TileHost& host) {
    return HiddenAppHandBack(*this).keepHiddenAppHosted(host);
}

}  // namespace kestrune
