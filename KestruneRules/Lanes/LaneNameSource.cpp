/*
 * Converts a lane name's source to its stored text and back, and builds the JSON coding on those
 * same two functions so both forms stay in step.
 */
#include "KestruneRules/Lanes/LaneNameSource.hpp"

namespace kestrune {

std::string_view toString(LaneNameSource source) {
    switch (source) {
    case LaneNameSource::user: return "user";
    case LaneNameSource::appDefault: return "app-default";
    }
    // Reached only by a value outside the enumerators, since the switch returns for both.
    return "user";
}

std::optional<LaneNameSource> parseLaneNameSource(std::string_view text) {
    if (text == "user") return LaneNameSource::user;
    if (text == "app-default") return LaneNameSource::appDefault;
    return std::nullopt;
}

JSONResult<LaneNameSource> JSONCoding<LaneNameSource>::decode(const JSONValue& json) {
    auto text = jsoncoding::decodeString(json);
    if (!text) return std::move(text).error();
    if (auto source = parseLaneNameSource(*text)) return *source;
    return JSONError::dataCorrupted("not a lane name source: \"" + *text + "\"");
}

JSONValue JSONCoding<LaneNameSource>::encode(LaneNameSource source) { return toString(source); }

}  // namespace kestrune
