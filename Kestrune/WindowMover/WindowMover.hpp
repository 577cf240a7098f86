#pragma once

// Synthetic left-button mouse events, posted at the HID tap as the hardware's
// would be: the title-bar grab of a carry send and the nudge that keeps an
// application's own title drag going after the edge warp moved the pointer.

#include "KestruneControl/Log/Logger.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <cstdint>

namespace kestrune {

struct WindowMover {
    /// One left-button event of `type` at `at` (top-left global), its
    /// horizontal delta set unless `deltaX` is 0. When it cannot be made
    /// nothing is posted, with a WARN line when a logger is given.
    static void postMouseEvent(Graphics& graphics, Logger* logger, std::uint32_t type, std::int64_t deltaX, Point at);
};

}  // namespace kestrune
