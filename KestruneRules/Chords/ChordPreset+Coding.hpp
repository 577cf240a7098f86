/*
 * Connects three chord enumerations to the JSON layer by specializing JSONCoding for each.
 * Encoding goes through toString and decoding through the matching parse function, so renaming a
 * text there changes the stored format and makes older values undecodable.
 */
#pragma once

// The preset enumerations are coded as their raw value texts.

#include "KestruneRules/Chords/ChordPreset.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

namespace chordcoding {
// The parser is a template argument, so one body serves all three types. A value that is not a
// string gives a mismatch error, while a string the parser rejects gives a corruption error
// quoting the text; neither falls back to a default.
template <class E, auto parse>
JSONResult<E> decodeRaw(const JSONValue& json, std::string_view what) {
    const std::string* text = json.asString();
    if (!text) return jsoncoding::mismatch("a string", json);
    if (const auto value = parse(*text)) return *value;
    return JSONError::dataCorrupted("not a " + std::string(what) + ": \"" + *text + "\"");
}
}  // namespace chordcoding

template <>
struct JSONCoding<ChordDirection> {
    static JSONResult<ChordDirection> decode(const JSONValue& json) {
        return chordcoding::decodeRaw<ChordDirection, parseChordDirection>(json, "chord direction");
    }
    static JSONValue encode(ChordDirection value) { return toString(value); }
};

template <>
struct JSONCoding<ChordModifierBase> {
    static JSONResult<ChordModifierBase> decode(const JSONValue& json) {
        return chordcoding::decodeRaw<ChordModifierBase, parseChordModifierBase>(json, "chord modifier base");
    }
    static JSONValue encode(ChordModifierBase value) { return toString(value); }
};

template <>
struct JSONCoding<ChordKeyLayout> {
    static JSONResult<ChordKeyLayout> decode(const JSONValue& json) {
        return chordcoding::decodeRaw<ChordKeyLayout, parseChordKeyLayout>(json, "chord key layout");
    }
    static JSONValue encode(ChordKeyLayout value) { return toString(value); }
};

}  // namespace kestrune
