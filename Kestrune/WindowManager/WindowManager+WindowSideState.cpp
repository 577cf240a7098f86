#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/Overlays/BorderController.hpp"

#include <algorithm>

namespace kestrune {

void WindowManager::forgetWindowSideState(ManagedWindow& window, std::string_view reason) {
    const WindowNumber wid = window.windowID;
    if (collaborators.border) collaborators.border->cornerRadii.forget(wid);
    window.resetPortrait();
    window.portraitRefusedSize.reset();
    dismissPortraitPeek(wid);
    thumbnailCache().remove(wid);
    cancelWindowCapture(wid);
    forgetTileHost(wid, reason);
}

}  // namespace kestrune
