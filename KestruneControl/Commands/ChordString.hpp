#pragma once

// The text form of a key chord, as written in the configuration file and on the control
// socket ("ctrl-alt-left", "alt-cmd-s"). Writing is canonical; reading is lenient about
// case, synonyms, order and empty segments.

#include "KestruneRules/Chords/KeyChord.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

struct ChordString {
    /// Modifier words in the order ctrl, alt, shift, cmd, then the key's canonical name (or
    /// "keycode-N"), joined by "-". Bits outside the four modifiers are not written.
    static std::string emit(const KeyChord& chord);
    /// The chord, or nothing when the text is not a chord string. Never fails loudly.
    static std::optional<KeyChord> parse(std::string_view text);
};

}  // namespace kestrune
