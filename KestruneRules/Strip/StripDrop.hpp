#pragma once

// Dropping into boxes laid out in order: a vertical list, or boxes flowing in rows.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cmath>
#include <optional>
#include <span>
#include <utility>

namespace kestrune {

struct StripDrop {
    template <typename Id>
    struct Box {
        Id id;
        Rect frame;
    };

    /// The identity of the box to insert before; absent for the end of the list.
    /// The box named by `excluding` (the dragged one) is skipped.
    template <typename Id>
    static std::optional<Id> insertionBefore(std::span<const Box<Id>> orderedBoxes, Point at, bool vertical,
                                             const std::optional<Id>& excluding) {
        for (const auto& box : orderedBoxes) {
            if (excluding && box.id == *excluding) continue;
            const Rect& f = box.frame;
            if (vertical) {
                if (f.midY() >= at.y) return box.id;
                continue;
            }
            const double half = f.height() / 2;
            if (f.midY() < at.y - half) continue;                  // an earlier row
            if (std::fabs(f.midY() - at.y) > half) return box.id;  // a later row
            if (at.x > f.midX()) continue;                         // same row, pointer past its middle
            return box.id;
        }
        return std::nullopt;
    }
};

}  // namespace kestrune
