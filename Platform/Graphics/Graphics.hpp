#pragma once

// CoreGraphics: window lists, window levels, displays, the pointer and the
// keyboard's state; NSEvent's class-level state and event monitors.
// Geometry is top-left global unless a name says bottom-left. Any thread;
// never throws.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Graphics/DisplayIds.hpp"
#include "Platform/Graphics/EventTaps.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Graphics/SyntheticEvent.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrune {

class MainQueue;

/// CGWindowListOption bits.
namespace windowListOption {
inline constexpr std::uint32_t all = 0;
inline constexpr std::uint32_t onScreenOnly = 1;
/// With onScreenOnly: the on-screen windows in front of the one named.
inline constexpr std::uint32_t onScreenAboveWindow = 2;
inline constexpr std::uint32_t includingWindow = 8;
inline constexpr std::uint32_t excludeDesktopElements = 16;
/// On screen, without desktop elements (17): where the Mission Control shield shows.
inline constexpr std::uint32_t onScreenWithoutDesktop = onScreenOnly | excludeDesktopElements;
}  // namespace windowListOption

/// CGError kCGErrorIllegalArgument.
inline constexpr std::int32_t cgErrorIllegalArgument = 1001;

class Graphics {
public:
    virtual ~Graphics() = default;

    /// CGWindowListCopyWindowInfo: an array of window dictionaries
    /// ("kCGWindowNumber", "kCGWindowLayer", "kCGWindowBounds" with "X", "Y",
    /// "Width", "Height", "kCGWindowAlpha", "kCGWindowOwnerPID",
    /// "kCGWindowOwnerName", "kCGWindowIsOnscreen" when on screen, and
    /// "kCGWindowName" with screen-capture permission), front to back; absent
    /// when the call gives nothing. The answer is a PlistValue so that a
    /// wrong kind or a missing key can come back.
    virtual std::optional<PlistValue> windowList(std::uint32_t options, WindowNumber relativeTo) = 0;
    /// The same list into an answer the caller keeps between queries:
    /// `answer` is replaced, and what it held lends its room, so a poll that
    /// asks again of windows that stayed as they were makes nothing new.
    virtual void windowListInto(std::uint32_t options, WindowNumber relativeTo, std::optional<PlistValue>& answer) {
        answer = windowList(options, relativeTo);
    }
    /// CGWindowListCreateDescriptionFromArray: the same dictionaries for the
    /// windows named that exist, in the order named.
    virtual std::optional<PlistValue> describeWindows(std::span<const WindowNumber> windows) = 0;
    /// The same description into an answer the caller keeps between queries:
    /// `answer` is replaced, and the array it held lends its room to the new
    /// one, so a query repeated at one size allocates no list.
    virtual void describeWindowsInto(std::span<const WindowNumber> windows, std::optional<PlistValue>& answer) {
        answer = describeWindows(windows);
    }
    /// CGWindowLevelForKey.
    virtual std::int32_t windowLevelForKey(std::int32_t key) = 0;
    /// CGGetActiveDisplayList with room for `maxDisplays`.
    virtual DisplayIds activeDisplayList(std::uint32_t maxDisplays) = 0;
    /// CGDisplayBounds: the display's frame; the zero rectangle for an unknown display.
    virtual Rect displayBounds(DisplayId display) = 0;
    /// CGDisplayCreateUUIDFromDisplayID with CFUUIDCreateString; absent when none can be made.
    virtual std::optional<std::string> displayUUID(DisplayId display) = 0;
    /// CGDisplayIsMain.
    virtual bool displayIsMain(DisplayId display) = 0;
    /// CGEventGetLocation of a new event (CGEventCreate(NULL)): the pointer.
    virtual Point cursorLocation() = 0;
    /// NSEvent.mouseLocation: the pointer, bottom-left.
    virtual Point mouseLocationBottomLeft() = 0;
    /// CGWarpMouseCursorPosition: moves the pointer and posts no event; a CGError.
    virtual std::int32_t warpCursor(Point location) = 0;
    /// CGAssociateMouseAndMouseCursorPosition: whether mouse motion moves the pointer; a CGError.
    virtual std::int32_t associateMouseAndCursor(bool connected) = 0;
    /// CGPreflightScreenCaptureAccess: whether screen capture is allowed, asking nobody.
    virtual bool preflightScreenCaptureAccess() = 0;
    /// CGRequestScreenCaptureAccess: asks the user (the system's own prompt)
    /// and answers the current grant; granting comes later, in System Settings.
    virtual bool requestScreenCaptureAccess() = 0;
    /// CGPreflightListenEventAccess: whether this process may listen to input events (input monitoring).
    virtual bool preflightListenEventAccess() = 0;
    /// CGEventSourceKeyState: whether the key is down in that state.
    virtual bool keyState(EventSourceState source, std::uint16_t keyCode) = 0;
    /// NSEvent.modifierFlags (the class property): the modifier keys held now.
    virtual std::uint64_t modifierFlags() = 0;
    /// NSEvent.pressedMouseButtons: one bit per button held now, bit 0 the primary.
    virtual std::uint64_t pressedMouseButtons() = 0;
    /// NSEvent.addGlobalMonitorForEvents(matching:handler:), called on the
    /// main queue; absent when refused.
    virtual std::optional<MonitorId> addGlobalMonitor(std::uint64_t mask, GlobalMonitor monitor) = 0;
    /// NSEvent.addLocalMonitorForEvents(matching:handler:); absent when refused.
    virtual std::optional<MonitorId> addLocalMonitor(std::uint64_t mask, LocalMonitor monitor) = 0;
    /// NSEvent.removeMonitor; nothing for a monitor already removed.
    virtual void removeMonitor(MonitorId monitor) = 0;
    /// CGSessionCopyCurrentDictionary: the login session's dictionary
    /// ("kCGSSessionOnConsoleKey", "CGSSessionScreenIsLocked",
    /// "CGSSessionUniqueSessionUUID"); absent when there is none.
    virtual std::optional<PlistValue> sessionDictionary() = 0;

