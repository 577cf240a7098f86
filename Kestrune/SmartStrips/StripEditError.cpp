/*
 * Supplies the closing words for notes such as "Could not rename strip: ", so the texts carry no
 * full stop.
 */
#include "Kestrune/SmartStrips/StripEditError.hpp"

namespace kestrune {

std::string_view toString(StripEditError error) {
    switch (error) {
        case StripEditError::emptyName: return "name is empty";
        case StripEditError::notInStrip: return "the window is in no strip";
        case StripEditError::stripsUnavailable: return "strips are not available on this Desktop";
        case StripEditError::writeFailed: return "config.toml could not be written";
        case StripEditError::unrecognizedValue:
            return "config.toml holds an unrecognized Smart Strips value that this edit would replace";
        case StripEditError::smartStripsOff: return "Smart Strips is off in Labs";
    }
    // Reached only by a value outside the enumerators, as the switch handles each of them.
    return "";
}

}  // namespace kestrune
