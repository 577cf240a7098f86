#pragma once

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace kestrune {

struct DragDropTarget {
    /// The display (other than `home`) that holds the pointer and more than half of the
    /// drawn frame; absent for none.
    static std::optional<std::int64_t> target(const Rect& drawn, Point pointer, std::int64_t home,
                                              std::span<const Rect> displays);
};

}  // namespace kestrune
