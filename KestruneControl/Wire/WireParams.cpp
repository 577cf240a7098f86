/*
 * Converts the params records to and from JSON objects. Each fromJSON lets a KeyedReader fill a
 * default-built record, and finish turns record and reader into the result; each toJSON puts the
 * members into a KeyedWriter and takes the value out. The key texts are spelled out once per
 * direction, so a renamed key has to change in both methods, or a record no longer reads back what
 * was written.
 */
#include "KestruneControl/Wire/WireParams.hpp"

namespace kestrune {

JSONResult<ActionParams> ActionParams::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    ActionParams p;
    in.required("command", p.command);
    // The reads above hand nothing back that is tested here, so finish has to come last: its
    // result alone tells the caller whether decoding worked.
    return in.finish(std::move(p));
}
JSONValue ActionParams::toJSON() const {
    KeyedWriter out;
    out.put("command", command);
    return std::move(out).take();
}

JSONResult<ConfigGetParams> ConfigGetParams::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    ConfigGetParams p;
    // p.key starts as nullopt, the value that asks for the whole configuration, so a request need
    // not name a key.
    in.optional("key", p.key);
    return in.finish(std::move(p));
}
JSONValue ConfigGetParams::toJSON() const {
    KeyedWriter out;
    out.put("key", key);
    return std::move(out).take();
}

JSONResult<ConfigSetParams> ConfigSetParams::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    ConfigSetParams p;
    in.required("key", p.key);
    // The member is a string, so a numeric setting travels as text, for example "12" and not 12.
    in.required("value", p.value);
    return in.finish(std::move(p));
}
JSONValue ConfigSetParams::toJSON() const {
    KeyedWriter out;
    out.put("key", key);
    out.put("value", value);
    return std::move(out).take();
}

JSONResult<ConfigUnsetParams> ConfigUnsetParams::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    ConfigUnsetParams p;
    in.required("key", p.key);
    return in.finish(std::move(p));
}
JSONValue ConfigUnsetParams::toJSON() const {
    KeyedWriter out;
    out.put("key", key);
    return std::move(out).take();
}

JSONResult<WindowSnoozeParams> WindowSnoozeParams::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    WindowSnoozeParams p;
    in.required("windowID", p.windowID);
    // Required, because the member's default is the epoch, a real time that could not be told from
    // a sent one.
    in.required("deadline", p.deadline);
    return in.finish(std::move(p));
}
JSONValue WindowSnoozeParams::toJSON() const {
    KeyedWriter out;
    out.put("windowID", windowID);
    out.put("deadline", deadline);
    return std::move(out).take();
}

JSONResult<WindowUnsnoozeParams> WindowUnsnoozeParams::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    WindowUnsnoozeParams p;
    in.required("windowID", p.windowID);
    return in.finish(std::move(p));
}
JSONValue WindowUnsnoozeParams::toJSON() const {
    KeyedWriter out;
    out.put("windowID", windowID);
    return std::move(out).take();
}

JSONResult<WindowFocusParams> WindowFocusParams::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    WindowFocusParams p;
    in.required("windowID", p.windowID);
    return in.finish(std::move(p));
}
JSONValue WindowFocusParams::toJSON() const {
    KeyedWriter out;
    out.put("windowID", windowID);
    return std::move(out).take();
}

JSONResult<DumpTraceParams> DumpTraceParams::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    DumpTraceParams p;
    in.optional("path", p.path);
    return in.finish(std::move(p));
}
JSONValue DumpTraceParams::toJSON() const {
    KeyedWriter out;
    out.put("path", path);
    return std::move(out).take();
}

}  // namespace kestrune
