#pragma once

// Keyed JSON coding of word-valued enumerations: a token is its word, and a
// word that is not one of the enumeration's fails the decoding.

#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Tokens/RawToken.hpp"

#include <string>

namespace kestrune {

template <RawToken T>
struct JSONCoding<T> {
    static JSONResult<T> decode(const JSONValue& json) {
        const std::string* text = json.asString();
        if (!text) return jsoncoding::mismatch("a string", json);
        if (auto token = fromRawValue<T>(*text)) return *token;
        return JSONError::dataCorrupted("unknown word \"" + *text + "\"");
    }
    static JSONValue encode(T token) { return rawValue(token); }
};

}  // namespace kestrune
