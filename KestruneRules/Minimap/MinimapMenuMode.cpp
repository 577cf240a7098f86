/*
 * Maps presets to text and back, and words the switch's state. Parsing compares against the
 * printed names, so a name is spelled in one place, but a new preset must also join the list of
 * cases to be parsed.
 */
#include "KestruneRules/Minimap/MinimapMenuMode.hpp"

namespace kestrune {

std::string_view toString(MinimapMenuMode mode) {
    switch (mode) {
        case MinimapMenuMode::pinned: return "pinned";
        case MinimapMenuMode::peek: return "peek";
        case MinimapMenuMode::manual: return "manual";
    }
    return "manual";
}

std::optional<MinimapMenuMode> parseMinimapMenuMode(std::string_view text) {
    for (MinimapMenuMode mode : MinimapMenuModes::allCases)
        if (toString(mode) == text) return mode;
    return std::nullopt;
}

std::string MinimapMenuModes::stateText(std::int64_t enabledDisplays, std::int64_t totalDisplays) {
    // With 0 of 0 displays both tests would hold; this order gives "Off".
    if (enabledDisplays <= 0) return "Off";
    if (enabledDisplays >= totalDisplays) return "On";
    return "On for " + std::to_string(enabledDisplays) + " of " + std::to_string(totalDisplays) + " displays";
}

}  // namespace kestrune
