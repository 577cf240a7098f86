#pragma once

// The error codes of the control protocol and their wire texts. Every wire text
// is the case name except internalError's, which is "internal".

#include <optional>
#include <string_view>

#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

enum class WireErrorCode {
    parseError,
    unsupportedVersion,
    unknownMethod,
    invalidParams,
    unknownCommand,
    unknownKey,
    invalidValue,
    readOnlyKey,
    failed,
    internalError,
    notReady,
    tooLarge,
    busy,
};

/// The wire text ("internal" for internalError).
std::string_view toString(WireErrorCode code);
/// The code whose wire text is exactly `text`; nothing for any other text (also "internalError").
std::optional<WireErrorCode> parseWireErrorCode(std::string_view text);

/// Coded as its wire text; a text that is no wire text does not decode.
template <>
struct JSONCoding<WireErrorCode> {
    static JSONResult<WireErrorCode> decode(const JSONValue& json);
    static JSONValue encode(WireErrorCode code) { return toString(code); }
};

}  // namespace kestrune
