/*
 * Maps each error code to its wire text and back through one table indexed by the enum's numeric
 * value, so the texts must stand in the enum's order.
 */
#include "KestruneControl/Wire/WireErrorCode.hpp"

#include <array>

namespace kestrune {

namespace {
constexpr std::array<std::string_view, 13> kWireTexts = {
    "parseError", "unsupportedVersion", "unknownMethod", "invalidParams", "unknownCommand",
    "unknownKey", "invalidValue",       "readOnlyKey",   "failed",        "internal",
    "notReady",   "tooLarge",           "busy",
};
// A code inserted before busy stops the build until a text is added; two swapped texts still
// compile.
static_assert(kWireTexts.size() == size_t(WireErrorCode::busy) + 1);
}  // namespace

std::string_view toString(WireErrorCode code) { return kWireTexts[size_t(code)]; }

std::optional<WireErrorCode> parseWireErrorCode(std::string_view text) {
    for (size_t i = 0; i < kWireTexts.size(); ++i)
        if (kWireTexts[i] == text) return WireErrorCode(i);
    return std::nullopt;
}

JSONResult<WireErrorCode> JSONCoding<WireErrorCode>::decode(const JSONValue& json) {
    auto text = jsoncoding::decodeString(json);
    if (!text) return std::move(text).error();
    // The match is exact, so case and spaces count.
    if (const auto code = parseWireErrorCode(*text)) return *code;
    return JSONError::dataCorrupted("unknown error code: " + *text);
}

}  // namespace kestrune
