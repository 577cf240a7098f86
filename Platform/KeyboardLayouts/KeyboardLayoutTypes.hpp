#pragma once

// Text Input Sources and UCKeyTranslate values: layout sources, key actions,
// translate options and a translation's answer.

#include "Platform/HotKeys/HotKeyTypes.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune {

/// A keyboard layout input source (TISInputSourceRef). Opaque; 0 is never handed out.
struct KeyboardLayout {
    std::uint64_t source = 0;
    friend bool operator==(const KeyboardLayout&, const KeyboardLayout&) = default;
};

/// UCKeyTranslate's key actions.
namespace keyAction {
inline constexpr std::uint16_t down = 0;     // kUCKeyActionDown
inline constexpr std::uint16_t up = 1;       // kUCKeyActionUp
inline constexpr std::uint16_t autoKey = 2;  // kUCKeyActionAutoKey
inline constexpr std::uint16_t display = 3;  // kUCKeyActionDisplay
}  // namespace keyAction

/// kUCKeyTranslateNoDeadKeysMask.
inline constexpr std::uint32_t keyTranslateNoDeadKeysMask = 1;

/// UCKeyTranslate's answer: a status and the UTF-16 units it wrote.
struct Translated {
    OSStatus status = noErr;
    std::u16string characters;
    friend bool operator==(const Translated&, const Translated&) = default;
};

/// kTISNotifySelectedKeyboardInputSourceChanged, a distributed notification.
inline constexpr std::string_view kTISNotifySelectedKeyboardInputSourceChanged =
    "com.apple.Carbon.TISNotifySelectedKeyboardInputSourceChanged";

}  // namespace kestrune
