#pragma once

// The running edge-drag resize, as far as the window manager's observers and
// its cancel read it; the rest comes with the resize sessions.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"

namespace kestrune {

struct ResizeSession {
    /// The dragged window's tile-host desktop.
    SpaceKey key;
    WindowNumber wid = 0;
    /// The button is up and the session only waits to commit.
    bool released = false;
    /// The resize met the window's size limit.
    bool limited = false;
    friend bool operator==(const ResizeSession&, const ResizeSession&) = default;
};

}  // namespace kestrune
