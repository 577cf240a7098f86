/*
 * Spells the click modes and parses them back, and decides clicks, hovers and navigation modifiers
 * from the arguments alone. Parsing compares against the spelling function, so a word is written
 * in one place.
 */
#include "KestruneRules/Zoom/ZoomInteract.hpp"

#include "KestruneRules/Chords/KeyModifiers.hpp"

namespace kestrune {

std::string_view ZoomInteract::toString(ClickMode mode) {
    switch (mode) {
        case ClickMode::zoomIn:
            return "zoom-in";
        case ClickMode::focus:
            return "focus";
        case ClickMode::exit:
            return "exit";
        case ClickMode::none:
            return "none";
    }
    return "none";
}

std::optional<ZoomInteract::ClickMode> ZoomInteract::parseClickMode(std::string_view raw) {
    // A new mode has to join this list, or its word will not parse.
    for (auto mode : {ClickMode::zoomIn, ClickMode::focus, ClickMode::exit, ClickMode::none}) {
        if (toString(mode) == raw) return mode;
    }
    return std::nullopt;
}

ZoomInteract::ClickMode ZoomInteract::clickMode(bool interact, bool chordHeld, bool onWindow) {
    if (interact && !chordHeld) return onWindow ? ClickMode::focus : ClickMode::none;
    return onWindow ? ClickMode::zoomIn : ClickMode::exit;
}

bool ZoomInteract::hoverStillValid(std::uint32_t pending, int armedGeneration, std::optional<int> generation,
                                   bool buttonsHeld, std::optional<std::uint32_t> hitNow) {
    // Empty optionals equal no value, so a missing generation or a pointer over no window ends the
    // hover.
    return generation == armedGeneration && !buttonsHeld && hitNow == pending;
}

std::uint32_t ZoomInteract::navigationModifiers(bool interact, ChordModifierBase base) {
    if (!interact) return 0;
    return carbonMask(base) | KeyModifiers::shiftBit;
}

}  // namespace kestrune
