/*
 * Translates a raw key-down into a chord plus an Fn flag. The modifier bits are rebuilt one by one
 * from the event's flags, and a fixed table of key codes decides whether the Function flag can be
 * believed.
 */
#include "Kestrune/ShortcutRecorder/RecorderKeys.hpp"

#include "Platform/Graphics/InputEvents.hpp"

#include <algorithm>
#include <array>

namespace kestrune {

namespace {

// The order is free, since the lookup is linear. The size must match the entries: a missing one
// would be filled with 0, which is the key code of A.
constexpr std::array<std::uint16_t, 30> functionFlagged{
    123, 124, 126, 125,                               // arrows
    115, 119, 116, 121,                               // Home, End, Page Up, Page Down
    117, 114,                                         // Forward Delete, Help
    122, 120, 99,  118, 96,  97,  98,  100, 101, 109,  // F1-F10
    103, 111, 105, 107, 113, 106, 64,  79,  80,  90,   // F11-F20
};

}  // namespace

std::span<const std::uint16_t> RecorderKeys::functionFlaggedKeys() { return functionFlagged; }

bool RecorderKeys::setsFunctionFlag(std::uint32_t keyCode) {
    return std::find(functionFlagged.begin(), functionFlagged.end(), keyCode) != functionFlagged.end();
}

RecorderCapture RecorderKeys::capture(std::uint32_t keyCode, std::uint64_t flags) {
    std::uint32_t modifiers = 0;
    if (flags & modifierFlag::command) modifiers |= KeyModifiers::commandBit;
    if (flags & modifierFlag::option) modifiers |= KeyModifiers::optionBit;
    if (flags & modifierFlag::control) modifiers |= KeyModifiers::controlBit;
    if (flags & modifierFlag::shift) modifiers |= KeyModifiers::shiftBit;
    // With the Function flag set, key code 0 gives Fn held, but 126 (Up Arrow) does not.
    const bool fn = (flags & modifierFlag::function) != 0 && !setsFunctionFlag(keyCode);
    return {KeyChord{keyCode, modifiers}, fn};
}

}  // namespace kestrune
