#pragma once

// A pointer event one of the program's panels receives (NSEvent as the
// panel's window gets it): its kind, where it happened in the panel's window
// and on the screen (both bottom-left points), the modifier flags, the click
// count, the uptime it happened at and, for a scroll, its deltas.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <functional>

namespace kestrune {

struct PanelEvent {
    enum class Kind {
        leftDown,
        leftUp,
        leftDragged,
        rightDown,
        rightUp,
        moved,
        entered,
        exited,
        cursorUpdate,
        scrollWheel,
    };
    Kind kind = Kind::moved;
    /// In the panel's window, bottom-left.
    Point location;
    /// Bottom-left.
    Point screenLocation;
    std::uint64_t modifierFlags = 0;
    std::int64_t clickCount = 0;
    double timestamp = 0;
    double scrollingDeltaX = 0;
    double scrollingDeltaY = 0;
    bool hasPreciseScrollingDeltas = false;
    friend bool operator==(const PanelEvent&, const PanelEvent&) = default;
};

/// Answers whether the panel handled the event; run on the main queue.
using PanelEventHandler = std::function<bool(const PanelEvent&)>;

/// NSTrackingArea.Options bits a panel's tracking takes.
namespace panelTracking {
inline constexpr std::uint32_t enteredAndExited = 1;
inline constexpr std::uint32_t mouseMoved = 2;
inline constexpr std::uint32_t cursorUpdate = 4;
inline constexpr std::uint32_t activeAlways = 128;
inline constexpr std::uint32_t inVisibleRect = 512;
}  // namespace panelTracking

}  // namespace kestrune
