#include "Kestrune/WindowManager/WindowManager.hpp"

// The window-server questions about single windows that the manager's
// features ask: entry points into WindowServerWindowQueries.

namespace kestrune {

std::optional<Rect> WindowManager::windowServerBounds(WindowNumber window) {
    return windowQueries().windowServerBounds(window);
}
std::optional<Pid> WindowManager::windowOwnerPID(WindowNumber window) { return windowQueries().windowOwnerPID(window); }
std::optional<bool> WindowManager::windowIsOnscreen(WindowNumber window) {
    return windowQueries().windowIsOnscreen(window);
}

}  // namespace kestrune
