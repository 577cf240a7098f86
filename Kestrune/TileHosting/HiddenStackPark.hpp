#pragma once

// A stack child with nothing to show is presented hidden, but its own frame
// still lies on its display. The park moves that frame just off the display,
// touching neither it (beyond a 2 pt sliver) nor any other display, and moves
// the container's translation so that the presented frame stays put. Runs at
// the end of a hidden child's placement. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace kestrune {

class ManagedWindow;
class WindowManager;

class HiddenStackPark {
public:
    static constexpr double sliver = 1.0;
    static constexpr double tolerance = 1.0;

    explicit HiddenStackPark(WindowManager& manager) : manager_(manager) {}

    /// False when the placement stops here (the recovery record was refused,
    /// or the window was backed off); true otherwise. `host` is stored with
    /// the last frame read.
    bool parkHiddenStackChild(ManagedWindow& window, const DisplayInfo& display,
                              const std::vector<DisplayInfo>& allDisplays, bool continuous, TileHost& host,
                              const Rect& logical);

    /// Shows at most the sliver on `display` and touches no neighbour.
    static bool isSafePark(const Rect& frame, const Rect& display, std::span<const Rect> neighbours);

private:
    bool applies(const ManagedWindow& window, bool continuous, const TileHost& host, const Rect& logical);
    void warnUnconfirmed(const ManagedWindow& window, std::string_view reason);

    WindowManager& manager_;
};

}  // namespace kestrune
