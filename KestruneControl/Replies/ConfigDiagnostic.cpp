/*
 * Converts a diagnostic to and from JSON; both directions spell out the same keys by hand, so a
 * member added or renamed in one has to be changed in the other for a round trip to hold.
 */
#include "KestruneControl/Replies/ConfigDiagnostic.hpp"

namespace kestrune {

JSONResult<ConfigDiagnostic> ConfigDiagnostic::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    ConfigDiagnostic d;
    in.required("severity", d.severity);
    in.optional("key", d.key);
    in.optional("line", d.line);
    in.optional("column", d.column);
    in.required("message", d.message);
    return in.finish(std::move(d));
}

JSONValue ConfigDiagnostic::toJSON() const {
    KeyedWriter out;
    out.put("severity", severity);
    out.put("key", key);
    out.put("line", line);
    out.put("column", column);
    out.put("message", message);
    return std::move(out).take();
}

}  // namespace kestrune
