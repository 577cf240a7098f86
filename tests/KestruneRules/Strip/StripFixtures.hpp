/*
 * Builds displays, slots and a configuration with few arguments, so that strip tests state only
 * the values they are about. It also turns geometry and dispositions into text for failure
 * messages. Functions are inline because several test sources include them.
 */
#pragma once

// Small builders shared by the strip tests.

#include "KestruneRules/Strip/StripLayout.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kestrune {

// Readable failure messages for geometry values.
inline void PrintTo(const Rect& r, std::ostream* os) { *os << toString(r); }
// GoogleTest finds these through the namespace of the argument's type, so they have to stay in
// kestrune and not in kestrune::testing.
inline void PrintTo(const Point& p, std::ostream* os) { *os << toString(p); }
inline void PrintTo(const Size& s, std::ostream* os) { *os << toString(s); }

}  // namespace kestrune

namespace kestrune::testing {

inline StripLayout::Configuration appConfiguration(CenteringMode mode = CenteringMode::fillToEdges,
                                                   PeekTailMode peek = PeekTailMode::park) {
    // The values are matched by position, so reordering the number fields of Configuration would
    // shift them without a compile error.
    return StripLayout::Configuration{8, 0, 0, 40, 0.6, 0.05, 1, mode, peek, 360};
}

inline StripLayout::Display display(std::uint32_t id, Rect visible, Rect full, Axis axis = Axis::horizontal) {
    return StripLayout::Display{id, visible, full, axis};
}

/// A 1440 × 900 display with a 25-point menu bar at `x`.
inline StripLayout::Display laptop(std::uint32_t id = 1, double x = 0, Axis axis = Axis::horizontal) {
    return display(id, Rect{x, 25, 1440, 875}, Rect{x, 0, 1440, 900}, axis);
}

// Fields not set here keep their defaults, and packStrip() works out canvasX anew.
inline StripLayout::Slot slot(std::uint32_t id, double width, double canvasX = 0) {
    StripLayout::Slot s;
    s.id = id;
    s.width = width;
    s.canvasX = canvasX;
    return s;
}

inline std::string describe(const StripLayout::Disposition& d) {
    if (const auto* place = std::get_if<StripLayout::Place>(&d)) {
        return "place " + toString(place->target) + (place->clipped ? " clipped" : "") +
               (place->trimmed ? " trimmed" : "");
    }
    // Any alternative other than Place ends up here.
    return "park";
}

}  // namespace kestrune::testing
