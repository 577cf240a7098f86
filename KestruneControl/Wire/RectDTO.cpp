/*
 * Converts rectangles from the geometry type to a flat wire form, and that form to and from JSON.
 */
#include "KestruneControl/Wire/RectDTO.hpp"

namespace kestrune {

RectDTO RectDTO::from(const Rect& rect) {
    // Standardizing flips negative sizes: x 10 with width -4 becomes x 6 with width 4. fromJSON
    // does no such step.
    const Rect r = rect.standardized();
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

JSONResult<RectDTO> RectDTO::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    RectDTO r;
    in.required("x", r.x);
    in.required("y", r.y);
    in.required("width", r.width);
    in.required("height", r.height);
    return in.finish(std::move(r));
}

JSONValue RectDTO::toJSON() const {
    KeyedWriter out;
    out.put("x", x);
    out.put("y", y);
    out.put("width", width);
    out.put("height", height);
    return std::move(out).take();
}

}  // namespace kestrune
