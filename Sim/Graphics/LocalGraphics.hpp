#pragma once

// Graphics of a client on a World: window lists in the World's front-to-back
// order, window levels from knob `levels`, the World's displays and its
// pointer. Calls are journalled and can be hit by the "graphics.*" faults.

#include "Platform/Graphics/Graphics.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

namespace kestrune::sim {

class LocalGraphics final : public Graphics {
public:
    LocalGraphics(World& world, const ClientSetup& setup);

    std::optional<PlistValue> windowList(std::uint32_t options, WindowNumber relativeTo) override;
    void windowListInto(std::uint32_t options, WindowNumber relativeTo, std::optional<PlistValue>& answer) override;
    std::optional<PlistValue> describeWindows(std::span<const WindowNumber> windows) override;
    void describeWindowsInto(std::span<const WindowNumber> windows, std::optional<PlistValue>& answer) override;
    std::int32_t windowLevelForKey(std::int32_t key) override;
    DisplayIds activeDisplayList(std::uint32_t maxDisplays) override;
    Rect displayBounds(DisplayId display) override;
    std::optional<std::string> displayUUID(DisplayId display) override;
    bool displayIsMain(DisplayId display) override;
    Point cursorLocation() override;
    Point mouseLocationBottomLeft() override;
    std::int32_t warpCursor(Point location) override;
    std::int32_t associateMouseAndCursor(bool connected) override;
    bool preflightScreenCaptureAccess() override;
    bool requestScreenCaptureAccess() override;
    bool preflightListenEventAccess() override;
    bool keyState(EventSourceState source, std::uint16_t keyCode) override;
    std::uint64_t modifierFlags() override;
    std::uint64_t pressedMouseButtons() override;
    std::optional<MonitorId> addGlobalMonitor(std::uint64_t mask, GlobalMonitor monitor) override;
    std::optional<MonitorId> addLocalMonitor(std::uint64_t mask, LocalMonitor monitor) override;
    void removeMonitor(MonitorId monitor) override;
    /// LocalGraphics+Session.cpp.
    std::optional<PlistValue> sessionDictionary() override;
    /// LocalGraphics+Events.cpp.
    std::optional<Event> createEvent() override;
    std::optional<Event> createKeyboardEvent(EventSourceState source, std::uint16_t keyCode, bool down) override;
    std::optional<Event> createMouseEvent(std::uint32_t type, Point location, std::uint32_t button) override;
    void setCursor(CursorKind cursor) override;
    CursorKind currentSystemCursor() override;
    WindowNumber windowNumberAtPoint(Point bottomLeft, WindowNumber below) override;
    std::optional<std::vector<std::uint8_t>> eventToData(const Event& event) override;
    std::optional<Event> eventFromData(std::span<const std::uint8_t> data) override;
    void post(EventTapLocation location, const Event& event) override;
    std::uint64_t flagsState(EventSourceState source) override;
    double secondsSinceLastEvent(EventSourceState source, std::uint32_t type) override;
    bool buttonState(EventSourceState source, std::uint32_t button) override;
    /// LocalGraphics+Taps.cpp.
    std::optional<TapId> createTap(EventTapLocation location, EventTapPlacement placement, EventTapOptions options,
                                   std::uint64_t mask, TapCallback callback, MainQueue& loop) override;
    void enableTap(TapId tap, bool enabled) override;
    bool isTapEnabled(TapId tap) override;
    void releaseTap(TapId tap) override;
    /// createTap with the callback's way there given whole (the daemon's round trip).
    std::optional<TapId> createTapWith(EventTapLocation location, EventTapPlacement placement,
                                       EventTapOptions options, std::uint64_t mask, World::TapDispatch dispatch);

private:
    /// Whether the window server lists the window as on screen (its forcing fault, else the World).
    bool listedOnScreen(PlatformCall& call, const World::WindowRef& ref);
    /// One window's dictionary, less the keys a fault takes out, written into
    /// `slot`: a dictionary it holds keeps the nodes of the keys they share.
    void entryInto(PlatformCall& call, const World::WindowRef& ref, bool showsTitles, PlistValue& slot);
    /// The window list made in `room`: the answer takes `room` whole with
    /// `whole`, its entries written over, else a copy at its size, `room`
    /// kept for the next.
    std::optional<PlistValue> list(std::uint32_t options, WindowNumber relativeTo, PlistArray room, bool whole);
    /// The array a kept answer holds, moved out; empty for any other answer.
    static PlistArray roomOf(std::optional<PlistValue>& answer);
    /// The description of `windows` made in `room`: the answer takes `room`
    /// whole with `whole`, else a copy at its size, `room` kept for the next.
    std::optional<PlistValue> describe(std::span<const WindowNumber> windows, PlistArray room, bool whole);
    /// A list answer as a fault leaves it, with its journal text.
    std::optional<PlistValue> listAnswer(const PlatformCall& call, PlistArray entries, std::string& text) const;
    /// The answer of the entries made in `room`: `room` itself with `whole`,
    /// else a copy at its size, `room` kept as the working list for the next.
    std::optional<PlistValue> answerOf(const PlatformCall& call, PlistArray room, bool whole, std::string& text);

    World& world_;
    Caller caller_;
    /// windowList()'s working lists, kept between queries for their room.
    PlistArray entriesScratch_;
    std::vector<World::WindowRef> listedScratch_;
};

}  // namespace kestrune::sim
