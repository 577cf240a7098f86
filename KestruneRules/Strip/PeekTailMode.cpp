/*
 * Converts the mode to its raw text and back; toString gives "park" for every value but trim.
 */
#include "KestruneRules/Strip/PeekTailMode.hpp"

namespace kestrune {

std::string_view toString(PeekTailMode mode) {
    return mode == PeekTailMode::trim ? "trim" : "park";
}

std::optional<PeekTailMode> parsePeekTailMode(std::string_view text) {
    if (text == "park") return PeekTailMode::park;
    if (text == "trim") return PeekTailMode::trim;
    return std::nullopt;
}

}  // namespace kestrune