    // --- Events the program makes and posts.
    /// CGEventCreate(NULL): a null event at the pointer's location, stamped now; absent when it cannot be made.
    virtual std::optional<Event> createEvent() = 0;
    /// CGEventSourceCreate(source) then CGEventCreateKeyboardEvent(source, key, down); absent when either fails.
    virtual std::optional<Event> createKeyboardEvent(EventSourceState source, std::uint16_t keyCode, bool down) = 0;
    /// CGEventCreateMouseEvent(NULL, type, location, button): a mouse event of
    /// that type and button at the top-left point, stamped now, with no flags;
    /// absent when it cannot be made.
    virtual std::optional<Event> createMouseEvent(std::uint32_t type, Point location, std::uint32_t button) = 0;
    /// CGEventCreateData: the serialised form (it begins with serialisedEventPrefix); absent when none.
    virtual std::optional<std::vector<std::uint8_t>> eventToData(const Event& event) = 0;
    /// CGEventCreateFromData; absent when the bytes are refused. Bytes after
    /// the serialised form are kept in the event's `appended`.
    virtual std::optional<Event> eventFromData(std::span<const std::uint8_t> data) = 0;
    /// CGEventPost: the event enters the input pipeline at that location.
    virtual void post(EventTapLocation location, const Event& event) = 0;
    /// CGEventSourceFlagsState: the modifier flags held in that state.
    virtual std::uint64_t flagsState(EventSourceState source) = 0;
    /// CGEventSourceSecondsSinceLastEventType: seconds since the last event of
    /// that type (eventType numbers) in that state.
    virtual double secondsSinceLastEvent(EventSourceState source, std::uint32_t type) = 0;
    /// CGEventSourceButtonState: whether the mouse button (0 the primary) is
    /// down in that state.
    virtual bool buttonState(EventSourceState source, std::uint32_t button) = 0;

    // --- Event taps.
    /// NSCursor's set(): the process's cursor.
    virtual void setCursor(CursorKind cursor) = 0;
    /// NSCursor.currentSystem: the cursor showing now.
    virtual CursorKind currentSystemCursor() = 0;
    /// NSWindow.windowNumber(at:belowWindowWithWindowNumber:): the window a
    /// press at the bottom-left point would reach, among the windows behind
    /// `below` when it is not 0; 0 for none.
    virtual WindowNumber windowNumberAtPoint(Point bottomLeft, WindowNumber below) = 0;

    /// CGEventTapCreate and adding its source to `loop` (a thread's run loop
    /// or the main queue): a tap given the events of `mask` at `location`;
    /// absent when none can be made. It starts enabled; its callback runs on
    /// `loop`, which must outlive the tap.
    virtual std::optional<TapId> createTap(EventTapLocation location, EventTapPlacement placement,
                                           EventTapOptions options, std::uint64_t mask, TapCallback callback,
                                           MainQueue& loop) = 0;
    /// CGEventTapEnable; nothing for a tap that is gone.
    virtual void enableTap(TapId tap, bool enabled) = 0;
    /// CGEventTapIsEnabled; false for a tap that is gone.
    virtual bool isTapEnabled(TapId tap) = 0;
    /// CFMachPortInvalidate: the tap sees no more events.
    virtual void releaseTap(TapId tap) = 0;
};

}  // namespace kestrune
