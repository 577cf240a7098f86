#pragma once

// How tile hosts end and how failing placements back off: forgetting one
// host, the sweep of every host after a refresh, a pause of hosting on one
// desktop and the back-off of one window, both for 2 s doubling to at most
// 60 s, after which the next pass decides again. Main thread.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"

#include <optional>
#include <string_view>

namespace kestrune {

class WindowManager;

class TileHostBackOff {
public:
    static constexpr double firstDelay = 2;
    static constexpr double longestDelay = 60;

    explicit TileHostBackOff(WindowManager& manager) : manager_(manager) {}

    /// 2 s for a first back-off, then twice the last step, at most 60 s.
    static double nextDelay(std::optional<double> previous);

    void pauseSpaceHosting(const SpaceKey& key, std::string_view reason);
    void backOffUnconfirmedPlacement(WindowNumber window, std::string_view reason);
    void forgetTileHost(WindowNumber window, std::string_view reason);
    /// Whether the host is still that of a tiled, visible window of its canvas.
    bool isHostWindowTiled(const TileHost& host);
    void pruneTileHosts();
    /// Whether the last published edge zones, title zones or chord areas name the window.
    bool hasPointerZone(WindowNumber window) const;

private:
    /// A live window of the host's process is still in the container (or its members cannot be told).
    bool containerStillHoldsLiveWindow(SpaceId space);
    /// Whether a published pointer zone names a window whose host is gone, not
    /// admitted, hidden, exclusive, retained or on a Desktop that is not current.
    bool zonesNameUnshownHost();
    /// Destroys the released host's container when no live window is left in
    /// it, and then forgets the host record.
    void destroyEmptyContainer(WindowNumber window, const TileHost& host);

    WindowManager& manager_;
};

}  // namespace kestrune
