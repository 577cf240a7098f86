#include "KestruneRules/Lanes/LaneNameSource.hpp"

namespace kestrune {

std::string_view toString(LaneNameSource source) {
    switch (source) {
    case LaneNameSource::user: return "user";
    case LaneNameSource::appDefault: return "app-default";
    }
    return "user";
}

std::optional<LaneNameSource> parseLaneNameSource(std::string_view text) {
    if (text == "user") return LaneNameSource::user;
    if (text == "app-default") return LaneNameSource::appDefault;
    return std::nullopt;
}

}  // namespace kestrune
