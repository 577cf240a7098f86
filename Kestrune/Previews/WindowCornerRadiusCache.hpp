#pragma once

// The windows' corner radii the focus border samples, as far as the tiling
// switch drives it so far: interrupting the sampling in flight. The sampling
// comes with window previews.

#include <cstddef>

namespace kestrune {

class WindowCornerRadiusCache {
public:
    /// How often sampling was interrupted.
    std::size_t interruptions = 0;
    void interruptSampling() { ++interruptions; }
};

}  // namespace kestrune
