/*
 * Reads and writes a chord as a keyed record, and reads a modifier set from one bare number.
 */
#include "KestruneRules/Chords/KeyChord.hpp"

#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

JSONResult<KeyModifiers> KeyModifiers::fromJSON(const JSONValue& json) {
    auto raw = decodeJSON<uint32_t>(json);
    if (!raw) return std::move(raw).error();
    // Unnamed bits are kept: 1280 (Command 256 plus caps lock 1024) stays 1280.
    return KeyModifiers(*raw);
}

JSONResult<KeyChord> KeyChord::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    KeyChord chord;
    in.required("keyCode", chord.keyCode);
    in.required("modifiers", chord.modifiers);
    return in.finish(chord);
}

JSONValue KeyChord::toJSON() const {
    KeyedWriter out;
    out.put("keyCode", keyCode);
    out.put("modifiers", modifiers);
    return std::move(out).take();
}

}  // namespace kestrune
