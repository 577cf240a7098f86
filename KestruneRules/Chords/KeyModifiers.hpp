#pragma once

// A set of Carbon modifier bits, the numbers the system hot-key interface takes.
// Bits other than the four named ones (caps lock 1024, for instance) may be
// present in a raw value and are kept, but nothing here gives them a meaning.

#include "KestruneRules/JSON/JSONError.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace kestrune {

struct KeyModifiers {
    uint32_t rawValue = 0;

    static constexpr uint32_t commandBit = 256;
    static constexpr uint32_t shiftBit = 512;
    static constexpr uint32_t optionBit = 2048;
    static constexpr uint32_t controlBit = 4096;

    static const KeyModifiers command;
    static const KeyModifiers shift;
    static const KeyModifiers option;
    static const KeyModifiers control;
    static const KeyModifiers all;

    constexpr KeyModifiers() = default;
    constexpr explicit KeyModifiers(uint32_t raw) : rawValue(raw) {}
    constexpr KeyModifiers(std::initializer_list<KeyModifiers> members) {
        for (auto m : members) rawValue |= m.rawValue;
    }

    constexpr KeyModifiers unionWith(KeyModifiers o) const { return KeyModifiers(rawValue | o.rawValue); }
    constexpr KeyModifiers intersection(KeyModifiers o) const { return KeyModifiers(rawValue & o.rawValue); }
    constexpr KeyModifiers symmetricDifference(KeyModifiers o) const { return KeyModifiers(rawValue ^ o.rawValue); }
    constexpr KeyModifiers subtracting(KeyModifiers o) const { return KeyModifiers(rawValue & ~o.rawValue); }

    /// Every bit of `member` is present.
    constexpr bool contains(KeyModifiers member) const { return (rawValue & member.rawValue) == member.rawValue; }
    constexpr bool isSubset(KeyModifiers o) const { return (rawValue & ~o.rawValue) == 0; }
    constexpr bool isSuperset(KeyModifiers o) const { return o.isSubset(*this); }
    constexpr bool isDisjoint(KeyModifiers o) const { return (rawValue & o.rawValue) == 0; }
    constexpr bool isEmpty() const { return rawValue == 0; }

    /// (whether any bit of `member` was new, the member).
    std::pair<bool, KeyModifiers> insert(KeyModifiers member);
    /// The shared bits, cleared from the set; nothing when none were shared.
    std::optional<KeyModifiers> remove(KeyModifiers member);
    /// Adds the member's bits; returns the bits that were already present, or nothing.
    std::optional<KeyModifiers> update(KeyModifiers member);

    /// "⌃⌥⇧⌘" order, only the present members; other bits are ignored.
    std::string glyphs() const;
    /// Pressed in a text field, the chord would type a character (no Command, no Control).
    constexpr bool typesText() const { return (rawValue & (commandBit | controlBit)) == 0; }

    /// Coded as the raw value, one unsigned number.
    static JSONResult<KeyModifiers> fromJSON(const JSONValue& json);
    JSONValue toJSON() const { return JSONValue(rawValue); }

    friend constexpr bool operator==(KeyModifiers, KeyModifiers) = default;
    friend constexpr auto operator<=>(KeyModifiers, KeyModifiers) = default;
};

inline constexpr KeyModifiers KeyModifiers::command{KeyModifiers::commandBit};
inline constexpr KeyModifiers KeyModifiers::shift{KeyModifiers::shiftBit};
inline constexpr KeyModifiers KeyModifiers::option{KeyModifiers::optionBit};
inline constexpr KeyModifiers KeyModifiers::control{KeyModifiers::controlBit};
inline constexpr KeyModifiers KeyModifiers::all{KeyModifiers::commandBit | KeyModifiers::shiftBit |
                                                KeyModifiers::optionBit | KeyModifiers::controlBit};

}  // namespace kestrune

template <>
struct std::hash<kestrune::KeyModifiers> {
    size_t operator()(kestrune::KeyModifiers m) const noexcept { return std::hash<uint32_t>{}(m.rawValue); }
};
