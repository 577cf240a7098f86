#pragma once

// A display's tile hosts held across a Desktop switch. Containers belong to
// no Desktop, so while a display moves from one Desktop to another its hosts
// are not placed: the containers of the Desktop being left are hidden (at
// once, or on arrival with a deferred hide), and on arrival the containers of
// the Desktop shown are shown together with the hiding of those swapped out,
// inside one screen-update hold. Hide and show requests here are not verified:
// the next placement or prune shows what failed. Main thread.

#include "Kestrune/TileHosting/TileHost.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <string>

namespace kestrune {

class WindowManager;

class DesktopSwitchHolds {
public:
    /// The least a host must show of its presented frame to be held when the
    /// host-all flag is off.
    static constexpr double minimumPeek = 40;
    /// The refresh after a hold ends.
    static constexpr double refreshDelay = 0.15;

    explicit DesktopSwitchHolds(WindowManager& manager) : manager_(manager) {}

    /// Begins or refreshes the display's hold.
    void hold(const std::string& displayUUID, SpaceId target, bool deferredHide);
    /// Ends the display's hold: it counts as arrived wherever the display is.
    void end(const std::string& displayUUID);
    /// Once the display has arrived: drops the hold and shows the containers.
    void showArrived(const std::string& displayUUID);
    /// The host's display holds it with a deferred hide, under this Space.
    bool isDeferredHidden(WindowNumber window, const TileHost& host) const;

private:
    /// Its window is still tiled, visible and named by its element.
    bool stillTiledAndNamed(const TileHost& host);

    WindowManager& manager_;
};

}  // namespace kestrune
