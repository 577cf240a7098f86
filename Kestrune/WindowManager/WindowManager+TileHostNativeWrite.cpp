#include "Kestrune/WindowManager/WindowManager.hpp"

// The native write of a hosted window: an entry point into HostedNativeWrite.

namespace kestrune {

bool WindowManager::writeHostedNativeFrame(ManagedWindow& window, TileHost& host, const Rect& planned,
                                           const Rect& logical, const Canvas& canvas, const DisplayInfo& display,
                                           bool hostAll) {
    return HostedNativeWrite(*this).writeHostedNativeFrame(window, host, planned, logical, canvas, display, hostAll);
}

}  // namespace kestrune
