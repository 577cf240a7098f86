#pragma once

// Pure rules of the chord + scroll gesture. So far the extra zoom modifier,
// which the configuration stores, and the zoom chord it makes with a base.

#include "KestruneRules/Chords/ChordPreset.hpp"
#include "KestruneRules/Chords/KeyModifiers.hpp"
#include "KestruneRules/Tokens/RawToken.hpp"

namespace kestrune {

struct ChordScroll {
    /// The extra modifier that turns the chord into the zoom chord
    /// (overview zoom and Quick Jump).
    enum class ZoomModifier { shift, control, command };

    static KeyModifiers keys(ZoomModifier extra);
    /// The base plus the extra modifier; plus Shift instead when the extra one
    /// is already in the base, so the zoom chord always differs from the chord.
    static KeyModifiers zoomModifiers(ChordModifierBase base, ZoomModifier extra);
};

template <>
struct RawTokenSpelling<ChordScroll::ZoomModifier> {
    static constexpr std::array<std::string_view, 3> words{"shift", "control", "command"};
};

}  // namespace kestrune
