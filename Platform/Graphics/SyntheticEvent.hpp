#pragma once

// CoreGraphics events the program makes and posts (CGEventRef as a value):
// the tap locations, the field numbers the program uses, and the event.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

/// CGEventTapLocation.
enum class EventTapLocation : std::uint32_t {
    hid = 0,               // kCGHIDEventTap
    session = 1,           // kCGSessionEventTap
    annotatedSession = 2,  // kCGAnnotatedSessionEventTap
};

/// CGEventType values.
namespace cgEventType {
inline constexpr std::uint32_t null = 0;
inline constexpr std::uint32_t keyDown = 10;
inline constexpr std::uint32_t keyUp = 11;
inline constexpr std::uint32_t flagsChanged = 12;
}  // namespace cgEventType

/// CGEventField numbers the program sets or reads.
namespace eventField {
/// kCGEventSourceUserData: 64-bit.
inline constexpr std::uint32_t sourceUserData = 42;
/// The window-server event type of a gesture or dock-control event (30 dock control, 29 gesture).
inline constexpr std::uint32_t gestureEventType = 55;
inline constexpr std::uint32_t gestureHIDType = 110;
inline constexpr std::uint32_t gestureSwipeMotion = 123;
inline constexpr std::uint32_t gestureSwipeProgress = 124;
inline constexpr std::uint32_t gestureSwipeVelocityY = 125;
inline constexpr std::uint32_t gestureSwipeVelocityX = 129;
inline constexpr std::uint32_t gesturePhase = 132;
inline constexpr std::uint32_t gestureScrollPhase = 134;
inline constexpr std::uint32_t gestureFlavor = 138;
inline constexpr std::uint32_t gestureTimestamp = 169;
}  // namespace eventField

/// CGEventCreateData's serialised form always begins with these four bytes.
inline constexpr std::uint8_t serialisedEventPrefix[4] = {0, 0, 0, 2};

/// One event. Setting a field is CGEventSetIntegerValueField or
/// CGEventSetDoubleValueField on that number; the two kinds are kept apart.
struct Event {
    std::uint32_t type = cgEventType::null;
    /// CGEventFlags.
    std::uint64_t flags = 0;
    /// CGEventGetLocation: top-left global.
    Point location;
    /// CGEventGetTimestamp: nanoseconds of uptime; 0 for none.
    std::uint64_t timestamp = 0;
    /// kCGKeyboardEventKeycode of a keyboard event.
    std::uint16_t keyCode = 0;
    /// The source's state it was made from, when it was made from a source.
    std::optional<std::int32_t> sourceState;
    std::map<std::uint32_t, std::int64_t> integerFields;
    std::map<std::uint32_t, double> doubleFields;
    /// Bytes that followed the serialised form this event was read from
    /// (the gesture record of a dock-control event), kept as given.
    std::vector<std::uint8_t> appended;

    std::int64_t integerField(std::uint32_t field) const {
        auto found = integerFields.find(field);
        return found == integerFields.end() ? 0 : found->second;
    }
    double doubleField(std::uint32_t field) const {
        auto found = doubleFields.find(field);
        return found == doubleFields.end() ? 0.0 : found->second;
    }
    friend bool operator==(const Event&, const Event&) = default;
};

}  // namespace kestrune
