/*
 * Converts the configuration replies to and from JSON. Each fromJSON fills a default-made reply
 * through one KeyedReader and lets finish produce the result, while toJSON writes the same keys in
 * the same order. Members that are themselves JSONValue go through requiredValue, which accepts
 * null but reports a missing key.
 */
#include "KestruneControl/Replies/ConfigReplies.hpp"

namespace kestrune {

namespace {
// A required JSONValue member may hold null, which is not the same as missing.
void requiredValue(KeyedReader& in, std::string_view key, JSONValue& out) {
    // After an earlier failure nothing is looked up, so this helper adds no second error to the
    // reader.
    if (!in.ok()) return;
    if (const JSONValue* member = in.find(key)) {
        out = *member;
    } else {
        in.fail(key, JSONError::keyNotFound(key));
    }
}
}  // namespace

JSONResult<ConfigGetReply> ConfigGetReply::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    ConfigGetReply r;
    in.required("key", r.key);
    requiredValue(in, "value", r.value);
    // The member has a trailing underscore because explicit is a C++ keyword; the JSON key goes
    // without it.
    in.required("explicit", r.explicit_);
    requiredValue(in, "defaultValue", r.defaultValue);
    in.optional("note", r.note);
    return in.finish(std::move(r));
}

JSONValue ConfigGetReply::toJSON() const {
    KeyedWriter out;
    out.put("key", key);
    out.put("value", value);
    out.put("explicit", explicit_);
    out.put("defaultValue", defaultValue);
    out.put("note", note);
    return std::move(out).take();
}

JSONResult<ConfigGetAllReply> ConfigGetAllReply::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    ConfigGetAllReply r;
    // Any JSON value is accepted here, null included; its inner shape is not checked.
    requiredValue(in, "effective", r.effective);
    in.required("explicitKeys", r.explicitKeys);
    in.required("diagnostics", r.diagnostics);
    return in.finish(std::move(r));
}

JSONValue ConfigGetAllReply::toJSON() const {
    KeyedWriter out;
    out.put("effective", effective);
    out.put("explicitKeys", explicitKeys);
    out.put("diagnostics", diagnostics);
    return std::move(out).take();
}

JSONResult<ConfigReloadReply> ConfigReloadReply::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    ConfigReloadReply r;
    // False is a normal answer that arrives with its diagnostics, not a decoding error.
    in.required("applied", r.applied);
    in.required("diagnostics", r.diagnostics);
    return in.finish(std::move(r));
}

JSONValue ConfigReloadReply::toJSON() const {
    KeyedWriter out;
    out.put("applied", applied);
    out.put("diagnostics", diagnostics);
    return std::move(out).take();
}

}  // namespace kestrune
