#pragma once

// The live reorder of one natively dragged window; one per desktop.

#include "Platform/Host/Identifiers.hpp"

namespace kestrune {

struct LiveDrag {
    WindowNumber wid = 0;
    /// The reorder has taken effect; later steps reorder without a threshold.
    bool engaged = false;
    /// The window's centre along the main axis at the start.
    double startCenter = 0;
    friend bool operator==(const LiveDrag&, const LiveDrag&) = default;
};

}  // namespace kestrune
