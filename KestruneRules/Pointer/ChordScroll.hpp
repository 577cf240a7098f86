#pragma once

// Pure rules of the chord + scroll gesture: which modifier set is the chord
// and which the zoom chord, and how a wheel or trackpad delta becomes a strip
// delta or a number of focus steps. Plain values in, plain values out.

#include "KestruneRules/Chords/ChordPreset.hpp"
#include "KestruneRules/Chords/KeyModifiers.hpp"
#include "KestruneRules/Tokens/RawToken.hpp"

#include <cstdint>
#include <optional>

namespace kestrune {

struct ChordScroll {
    /// The extra modifier that turns the chord into the zoom chord
    /// (overview zoom and Quick Jump).
    enum class ZoomModifier { shift, control, command };

    /// What a swipe along one axis addresses.
    enum class SwipeTarget { windows, strips, nothing };

    /// Whole steps taken from a finger travel, and what is left of it.
    struct Steps {
        std::int64_t steps = 0;
        double remainder = 0;
        friend bool operator==(const Steps&, const Steps&) = default;
    };

    static KeyModifiers keys(ZoomModifier extra);
    /// The base plus the extra modifier; plus Shift instead when the extra one
    /// is already in the base, so the zoom chord always differs from the chord.
    static KeyModifiers zoomModifiers(ChordModifierBase base, ZoomModifier extra);

    /// The held set is exactly the base's mask: an extra or a missing key breaks it.
    static bool chordHeld(KeyModifiers held, ChordModifierBase base);
    /// The larger delta; a tie goes to the horizontal one, a NaN to the vertical.
    static double dominantAxis(double h, double v);
    /// Strip points for a delta: wheel lines count `lineStep` points each.
    static double canvasDelta(double dominant, bool precise, double lineStep, double direction, double sensitivity);
    /// Whole `step`s in the accumulated travel plus this delta; the remainder keeps
    /// the total's sign. A step that is not above 0 consumes nothing; a
    /// non-finite total or a quotient beyond 64 bits steps nothing and drops the travel.
    static Steps navigationSteps(double accumulated, double dominant, double direction, double step);
    /// Along the strip's main axis a swipe addresses windows, across a
    /// horizontal strip the lanes, across a vertical strip nothing.
    static SwipeTarget swipeTarget(std::optional<bool> horizontal, bool stripVertical);
    /// The per-feature base, else the one set globally, else command + option.
    static ChordModifierBase resolveBase(std::optional<ChordModifierBase> override,
                                         std::optional<ChordModifierBase> explicitGlobal);
};

template <>
struct RawTokenSpelling<ChordScroll::ZoomModifier> {
    static constexpr std::array<std::string_view, 3> words{"shift", "control", "command"};
};

}  // namespace kestrune
