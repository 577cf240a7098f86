#pragma once

// What the keyboard pane makes of a chord typed for a command: a warning
// (the recorder stays open), a question for the user, or a commit. The
// checks run in a fixed order, so some hide others: a chord another
// command holds is asked about as such even when macOS reserves it, and a
// reserved chord is not tested for an Option conflict.

#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneRules/Chords/OptionKeyConflicts.hpp"
#include "KestruneRules/Chords/ReservedChords.hpp"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kestrune {

/// A question waiting for the user's answer.
struct KeybindingPending {
    /// Another command holds the chord; accepting takes it from `owner`.
    struct UsedBy {
        CommandIdentity owner;
        friend bool operator==(const UsedBy&, const UsedBy&) = default;
    };
    /// macOS uses the chord for a feature of its own.
    struct Reserved {
        friend bool operator==(const Reserved&, const Reserved&) = default;
    };
    /// With Option the chord types a character or dead key in text fields.
    struct TypesCharacter {
        friend bool operator==(const TypesCharacter&, const TypesCharacter&) = default;
    };
    using Kind = std::variant<UsedBy, Reserved, TypesCharacter>;

    KeyChord chord;
    CommandIdentity command;
    Kind kind;
    std::string message;
    std::string primary;
    std::string secondary = "Try Again";

    /// The owner a "usedBy" question would take the chord from.
    std::optional<CommandIdentity> previousOwner() const {
        if (const auto* used = std::get_if<UsedBy>(&kind)) return used->owner;
        return std::nullopt;
    }
    friend bool operator==(const KeybindingPending&, const KeybindingPending&) = default;
};

namespace ShortcutAddition {

struct Warning {
    std::string text;
    friend bool operator==(const Warning&, const Warning&) = default;
};
struct Commit {
    friend bool operator==(const Commit&, const Commit&) = default;
};
using Judgement = std::variant<Warning, KeybindingPending, Commit>;

using Bindings = std::span<const std::pair<CommandIdentity, std::vector<KeyChord>>>;

/// The first command in `bindings` order other than `command` bound to the chord.
std::optional<CommandIdentity> previousOwner(const KeyChord& chord, const CommandIdentity& command, Bindings bindings);

/// `reserved`: macOS's fixed list then the user's symbolic hot keys;
/// `optionConflict`: what the chord types with Option, if anything.
Judgement judge(const KeyChord& chord, bool fnHeld, const CommandIdentity& command, Bindings bindings,
                std::span<const ReservedChord> reserved, const std::optional<OptionKeyConflict>& optionConflict);

/// "macOS didn't let Kestrune use ⌃⌥K. Try another shortcut."
std::string refusalNote(const KeyChord& chord);

}  // namespace ShortcutAddition

}  // namespace kestrune
