#pragma once

// What an Option (or Option-Shift) chord takes away from text editing: a typed character,
// a dead-key accent, or a word/paragraph cursor movement.

#include "KestruneRules/Chords/KeyChord.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct OptionKeyConflict {
    enum class Severity { navigation, deadKey, character };

    uint32_t keyCode = 0;
    bool requiresShift = false;
    /// What the combination types or does, shown to the user.
    std::string produces;
    Severity severity = Severity::character;

    friend bool operator==(const OptionKeyConflict&, const OptionKeyConflict&) = default;
};

std::string_view toString(OptionKeyConflict::Severity s);
std::optional<OptionKeyConflict::Severity> parseOptionKeyConflictSeverity(std::string_view raw);

struct OptionKeyConflicts {
    static const std::vector<OptionKeyConflict>& table();
    /// Of Command, Option and Control, exactly Option (Shift may be present).
    static bool usesBareOption(const KeyChord& chord);
    /// The first row with the chord's key and Shift state, for bare-Option chords only.
    static std::optional<OptionKeyConflict> conflict(const KeyChord& chord);
};

}  // namespace kestrune
