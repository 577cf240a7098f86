#pragma once

// Values of the keyboard's state and of event monitors (CGEventSource and
// NSEvent): event-source states, modifier flags, event types and masks, and
// what a monitor receives.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kestrune {

/// CGEventSourceStateID.
enum class EventSourceState : std::int32_t {
    privateState = -1,         // kCGEventSourceStatePrivate
    combinedSessionState = 0,  // kCGEventSourceStateCombinedSessionState: the login session
    hidSystemState = 1,        // kCGEventSourceStateHIDSystemState
};

/// NSEvent.ModifierFlags (the same bits as CGEventFlags).
namespace modifierFlag {
inline constexpr std::uint64_t capsLock = 1ULL << 16;
inline constexpr std::uint64_t shift = 1ULL << 17;
inline constexpr std::uint64_t control = 1ULL << 18;
inline constexpr std::uint64_t option = 1ULL << 19;
inline constexpr std::uint64_t command = 1ULL << 20;
inline constexpr std::uint64_t numericPad = 1ULL << 21;
inline constexpr std::uint64_t help = 1ULL << 22;
inline constexpr std::uint64_t function = 1ULL << 23;
/// NSEvent.ModifierFlags.deviceIndependentFlagsMask.
inline constexpr std::uint64_t deviceIndependentMask = 0xFFFF0000ULL;
}  // namespace modifierFlag

/// NSEvent.EventType values the monitors deliver.
namespace eventType {
inline constexpr std::uint32_t keyDown = 10;
inline constexpr std::uint32_t keyUp = 11;
inline constexpr std::uint32_t flagsChanged = 12;
inline constexpr std::uint32_t leftMouseDown = 1;
inline constexpr std::uint32_t rightMouseDown = 3;
inline constexpr std::uint32_t otherMouseDown = 25;
inline constexpr std::uint32_t leftMouseUp = 2;
inline constexpr std::uint32_t rightMouseUp = 4;
inline constexpr std::uint32_t otherMouseUp = 26;
/// kCGAnyInputEventType: any key or mouse-button event.
inline constexpr std::uint32_t anyInput = 0xFFFFFFFFU;
}  // namespace eventType

/// NSEvent.EventTypeMask bits (1 << type).
namespace eventMask {
inline constexpr std::uint64_t keyDown = 1ULL << eventType::keyDown;
inline constexpr std::uint64_t keyUp = 1ULL << eventType::keyUp;
inline constexpr std::uint64_t flagsChanged = 1ULL << eventType::flagsChanged;
}  // namespace eventMask

/// An event as a monitor sees it: type, modifier flags, timestamp (uptime),
/// window number (0 for none), key code, characters and the top-left location.
struct MonitorEvent {
    std::uint32_t type = eventType::flagsChanged;
    std::uint64_t modifierFlags = 0;
    double timestamp = 0;
    WindowNumber windowNumber = 0;
    std::uint16_t keyCode = 0;
    std::optional<std::string> characters;
    Point location;
    friend bool operator==(const MonitorEvent&, const MonitorEvent&) = default;
};

/// The system cursors the program sets (NSCursor).
enum class CursorKind : std::uint32_t {
    arrow,
    openHand,
    closedHand,
    resizeLeftRight,
    resizeUpDown,
    crosshair,
    /// The frame-resize cursors of a corner, every direction allowed (macOS 15 and later).
    frameResizeTopLeft,
    frameResizeTopRight,
    frameResizeBottomLeft,
    frameResizeBottomRight,
};

/// An event monitor's token. Opaque; 0 is never handed out.
struct MonitorId {
    std::uint64_t value = 0;
    friend bool operator==(const MonitorId&, const MonitorId&) = default;
};

/// A global monitor sees events sent to other applications.
using GlobalMonitor = std::function<void(const MonitorEvent&)>;
/// A local monitor sees the process's own events before they are handled
/// and answers the event to dispatch, or nothing to swallow it.
using LocalMonitor = std::function<std::optional<MonitorEvent>(const MonitorEvent&)>;

}  // namespace kestrune
