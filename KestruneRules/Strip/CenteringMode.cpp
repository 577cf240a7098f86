/*
 * Maps modes to text and back and steps through them in a ring. Parsing compares against
 * toString's own output, so a new mode must be added to both switches and to allCenteringModes.
 */
#include "KestruneRules/Strip/CenteringMode.hpp"

namespace kestrune {

std::string_view toString(CenteringMode mode) {
    switch (mode) {
        case CenteringMode::alwaysCenter: return "alwaysCenter";
        case CenteringMode::fillToEdges: return "fillToEdges";
        case CenteringMode::edgePacked: return "edgePacked";
    }
    // Reached only by a value that is none of the enumerators.
    return "alwaysCenter";
}

std::optional<CenteringMode> parseCenteringMode(std::string_view text) {
    for (CenteringMode mode : allCenteringModes) {
        if (toString(mode) == text) return mode;
    }
    return std::nullopt;
}

CenteringMode next(CenteringMode mode) {
    switch (mode) {
        case CenteringMode::alwaysCenter: return CenteringMode::fillToEdges;
        case CenteringMode::fillToEdges: return CenteringMode::edgePacked;
        case CenteringMode::edgePacked: return CenteringMode::alwaysCenter;
    }
    return CenteringMode::alwaysCenter;
}

}  // namespace kestrune
