/*
 * Implements the operations that change a modifier set, and its glyph text, as bit arithmetic on
 * the raw value.
 */
#include "KestruneRules/Chords/KeyModifiers.hpp"

namespace kestrune {

std::pair<bool, KeyModifiers> KeyModifiers::insert(KeyModifiers member) {
    // Read before the OR, after which the member would always seem present. An empty member counts
    // as not new.
    const bool isNew = !contains(member);
    rawValue |= member.rawValue;
    return {isNew, member};
}

std::optional<KeyModifiers> KeyModifiers::remove(KeyModifiers member) {
    const KeyModifiers shared = intersection(member);
    if (shared.isEmpty()) return std::nullopt;
    // Removing 2304 (Option and Command) from 768 (Shift and Command) leaves 512 and returns 256.
    rawValue &= ~member.rawValue;
    return shared;
}

std::optional<KeyModifiers> KeyModifiers::update(KeyModifiers member) {
    const KeyModifiers shared = intersection(member);
    rawValue |= member.rawValue;
    if (shared.isEmpty()) return std::nullopt;
    return shared;
}

std::string KeyModifiers::glyphs() const {
    std::string out;
    if (contains(control)) out += "⌃";
    if (contains(option)) out += "⌥";
    if (contains(shift)) out += "⇧";
    if (contains(command)) out += "⌘";
    return out;
}

}  // namespace kestrune
