/*
 * Drops what is kept for one window from the border, portrait, thumbnail, capture and tile-host
 * stores; the number is read once and used as the key throughout.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/Overlays/BorderController.hpp"

#include <algorithm>

namespace kestrune {

void WindowManager::forgetWindowSideState(ManagedWindow& window, std::string_view reason) {
    const WindowNumber wid = window.windowID;
    if (collaborators.border) collaborators.border->cornerRadii.forget(wid);
    window.resetPortrait();
    window.portraitRefusedSize.reset();
    portraitPeeks().dismiss(wid);
    thumbnailCache().remove(wid);
    captureTasks().cancel(wid);
    forgetTileHost(wid, reason);
}

}  // namespace kestrune
