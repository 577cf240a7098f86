#pragma once

// Quartz event taps (CGEventTapCreate and friends) as values: where a tap is
// inserted, whether it may change events, the event types it is given, and
// what its callback answers.

#include "Platform/Graphics/SyntheticEvent.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace kestrune {

/// CGEventTapPlacement.
enum class EventTapPlacement : std::uint32_t {
    headInsert = 0,  // kCGHeadInsertEventTap: before the taps already there
    tailAppend = 1,  // kCGTailAppendEventTap: after them
};

/// CGEventTapOptions.
enum class EventTapOptions : std::uint32_t {
    active = 0,      // kCGEventTapOptionDefault: may edit or swallow
    listenOnly = 1,  // kCGEventTapOptionListenOnly: sees events, never delays them
};

/// A tap's port. Opaque; 0 is never handed out.
struct TapId {
    std::uint64_t value = 0;
    friend bool operator==(const TapId&, const TapId&) = default;
};

/// Mouse and scroll CGEventType values, and the notices a disabled tap gets.
namespace cgEventType {
inline constexpr std::uint32_t leftMouseDown = 1;
inline constexpr std::uint32_t leftMouseUp = 2;
inline constexpr std::uint32_t rightMouseDown = 3;
inline constexpr std::uint32_t rightMouseUp = 4;
inline constexpr std::uint32_t mouseMoved = 5;
inline constexpr std::uint32_t leftMouseDragged = 6;
inline constexpr std::uint32_t rightMouseDragged = 7;
inline constexpr std::uint32_t scrollWheel = 22;
inline constexpr std::uint32_t otherMouseDown = 25;
inline constexpr std::uint32_t otherMouseUp = 26;
inline constexpr std::uint32_t otherMouseDragged = 27;
/// A trackpad gesture (NSEventTypeGesture); a pinch has `gestureHIDType` 8.
inline constexpr std::uint32_t gesture = 29;
/// kCGEventTapDisabledByTimeout: the tap took too long and was switched off.
inline constexpr std::uint32_t tapDisabledByTimeout = 0xFFFFFFFEU;
/// kCGEventTapDisabledByUserInput.
inline constexpr std::uint32_t tapDisabledByUserInput = 0xFFFFFFFFU;
}  // namespace cgEventType

/// CGEventMaskBit.
constexpr std::uint64_t eventMaskBit(std::uint32_t type) { return type < 64 ? 1ULL << type : 0; }

/// Mouse and scroll-wheel CGEventField numbers.
namespace eventField {
/// kCGMouseEventClickState.
inline constexpr std::uint32_t mouseClickState = 1;
/// kCGMouseEventButtonNumber.
inline constexpr std::uint32_t mouseButtonNumber = 3;
/// kCGMouseEventDeltaX: the horizontal motion a mouse event carries.
inline constexpr std::uint32_t mouseDeltaX = 4;
/// kCGScrollWheelEventDeltaAxis1 (vertical) and 2 (horizontal), in lines.
inline constexpr std::uint32_t scrollDeltaAxis1 = 11;
inline constexpr std::uint32_t scrollDeltaAxis2 = 12;
/// kCGScrollWheelEventIsContinuous.
inline constexpr std::uint32_t scrollIsContinuous = 88;
/// kCGScrollWheelEventPointDeltaAxis1 (vertical) and 2 (horizontal), in points.
inline constexpr std::uint32_t scrollPointDeltaAxis1 = 96;
inline constexpr std::uint32_t scrollPointDeltaAxis2 = 97;
/// kCGScrollWheelEventScrollPhase: began 1, changed 2, ended 4, cancelled 8.
inline constexpr std::uint32_t scrollPhase = 99;
/// kCGScrollWheelEventMomentumPhase.
inline constexpr std::uint32_t scrollMomentumPhase = 123;
/// kCGMouseEventWindowUnderMousePointer: the window a press there would reach, 0 for none.
inline constexpr std::uint32_t windowUnderPointer = 91;
/// A pinch gesture's change of scale less 1 (double).
inline constexpr std::uint32_t gestureMagnification = 113;
/// `gestureHIDType` of a pinch (kIOHIDEventTypeZoom).
inline constexpr std::int64_t gestureZoomHIDType = 8;
}  // namespace eventField

/// A tap's callback, run on the run loop the tap was added to: the event's
/// type (one of the disabled notices when the tap was switched off) and the
/// event; it answers the event to pass on, perhaps edited, or nothing to
/// swallow it. A listen-only tap's answer is ignored.
using TapCallback = std::function<std::optional<Event>(std::uint32_t type, const Event& event)>;

}  // namespace kestrune
