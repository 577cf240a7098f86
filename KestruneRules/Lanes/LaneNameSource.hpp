#pragma once

#include "KestruneRules/JSON/KeyedRecord.hpp"

#include <optional>
#include <string_view>

namespace kestrune {

/// Where a lane's name came from. Stored as its text ("user", "app-default").
enum class LaneNameSource { user, appDefault };

std::string_view toString(LaneNameSource source);
/// Exactly the stored texts; anything else (the case names included) gives absent.
std::optional<LaneNameSource> parseLaneNameSource(std::string_view text);

/// Coded as its text; a text that names no source fails to decode.
template <>
struct JSONCoding<LaneNameSource> {
    static JSONResult<LaneNameSource> decode(const JSONValue& json);
    static JSONValue encode(LaneNameSource source);
};

}  // namespace kestrune
