#pragma once

// The classes a canvas sorts its windows into, from the window's own flags.

#include "Kestrune/ManagedWindow/ManagedWindow.hpp"

namespace kestrune {

struct WindowClass {
    /// On the strip: focus, scroll, columns.
    static bool tiled(const ManagedWindow& w) {
        return w.isTiled();
    }
    /// The floating layer.
    static bool floating(const ManagedWindow& w) {
        return w.isFloating() && !w.minimized && !w.hiddenByApp && !w.nativeFullscreenSuspended;
    }
    /// Keeps its lane, stack and place even while out of sight.
    static bool arranged(const ManagedWindow& w) {
        return w.nativeFullscreenSuspended || (!w.isFloating() && !w.minimized);
    }
    static bool suspended(const ManagedWindow& w) {
        return w.nativeFullscreenSuspended || (w.hiddenByApp && !w.isFloating() && !w.minimized);
    }
};

}  // namespace kestrune
