#pragma once

// Shortcuts that macOS keeps for itself: a fixed table of well-known ones and the
// reading of the system's own symbolic hot keys into the same form.

#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"

#include <string>
#include <vector>

namespace kestrune {

struct ReservedChord {
    KeyChord chord;
    /// Completes "macOS uses <chord> for <feature>".
    std::string feature;

    ReservedChord() = default;
    ReservedChord(KeyChord c, std::string f) : chord(c), feature(std::move(f)) {}

    friend bool operator==(const ReservedChord&, const ReservedChord&) = default;
};

struct ReservedChords {
    /// The well-known macOS shortcuts, in a fixed order.
    static const std::vector<ReservedChord>& macOS();

    /// The enabled, named, keyed entries of the system's symbolic hot-key dictionary
    /// ("AppleSymbolicHotKeys" of "com.apple.symbolichotkeys"), in the dictionary's key order.
    /// Malformed, disabled and unnamed entries are skipped one by one; anything but an object
    /// gives an empty list.
    static std::vector<ReservedChord> systemShortcuts(const JSONValue& symbolicHotKeys);

};

}  // namespace kestrune
