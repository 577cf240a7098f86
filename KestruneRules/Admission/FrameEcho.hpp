#pragma once

#include "KestruneRules/Geometry/Geometry.hpp"

#include <optional>

namespace kestrune {

/// Tells a reported frame that merely echoes the program's own write.
struct FrameEcho {
    /// Minimum x, minimum y, width and height each within `tolerance` of the
    /// last written frame; false when nothing was written.
    static bool isEcho(const Rect& observed, const std::optional<Rect>& lastWritten, double tolerance);
};

}  // namespace kestrune
