#pragma once

// What a recorder makes of one key-down: the chord (the key code and the
// four modifiers in their Carbon bits; Caps Lock, the numeric pad, Help and
// Function left out) and whether Fn (Globe) was held. macOS sets the
// Function flag by itself on the arrows, Home, End, Page Up and Down,
// Forward Delete, Help and the F-keys, so on those keys the flag says
// nothing of the user's hand and counts as not held.

#include "KestruneRules/Chords/KeyChord.hpp"

#include <cstdint>
#include <span>

namespace kestrune {

struct RecorderCapture {
    KeyChord chord;
    bool fnHeld = false;
    friend bool operator==(const RecorderCapture&, const RecorderCapture&) = default;
};

namespace RecorderKeys {

inline constexpr std::uint16_t escapeKey = 53;

/// The 30 key codes for which macOS reports the Function flag by itself.
std::span<const std::uint16_t> functionFlaggedKeys();
bool setsFunctionFlag(std::uint32_t keyCode);
/// The chord and Fn flag of a key-down with these modifier flags (NSEvent bits).
RecorderCapture capture(std::uint32_t keyCode, std::uint64_t flags);

}  // namespace RecorderKeys

}  // namespace kestrune
