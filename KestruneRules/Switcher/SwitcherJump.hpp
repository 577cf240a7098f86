#pragma once

// Typed jump labels over one or more groups of spatially addressed targets:
// how the groups' maps merge into labels, how typed keys narrow them, which
// key events are digits, and which chords the switcher keeps while it is open.

#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneRules/Switcher/SpatialJump.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrune {

struct SwitcherJump {
    /// A digit typed to pick a group.
    struct Digit {
        std::string text;
        friend bool operator==(const Digit&, const Digit&) = default;
    };
    /// A spatial key, by key index into `SpatialJump::keyCodes`.
    struct Direct {
        int key = 0;
        friend bool operator==(const Direct&, const Direct&) = default;
    };
    using Token = std::variant<Digit, Direct>;

    struct Bank {
        /// Digits typed before the group's keys; empty for the group that needs none.
        std::string prefix;
        SpatialJump::Map map;
        friend bool operator==(const Bank&, const Bank&) = default;
    };

    struct Entry {
        uint32_t id = 0;
        std::vector<Token> tokens;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    struct Sequence {
        std::vector<Entry> entries;
        std::vector<Token> prefix;

        Sequence() = default;
        explicit Sequence(std::vector<Entry> entries) : entries(std::move(entries)) {}

        /// Entries whose label begins with the prefix (all of them while it is empty).
        std::set<uint32_t> matchingIDs() const;
        /// Types a token; a repeat or a token that continues no label changes nothing.
        /// Answers the first entry the prefix now completes.
        std::optional<uint32_t> append(const Token& token, bool repeating);
        void backspace();
        void clear() { prefix.clear(); }

        friend bool operator==(const Sequence&, const Sequence&) = default;
    };

    enum class Mode { search, jump };
    static std::string_view toString(Mode mode);
    /// Exactly "search" or "jump".
    static std::optional<Mode> parseMode(std::string_view raw);

    /// A one-character ASCII digit from the glyph, then the text; else the physical
    /// main-row or keypad digit key.
    static std::optional<std::string> digit(int code, const std::optional<std::string>& glyph,
                                            const std::optional<std::string>& text);
    /// The switcher keeps this chord for itself while it has the keyboard.
    static bool owns(const KeyChord& chord, uint32_t heldModifiers);
    /// Labels bank after bank; a target already placed by an earlier bank is skipped.
    static std::vector<Entry> entries(const std::vector<Bank>& banks);
    /// Entries whose every key is in `direct`.
    static std::vector<Entry> available(const std::vector<Entry>& entries, const std::set<int>& direct);
    /// `tokens` begins with `prefix`.
    static bool beginsWith(const std::vector<Token>& tokens, const std::vector<Token>& prefix);
};

}  // namespace kestrune
