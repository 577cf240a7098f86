/*
 * Converts the focused-window reply to and from JSON; every field is optional, so a reply with no
 * window still decodes, and the reader must check each field before using it.
 */
#include "KestruneControl/Wire/FocusedWindowReply.hpp"

namespace kestrune {

JSONResult<FocusedWindowReply> FocusedWindowReply::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    FocusedWindowReply r;
    in.optional("window", r.window);
    in.optional("systemFocusedWindowID", r.systemFocusedWindowID);
    in.optional("focusReadFailed", r.focusReadFailed);
    return in.finish(std::move(r));
}

JSONValue FocusedWindowReply::toJSON() const {
    KeyedWriter out;
    out.put("window", window);
    out.put("systemFocusedWindowID", systemFocusedWindowID);
    out.put("focusReadFailed", focusReadFailed);
    return std::move(out).take();
}

}  // namespace kestrune
