#pragma once

// The shortcuts macOS itself uses for the current user: the symbolic hot
// keys of "com.apple.symbolichotkeys", read afresh on every call. The
// preference is the user's to write, so any shape reads as some list or
// none, never a failure.

#include "KestruneRules/Chords/ReservedChords.hpp"

#include <vector>

namespace kestrune {

class Defaults;

/// Empty when "AppleSymbolicHotKeys" is absent or not a dictionary.
std::vector<ReservedChord> systemSymbolicHotKeys(Defaults& defaults);

}  // namespace kestrune
