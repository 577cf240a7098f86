#pragma once

// The current keyboard layout and its key translations (Text Input Sources,
// UCKeyTranslate). Main thread only; never throws. A change of layout is the
// distributed notification kTISNotifySelectedKeyboardInputSourceChanged,
// observed through Workspace::observeDistributed.

#include "Platform/KeyboardLayouts/KeyboardLayoutTypes.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kestrune {

class KeyboardLayouts {
public:
    virtual ~KeyboardLayouts() = default;

    /// TISCopyCurrentKeyboardLayoutInputSource; absent when there is none.
    virtual std::optional<KeyboardLayout> currentLayout() = 0;
    /// TISGetInputSourceProperty(kTISPropertyUnicodeKeyLayoutData) with
    /// CFDataGetLength: the length of the layout's data; absent when the
    /// source has no data (or no byte pointer).
    virtual std::optional<std::size_t> layoutDataLength(KeyboardLayout layout) = 0;
    /// UCKeyTranslate with room for `maxLength` UTF-16 units: the characters
    /// the key gives for the action and modifier state ((Carbon modifiers >> 8)
    /// & 0xFF). `deadKeyState` is read and written as the call does.
    virtual Translated translate(KeyboardLayout layout, std::uint16_t keyCode, std::uint16_t action,
                                 std::uint32_t modifierKeyState, std::uint32_t keyboardType,
                                 std::uint32_t options, std::uint32_t& deadKeyState, std::size_t maxLength) = 0;
    /// LMGetKbdType.
    virtual std::uint32_t keyboardType() = 0;
};

}  // namespace kestrune
