/*
 * Judges a recorded chord by a fixed series of tests and returns the verdict of the first one that
 * applies.
 */
#include "KestruneRules/Chords/ShortcutValidation.hpp"

namespace kestrune {

const std::unordered_set<uint32_t>& ShortcutValidation::functionKeys() {
    // Holds the same twenty codes as the switch in isFunctionKey; change both together or they
    // will disagree.
    static const std::unordered_set<uint32_t> keys = {122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                                      103, 111, 105, 107, 113, 106, 64, 79,  80,  90};
    return keys;
}

bool ShortcutValidation::isFunctionKey(uint32_t keyCode) {
    switch (keyCode) {
    case 122: case 120: case 99: case 118: case 96: case 97: case 98: case 100: case 101: case 109:
    case 103: case 111: case 105: case 107: case 113: case 106: case 64: case 79: case 80: case 90:
        return true;
    default:
        return false;
    }
}

ShortcutCheck ShortcutValidation::check(const KeyChord& chord, bool fnHeld, const std::optional<std::string>& owner,
                                        std::span<const ReservedChord> reserved) {
    if (fnHeld) return {ShortcutCheck::FnOrGlobe{}};
    // Shift does not count: key 1 with mask 512 needs a modifier, while key 122 with the same mask
    // goes on as a function key.
    constexpr uint32_t realModifiers = KeyModifiers::commandBit | KeyModifiers::optionBit | KeyModifiers::controlBit;
    if ((chord.modifiers & realModifiers) == 0 && !isFunctionKey(chord.keyCode)) {
        return {ShortcutCheck::NeedsModifier{}};
    }
    // Placed before the reserved list, so a chord that is both owned and reserved is reported as
    // UsedBy.
    if (owner) return {ShortcutCheck::UsedBy{*owner}};
    for (const auto& entry : reserved) {
        if (entry.chord.keyCode == chord.keyCode && entry.chord.modifiers == chord.modifiers) {
            return {ShortcutCheck::Reserved{entry.feature}};
        }
    }
    return {ShortcutCheck::Accept{}};
}

}  // namespace kestrune
