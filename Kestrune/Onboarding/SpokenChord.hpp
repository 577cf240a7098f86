#pragma once

// A chord as assistive software reads it: the held modifiers' names in the
// order Control, Option, Shift, Command, then the key's name
// ("Control Option Shift Command Left Arrow"), words one blank apart.
// Modifier bits other than the four are ignored; a key without a name of
// its own is read by its label.

#include "KestruneRules/Chords/KeyChord.hpp"

#include <string>

namespace kestrune {

std::string spokenChord(const KeyChord& chord);

}  // namespace kestrune
