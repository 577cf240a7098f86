#pragma once

// A rectangle in global coordinates (origin at the primary display's top-left, y down), as
// // an object with x, y, width and height.

#include <cstdint>
#include <optional>
#include <string>

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

struct RectDTO {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    /// The system's rectangle: its standardised origin and its (non-negative) size.
    static RectDTO from(const Rect& rect);

    static JSONResult<RectDTO> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const RectDTO&, const RectDTO&) = default;
};

}  // namespace kestrune
