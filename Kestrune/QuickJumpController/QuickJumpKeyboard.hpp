#pragma once

// The glyphs the current keyboard layout types on each key, upper-cased, and
// which of the 30 slot keys can carry labels.

#include "KestruneRules/Chords/KeyChord.hpp"
#include "Platform/KeyboardLayouts/KeyboardLayouts.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace kestrune {

struct QuickJumpKeyboard {
    /// Key code to the text it types; keys without a printable glyph are absent.
    std::map<uint32_t, std::string> glyphs;

    /// The current layout's table; nothing without a layout, its data, or 40 bytes of it.
    static std::optional<QuickJumpKeyboard> current(KeyboardLayouts& layouts);
    /// Codes 0…127 translated without modifiers; failures, empty answers and
    /// control characters are skipped.
    static QuickJumpKeyboard glyphTable(KeyboardLayouts& layouts, const KeyboardLayout& layout);

    /// Slots whose key has a glyph and whose chord with `modifiers` no binding occupies.
    std::set<int> availableSlots(const std::function<bool(const KeyChord&)>& occupied, KeyModifiers modifiers) const;

    friend bool operator==(const QuickJumpKeyboard&, const QuickJumpKeyboard&) = default;
};

}  // namespace kestrune
