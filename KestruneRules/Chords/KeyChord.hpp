#pragma once

// A keyboard shortcut: a platform virtual key code plus raw Carbon modifier bits.

#include "KestruneRules/Chords/KeyModifiers.hpp"
#include "KestruneRules/JSON/JSONError.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"

#include <compare>
#include <cstdint>
#include <functional>
#include <string>

namespace kestrune {

struct KeyChord {
    uint32_t keyCode = 0;
    /// Raw Carbon bits, unmasked: a caps-lock bit makes a different chord that prints alike.
    uint32_t modifiers = 0;

    /// The four modifier bits of `modifiers`.
    KeyModifiers modifierSet() const { return KeyModifiers(modifiers).intersection(KeyModifiers::all); }
    /// Glyphs then key label, nothing between them ("⌥⌘S").
    std::string displayString() const;
    /// Printable label of a key code; "key" and the decimal code for keys without one.
    static std::string keyLabel(uint32_t keyCode);

    /// A keyed record {"keyCode", "modifiers"}; both members are required unsigned 32-bit numbers.
    static JSONResult<KeyChord> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;

    friend bool operator==(const KeyChord&, const KeyChord&) = default;
    friend auto operator<=>(const KeyChord&, const KeyChord&) = default;
};

}  // namespace kestrune

template <>
struct std::hash<kestrune::KeyChord> {
    size_t operator()(const kestrune::KeyChord& c) const noexcept {
        return std::hash<uint64_t>{}((uint64_t(c.keyCode) << 32) | c.modifiers);
    }
};
