/*
 * Reads and writes the three head fields of a request; a version is only required to be present
 * here, and whether it is supported is left to the caller.
 */
#include "KestruneControl/Wire/ControlRequestHead.hpp"

namespace kestrune {

JSONResult<ControlRequestHead> ControlRequestHead::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    ControlRequestHead head;
    in.required("v", head.v);
    in.required("id", head.id);
    in.required("method", head.method);
    return in.finish(std::move(head));
}

JSONValue ControlRequestHead::toJSON() const {
    KeyedWriter out;
    out.put("v", v);
    out.put("id", id);
    out.put("method", method);
    return std::move(out).take();
}

}  // namespace kestrune
