#pragma once

// The overview's interactive mode: what a click does, whether a pending hover
// still holds, which modifiers navigate. It belongs to the reserved
// "zoom.interact" value; the overview itself uses navigation only.

#include "KestruneRules/Chords/ChordPreset.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune {

struct ZoomInteract {
    enum class ClickMode { zoomIn, focus, exit, none };
    /// "zoom-in", "focus", "exit", "none".
    static std::string_view toString(ClickMode mode);
    /// Exactly one of the four texts.
    static std::optional<ClickMode> parseClickMode(std::string_view raw);

    static ClickMode clickMode(bool interact, bool chordHeld, bool onWindow);
    /// The armed hover is still current, no button is held and the pointer is
    /// still over the pending window.
    static bool hoverStillValid(std::uint32_t pending, int armedGeneration, std::optional<int> generation,
                                bool buttonsHeld, std::optional<std::uint32_t> hitNow);
    /// The base's Carbon mask with Shift; 0 outside the interactive mode.
    static std::uint32_t navigationModifiers(bool interact, ChordModifierBase base);
};

}  // namespace kestrune
