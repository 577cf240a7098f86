#pragma once

// Whether a candidate chord makes a sensible shortcut.

#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneRules/Chords/ReservedChords.hpp"

#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <variant>

namespace kestrune {

/// The verdict of `ShortcutValidation::check`.
struct ShortcutCheck {
    /// Another command of this program already has the chord.
    struct UsedBy {
        std::string commandID;
        friend bool operator==(const UsedBy&, const UsedBy&) = default;
    };
    /// macOS uses the chord for `feature`.
    struct Reserved {
        std::string feature;
        friend bool operator==(const Reserved&, const Reserved&) = default;
    };
    struct Accept {
        friend bool operator==(const Accept&, const Accept&) = default;
    };
    /// No Command, Option or Control, and not a function key.
    struct NeedsModifier {
        friend bool operator==(const NeedsModifier&, const NeedsModifier&) = default;
    };
    /// Recorded with fn or Globe held.
    struct FnOrGlobe {
        friend bool operator==(const FnOrGlobe&, const FnOrGlobe&) = default;
    };

    std::variant<UsedBy, Reserved, Accept, NeedsModifier, FnOrGlobe> value;

    friend bool operator==(const ShortcutCheck&, const ShortcutCheck&) = default;
};

struct ShortcutValidation {
    /// Key codes of F1 to F20.
    static const std::unordered_set<uint32_t>& functionKeys();
    static bool isFunctionKey(uint32_t keyCode);

    /// First match wins: fn held, missing modifier, owned by a command, reserved (exact
    /// modifier mask, first entry of `reserved`), accept.
    static ShortcutCheck check(const KeyChord& chord, bool fnHeld, const std::optional<std::string>& owner,
                               std::span<const ReservedChord> reserved);
};

}  // namespace kestrune
