#pragma once

// Dropping a dragged row into a vertical list of rows.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace kestrune {

struct StripReorderDrop {
    /// The row index to move the source row before (the count for the end); absent
    /// when the pointer is outside the list. The index counts the dragged row too.
    static std::optional<std::int64_t> insertion(Point at, std::span<const Rect> rows, std::int64_t source,
                                                 double gripWidth);
    /// The y of the insertion caret before row `before`; absent outside 0 through count.
    static std::optional<double> caretY(std::int64_t before, std::span<const Rect> rows);
};

}  // namespace kestrune
