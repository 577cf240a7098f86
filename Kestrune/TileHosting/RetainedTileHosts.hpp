#pragma once

// Hosts kept through a Desktop switch, and hosts whose display or Desktop
// went away. A kept host is shown again once its Desktop is current and its
// window still tiled there, forgotten when the window went to native full
// screen or to another Desktop, and otherwise waits. Hosts of disconnected
// displays and vanished Desktops are forgotten, and the switch holds of
// disconnected displays dropped. Main thread.

#include "Platform/Host/Identifiers.hpp"

namespace kestrune {

class WindowManager;

class RetainedTileHosts {
public:
    /// The messaging time-out around the full-screen read.
    static constexpr double fullScreenReadSeconds = 0.25;

    explicit RetainedTileHosts(WindowManager& manager) : manager_(manager) {}

    /// `current`: the current Space of the host's display.
    void restoreRetainedTile(WindowNumber window, SpaceId current);
    void releaseVanishedTileHosts();

private:
    WindowManager& manager_;
};

}  // namespace kestrune
