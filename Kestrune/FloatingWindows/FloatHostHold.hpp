#pragma once

// Why the last float host sync held off and sent nothing.

#include <string_view>

namespace kestrune {

enum class FloatHostHold { spacesUnresolved, windowListFailed, sendInFlight, missionControlOpen };

/// The case's name, as the dump prints it.
constexpr std::string_view rawValue(FloatHostHold hold) {
    switch (hold) {
    case FloatHostHold::spacesUnresolved: return "spacesUnresolved";
    case FloatHostHold::windowListFailed: return "windowListFailed";
    case FloatHostHold::sendInFlight: return "sendInFlight";
    case FloatHostHold::missionControlOpen: return "missionControlOpen";
    }
    return "";
}

}  // namespace kestrune
