/*
 * Turns held modifiers and scroll deltas into chord matches, strip movement and focus steps.
 * Nothing is stored here: the caller passes the accumulated travel in and must carry the returned
 * remainder into the next call, or slow scrolling would never add up to a step.
 */
#include "KestruneRules/Pointer/ChordScroll.hpp"

#include <cmath>

namespace kestrune {

KeyModifiers ChordScroll::keys(ZoomModifier extra) {
    switch (extra) {
        case ZoomModifier::shift: return KeyModifiers::shift;
        case ZoomModifier::control: return KeyModifiers::control;
        case ZoomModifier::command: return KeyModifiers::command;
    }
    // Reached only by a value outside the enumerators, so the function still returns a modifier.
    return KeyModifiers::shift;
}

KeyModifiers ChordScroll::zoomModifiers(ChordModifierBase base, ZoomModifier extra) {
    const KeyModifiers mask = modifierKeys(base);
    const KeyModifiers added = keys(extra);
    // Command + option with an extra command would equal the plain chord, so it becomes command +
    // option + shift.
    return mask.unionWith(mask.isDisjoint(added) ? added : KeyModifiers::shift);
}

bool ChordScroll::chordHeld(KeyModifiers held, ChordModifierBase base) { return held == modifierKeys(base); }

double ChordScroll::dominantAxis(double h, double v) { return std::fabs(v) <= std::fabs(h) ? h : v; }

double ChordScroll::canvasDelta(double dominant, bool precise, double lineStep, double direction,
                                double sensitivity) {
    const double d = precise ? dominant : dominant * lineStep;
    return sensitivity * (direction * d);
}

ChordScroll::Steps ChordScroll::navigationSteps(double accumulated, double dominant, double direction, double step) {
    // Written as a negation so that a NaN step is caught too. This delta is not added to the
    // travel.
    if (!(step > 0)) return {0, accumulated};
    const double total = accumulated + dominant * direction;
    if (!std::isfinite(total)) return {0, 0};
    // Truncation goes toward zero, so both directions behave alike: a total of 35 with step 10
    // gives 3 steps and 5 left, and -35 gives -3 and -5.
    const double q = std::trunc(total / step);
    // 2^63 itself is out of range; anything below it in magnitude converts.
    constexpr double limit = 9223372036854775808.0;
    // A finite total over a tiny step can still overflow the quotient, and converting an
    // out-of-range double to an integer is undefined.
    if (!std::isfinite(q) || q >= limit || q < -limit) return {0, 0};
    return {static_cast<std::int64_t>(q), total - step * q};
}

ChordScroll::SwipeTarget ChordScroll::swipeTarget(std::optional<bool> horizontal, bool stripVertical) {
    if (!horizontal) return SwipeTarget::windows;
    // Unequal flags mean the swipe runs along the strip, for example a horizontal swipe on a
    // horizontal strip.
    if (*horizontal != stripVertical) return SwipeTarget::windows;
    return *horizontal ? SwipeTarget::nothing : SwipeTarget::strips;
}

ChordModifierBase ChordScroll::resolveBase(std::optional<ChordModifierBase> override,
                                           std::optional<ChordModifierBase> explicitGlobal) {
    if (override) return *override;
    if (explicitGlobal) return *explicitGlobal;
    return ChordModifierBase::commandOption;
}

}  // namespace kestrune
