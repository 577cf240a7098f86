/*
 * Keeps one flag for the send in progress and ties the warp gate's suppression to its changes,
 * raised on false to true and lowered on true to false. The flag is no count: two begins are ended
 * by one release.
 */
#include "Kestrune/WindowSending/SendLock.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Pointer/WarpGate.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <memory>

namespace kestrune {

void SendLock::begin(WindowManager& manager) {
    const bool held = manager.desktops.isSendingWindow;
    manager.desktops.isSendingWindow = true;
    // A begin on a held lock stops here, so the suppression isn't raised twice.
    if (held) return;
    manager.warpGate().beginSuppress();
    for (const auto& [key, canvas] : manager.model.canvases)
        for (const auto& window : canvas->windows) window->multiSpaceObservedSince.reset();
}

void SendLock::release(WindowManager& manager) {
    const bool held = manager.desktops.isSendingWindow;
    manager.desktops.isSendingWindow = false;
    if (held) manager.warpGate().endSuppress();
}

void SendLock::end(WindowManager& manager, bool syncsFocus) {
    release(manager);
    // Must follow the release, because refresh requests are dropped while the lock is held.
    manager.scheduleRefresh(true, syncsFocus, refreshDelay);
}

void SendLock::endLater(WindowManager& manager, double seconds, bool syncsFocus) {
    std::weak_ptr<WindowManager> weak = manager.weak_from_this();
    manager.context().host().mainQueue().after(seconds, [weak, syncsFocus] {
        if (const auto self = weak.lock()) end(*self, syncsFocus);
    });
}

}  // namespace kestrune
