#pragma once

// A pointer or key event one of the program's panels receives (NSEvent as
// the panel's window gets it): its kind, where it happened in the panel's
// window and on the screen (both bottom-left points), the modifier flags, the
// click count, the uptime it happened at, for a scroll its deltas, and for a
// key its code, characters and repeat flag. The key panel of the active
// process gets the keys; a key with Command or Control held comes first as a
// key equivalent and goes on as a key down when the handler answers false.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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
        keyDown,
        keyUp,
        /// performKeyEquivalent: answer true to take the key.
        keyEquivalent,
        /// cancelOperation: Command-period whose equivalent went unanswered.
        cancelOperation,
        becameKey,
        /// Another panel of the process became key, the panel went, or another application was activated.
        resignedKey,
        /// NSWindowWillCloseNotification: the close button was pressed or the program closed the panel.
        willClose,
        /// NSWindowDidMiniaturizeNotification and NSWindowDidDeminiaturizeNotification.
        didMiniaturize,
        didDeminiaturize,
        /// A trackpad pinch: `magnification` is the change of scale less 1.
        magnify,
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
    double magnification = 0;
    std::uint16_t keyCode = 0;
    std::optional<std::string> characters;
    std::optional<std::string> charactersIgnoringModifiers;
    bool isRepeat = false;
    /// NSEvent.cgEvent is there: the window-server event under a mouse event,
    /// which a few readers need for the global location; rarely absent.
    bool hasCGEvent = true;
    friend bool operator==(const PanelEvent&, const PanelEvent&) = default;
};

/// Answers whether the panel handled the event; run on the main queue.
using PanelEventHandler = std::function<bool(const PanelEvent&)>;

/// What the program's side of a panel does with an event: a key-down with
/// Command or Control held goes first as a key equivalent; unanswered, a
/// Command-period becomes a cancel operation and any other key goes on as
/// a key down. Every other event goes as it is. The handler's answer.
inline bool deliverPanelEvent(const PanelEventHandler& handler, const PanelEvent& event) {
    if (!handler) return false;
    constexpr std::uint16_t periodKey = 47;
    if (event.kind == PanelEvent::Kind::keyDown &&
        (event.modifierFlags & (modifierFlag::command | modifierFlag::control)) != 0) {
        PanelEvent equivalent = event;
        equivalent.kind = PanelEvent::Kind::keyEquivalent;
        return deliverPanelEvent(handler, equivalent);
    }
    if (event.kind != PanelEvent::Kind::keyEquivalent) return handler(event);
    if (handler(event)) return true;
    PanelEvent next = event;
    next.kind = event.keyCode == periodKey && (event.modifierFlags & modifierFlag::command) != 0
                    ? PanelEvent::Kind::cancelOperation
                    : PanelEvent::Kind::keyDown;
    return handler(next);
}

/// NSTrackingArea.Options bits a panel's tracking takes.
namespace panelTracking {
inline constexpr std::uint32_t enteredAndExited = 1;
inline constexpr std::uint32_t mouseMoved = 2;
inline constexpr std::uint32_t cursorUpdate = 4;
inline constexpr std::uint32_t activeAlways = 128;
inline constexpr std::uint32_t inVisibleRect = 512;
}  // namespace panelTracking

}  // namespace kestrune
