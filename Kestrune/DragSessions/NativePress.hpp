#pragma once

// One plain press on a managed window, followed while it may turn into a
// reorder of the strip by the application's own title drag.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <optional>

namespace kestrune {

struct NativePress {
    /// The canvas under the press.
    SpaceKey key;
    Point start;
    /// The window focused on that canvas at the press.
    std::optional<WindowNumber> prior;
    /// The pressed window; 0 until it is known.
    WindowNumber wid = 0;
    /// Its index among the tiled windows; -1 until known.
    std::int64_t startSlot = -1;
    bool moved = false;
    /// Where the button went up.
    std::optional<Point> release;
    friend bool operator==(const NativePress&, const NativePress&) = default;
};

}  // namespace kestrune
