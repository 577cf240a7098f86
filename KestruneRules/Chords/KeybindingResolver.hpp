#pragma once

// Which chords a command finally has, and which chords are claimed more than once.

#include "KestruneRules/Chords/ChordPreset.hpp"

#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

struct KeybindingResolver {
    /// The preset's chords for a command under a layout (Jump to Window has none in vim).
    static std::vector<KeyChord> defaults(std::string_view commandID, std::vector<KeyChord> chords, ChordKeyLayout layout);
    /// The override entry when there is one (an empty entry unbinds), else the defaults.
    static std::vector<KeyChord> effectiveChords(const std::string& commandID, std::vector<KeyChord> defaults,
                                                 const std::map<std::string, std::vector<KeyChord>>& overrides);
    /// Every chord claimed more than once (a command listing a chord twice counts), with its
    /// claimers' ids de-duplicated and sorted.
    static std::map<KeyChord, std::vector<std::string>> conflicts(
        std::span<const std::pair<std::string, std::vector<KeyChord>>> bindings);
};

}  // namespace kestrune
