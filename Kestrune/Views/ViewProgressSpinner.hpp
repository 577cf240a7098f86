#pragma once

// A small spinning progress indicator: eight spokes whose brightness turns
// with `now`, so a picture taken at a given time is always the same. Its
// owner builds it again while it spins (a view owns no timer).

#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <string>

namespace kestrune {

struct ViewProgressSpinner {
    std::string id = {};
    double size = 16;
    /// The clock the phase turns with (seconds); a turn a second.
    double now = 0;
    std::string accessibilityLabel = "Loading";

    ViewNode node(const ViewEnvironment& environment) const;
    /// The spoke drawn brightest at `now` (0 at the top, then clockwise).
    static int leadingSpoke(double now);
};

}  // namespace kestrune
