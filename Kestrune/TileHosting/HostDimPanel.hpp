#pragma once

// The dim panel of a hosted window. The limelight dims a display with one
// panel below the focused window, but a window in its own container is drawn
// inside it, where no panel outside can cover it; so each dimmed hosted window
// gets a panel of its own in its container, just above it at its native
// frame, and the container's translation carries both. Kept in step with the
// host after every change of it. Main thread.

#include "Kestrune/TileHosting/TileHost.hpp"

namespace kestrune {

class WindowManager;

class HostDimPanel {
public:
    explicit HostDimPanel(WindowManager& manager) : manager_(manager) {}

    /// Creates, moves, re-tints or removes the window's host's panel.
    void updateHostDimPanel(WindowNumber window);

private:
    bool wanted(WindowNumber window, const TileHost& host, double level);

    WindowManager& manager_;
};

}  // namespace kestrune
