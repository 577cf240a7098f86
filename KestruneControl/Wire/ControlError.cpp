/*
 * Maps the error member of a reply to and from JSON, with code and message mandatory and detail
 * optional; the code is read as plain text and not checked against WireErrorCode.
 */
#include "KestruneControl/Wire/ControlError.hpp"

namespace kestrune {

JSONResult<ControlError> ControlError::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    ControlError e;
    in.required("code", e.code);
    in.required("message", e.message);
    in.optional("detail", e.detail);
    return in.finish(std::move(e));
}

JSONValue ControlError::toJSON() const {
    KeyedWriter out;
    out.put("code", code);
    out.put("message", message);
    out.put("detail", detail);
    return std::move(out).take();
}

}  // namespace kestrune
