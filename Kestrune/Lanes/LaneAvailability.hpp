#pragma once

// Whether a display can hold several strips, the canvas and display a strip
// edit works on, and whether a moved window is still on its way to a desktop.
// Asked of the live model each time; nothing is kept. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace kestrune {

class WindowManager;

class LaneAvailability {
public:
    using CanvasOnDisplay = std::pair<std::shared_ptr<Canvas>, DisplayInfo>;

    explicit LaneAvailability(const WindowManager& manager) : manager_(manager) {}

    /// The strips switch is on, the system is macOS 27 or later, tile hosting
    /// has not failed and its gates pass, and tiling runs; tested in that order.
    bool stripsAvailable() const;
    /// The same on a display whose main axis is horizontal.
    bool lanesAvailable(const DisplayInfo& display) const;
    /// The canvas of a desktop its display shows now, with lanes on, and the
    /// lane when given still in the order with a member; none otherwise.
    std::optional<CanvasOnDisplay> laneContext(const SpaceKey& key, const std::optional<LaneID>& lane) const;
    /// A window moved with focus following it to `key` has not become the
    /// keyboard's window yet (or that cannot be told).
    bool moveArrivalPending(const SpaceKey& key) const;

private:
    const WindowManager& manager_;
};

}  // namespace kestrune
