/*
 * Converts the result records to and from JSON, with the same keys in fromJSON and toJSON so that
 * one side reads back what the other wrote.
 */
#include "KestruneControl/Wire/WireResults.hpp"

namespace kestrune {

JSONResult<ActionResult> ActionResult::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    ActionResult r;
    in.required("command", r.command);
    // Three states matter here: true, false and not reported, so a caller should not treat an
    // empty value as false.
    in.optional("changed", r.changed);
    in.optional("note", r.note);
    return in.finish(std::move(r));
}
JSONValue ActionResult::toJSON() const {
    KeyedWriter out;
    out.put("command", command);
    out.put("changed", changed);
    out.put("note", note);
    return std::move(out).take();
}

JSONResult<SnoozeResult> SnoozeResult::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    SnoozeResult r;
    in.required("windowID", r.windowID);
    in.required("deadline", r.deadline);
    // finish yields the record or an error; the fields read above should not be used before it.
    return in.finish(std::move(r));
}
JSONValue SnoozeResult::toJSON() const {
    KeyedWriter out;
    out.put("windowID", windowID);
    out.put("deadline", deadline);
    return std::move(out).take();
}

JSONResult<DumpTraceResult> DumpTraceResult::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    DumpTraceResult r;
    in.required("path", r.path);
    in.required("lines", r.lines);
    return in.finish(std::move(r));
}
JSONValue DumpTraceResult::toJSON() const {
    KeyedWriter out;
    out.put("path", path);
    out.put("lines", lines);
    return std::move(out).take();
}

}  // namespace kestrune
