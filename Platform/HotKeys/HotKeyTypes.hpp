#pragma once

// The Carbon Event Manager's values for hot keys: statuses, event classes
// and kinds, identities and registration references.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune {

/// An OSStatus.
using OSStatus = std::int32_t;

inline constexpr OSStatus noErr = 0;
/// The handler did not handle the event; the next handler on the target gets it.
inline constexpr OSStatus eventNotHandledErr = -9874;
/// The hot key is already registered exclusively (the usual clash status).
inline constexpr OSStatus eventHotKeyExistsErr = -9878;
/// The hot key cannot be registered.
inline constexpr OSStatus eventHotKeyInvalidErr = -9879;
/// GetEventParameter: the event has no such parameter.
inline constexpr OSStatus eventParameterNotFoundErr = -9870;

/// A FourCharCode from its four characters ("TKVH"), first character highest.
constexpr std::uint32_t fourCharCode(std::string_view text) {
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < 4; ++i)
        code = (code << 8) | static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
    return code;
}

/// kEventClassKeyboard ('keyb').
inline constexpr std::uint32_t eventClassKeyboard = fourCharCode("keyb");

/// Event kinds of the keyboard class that hot keys send.
namespace hotKeyEventKind {
/// kEventHotKeyPressed.
inline constexpr std::uint32_t pressed = 5;
/// kEventHotKeyReleased.
inline constexpr std::uint32_t released = 6;
}  // namespace hotKeyEventKind

/// Carbon modifier bits (cmdKey, shiftKey, optionKey, controlKey) as
/// RegisterEventHotKey takes them.
namespace carbonModifier {
inline constexpr std::uint32_t command = 256;
inline constexpr std::uint32_t shift = 512;
inline constexpr std::uint32_t option = 2048;
inline constexpr std::uint32_t control = 4096;
}  // namespace carbonModifier

/// HandlerEventType: one event class and kind a handler wants.
struct HandlerEventType {
    std::uint32_t eventClass = 0;
    std::uint32_t eventKind = 0;
    friend bool operator==(const HandlerEventType&, const HandlerEventType&) = default;
};

/// EventHotKeyID: the signature (a FourCharCode) and the id its owner chose.
struct HotKeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    friend bool operator==(const HotKeyID&, const HotKeyID&) = default;
};

/// EventHotKeyRef: what unregistering takes. Opaque; 0 is never handed out.
struct HotKeyRef {
    std::uint64_t value = 0;
    friend bool operator==(const HotKeyRef&, const HotKeyRef&) = default;
};

/// RegisterEventHotKey's answer: the status and, on success, the reference.
struct RegisterResult {
    OSStatus status = noErr;
    std::optional<HotKeyRef> ref;
    friend bool operator==(const RegisterResult&, const RegisterResult&) = default;
};

/// A hot-key event as a handler sees it: class and kind (GetEventClass,
/// GetEventKind), the direct-object parameter (kEventParamDirectObject,
/// typeEventHotKeyID; absent when the event lacks it, so that reading it
/// fails) and the event's time (GetEventTime, uptime in seconds).
struct HotKeyEvent {
    std::uint32_t eventClass = eventClassKeyboard;
    std::uint32_t kind = hotKeyEventKind::pressed;
    std::optional<HotKeyID> id;
    double time = 0;
    friend bool operator==(const HotKeyEvent&, const HotKeyEvent&) = default;
};

/// An installed handler (EventHandlerRef). Opaque; 0 is never handed out.
struct HandlerId {
    std::uint64_t value = 0;
    friend bool operator==(const HandlerId&, const HandlerId&) = default;
};

}  // namespace kestrune
