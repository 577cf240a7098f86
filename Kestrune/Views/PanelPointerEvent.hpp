#pragma once

// A pointer event a panel hands to its views, in points from the top-left
// corner of the panel's content, and the one place a panel's own event (its
// window's, bottom-left) becomes one.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Panels/PanelEvent.hpp"

#include <cstdint>
#include <optional>

namespace kestrune {

struct PanelPointerEvent {
    enum class Kind { moved, exited, leftDown, leftDragged, leftUp, rightDown };
    Kind kind = Kind::moved;
    Point location;
    /// The modifier flags held (`modifierFlag`).
    std::uint64_t modifiers = 0;
    /// The press's click count: 2 for the second click of a double click.
    std::int64_t clickCount = 0;
    friend bool operator==(const PanelPointerEvent&, const PanelPointerEvent&) = default;
};

/// The views' event for a panel's, whose content is `height` points high;
/// none for what the views do not take (entries, cursor updates, scrolls,
/// right releases): a move follows an entry.
inline std::optional<PanelPointerEvent> viewPointerEvent(const PanelEvent& event, double height) {
    using Kind = PanelPointerEvent::Kind;
    std::optional<Kind> kind;
    switch (event.kind) {
        case PanelEvent::Kind::moved: kind = Kind::moved; break;
        case PanelEvent::Kind::exited: kind = Kind::exited; break;
        case PanelEvent::Kind::leftDown: kind = Kind::leftDown; break;
        case PanelEvent::Kind::leftDragged: kind = Kind::leftDragged; break;
        case PanelEvent::Kind::leftUp: kind = Kind::leftUp; break;
        case PanelEvent::Kind::rightDown: kind = Kind::rightDown; break;
        case PanelEvent::Kind::willClose:
        case PanelEvent::Kind::rightUp:
        case PanelEvent::Kind::entered:
        case PanelEvent::Kind::cursorUpdate:
        case PanelEvent::Kind::scrollWheel:
        case PanelEvent::Kind::keyDown:
        case PanelEvent::Kind::keyUp:
        case PanelEvent::Kind::keyEquivalent:
        case PanelEvent::Kind::cancelOperation:
        case PanelEvent::Kind::becameKey:
        case PanelEvent::Kind::resignedKey:
        case PanelEvent::Kind::didMiniaturize:
        case PanelEvent::Kind::didDeminiaturize:
        case PanelEvent::Kind::magnify: break;
    }
    if (!kind) return std::nullopt;
    return PanelPointerEvent{*kind, {event.location.x, height - event.location.y}, event.modifierFlags, event.clickCount};
}

}  // namespace kestrune
