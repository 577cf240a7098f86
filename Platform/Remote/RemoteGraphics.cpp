#include "Platform/Remote/RemoteFacades.hpp"

namespace kestrune::remote {

namespace {
// kCGErrorFailure: what a CGError answers when the daemon cannot be reached.
constexpr std::int32_t unreachedError = 1000;
// Seconds since the last event when none can be read: no input as far as anyone knows.
constexpr double noEventSeconds = 1.0e9;
}  // namespace

std::optional<PlistValue> RemoteGraphics::windowList(std::uint32_t options, WindowNumber relativeTo) {
    return link_.call(std::optional<PlistValue>{}, "cg.windowList", options, relativeTo);
}
std::optional<PlistValue> RemoteGraphics::describeWindows(std::span<const WindowNumber> windows) {
    return link_.call(std::optional<PlistValue>{}, "cg.describeWindows", windows);
}
std::int32_t RemoteGraphics::windowLevelForKey(std::int32_t key) {
    return link_.call(std::int32_t{-1}, "cg.windowLevelForKey", key);
}
DisplayIds RemoteGraphics::activeDisplayList(std::uint32_t maxDisplays) {
    return link_.call(DisplayIds{unreachedError, {}}, "cg.activeDisplayList", maxDisplays);
}
Rect RemoteGraphics::displayBounds(DisplayId display) { return link_.call(Rect{}, "cg.displayBounds", display); }
std::optional<std::string> RemoteGraphics::displayUUID(DisplayId display) {
    return link_.call(std::optional<std::string>{}, "cg.displayUUID", display);
}
bool RemoteGraphics::displayIsMain(DisplayId display) { return link_.call(false, "cg.displayIsMain", display); }
Point RemoteGraphics::cursorLocation() { return link_.call(Point{}, "cg.cursorLocation"); }
Point RemoteGraphics::mouseLocationBottomLeft() { return link_.call(Point{}, "cg.mouseLocationBottomLeft"); }
std::int32_t RemoteGraphics::warpCursor(Point location) { return link_.call(unreachedError, "cg.warpCursor", location); }
std::int32_t RemoteGraphics::associateMouseAndCursor(bool connected) {
    return link_.call(unreachedError, "cg.associateMouseAndCursor", connected);
}
bool RemoteGraphics::preflightScreenCaptureAccess() { return link_.call(false, "cg.preflightScreenCaptureAccess"); }
bool RemoteGraphics::requestScreenCaptureAccess() { return link_.call(false, "cg.requestScreenCaptureAccess"); }
bool RemoteGraphics::preflightListenEventAccess() { return link_.call(false, "cg.preflightListenEventAccess"); }
bool RemoteGraphics::keyState(EventSourceState source, std::uint16_t keyCode) {
    return link_.call(false, "cg.keyState", source, keyCode);
}
std::uint64_t RemoteGraphics::modifierFlags() { return link_.call(std::uint64_t{0}, "cg.modifierFlags"); }
std::uint64_t RemoteGraphics::pressedMouseButtons() { return link_.call(std::uint64_t{0}, "cg.pressedMouseButtons"); }

std::optional<MonitorId> RemoteGraphics::addGlobalMonitor(std::uint64_t mask, GlobalMonitor monitor) {
    auto id = link_.call(std::optional<MonitorId>{}, "cg.addGlobalMonitor", mask);
    if (id) {
        std::lock_guard lock(monitorsMutex_);
        globals_[id->value] = std::move(monitor);
    }
    return id;
}
std::optional<MonitorId> RemoteGraphics::addLocalMonitor(std::uint64_t mask, LocalMonitor monitor) {
    auto id = link_.call(std::optional<MonitorId>{}, "cg.addLocalMonitor", mask);
    if (id) {
        std::lock_guard lock(monitorsMutex_);
        locals_[id->value] = std::move(monitor);
    }
    return id;
}
void RemoteGraphics::removeMonitor(MonitorId monitor) {
    {
        // Events already on their way find no monitor.
        std::lock_guard lock(monitorsMutex_);
        globals_.erase(monitor.value);
        locals_.erase(monitor.value);
    }
    link_.call(nullptr, "cg.removeMonitor", monitor);
}
// The World takes no answer from a local monitor (no process has its own key
// events yet), so one seen here is called and its answer dropped, as there.
void RemoteGraphics::deliver(const Json& arguments) {
    auto [id, event] = decodeArguments<MonitorId, MonitorEvent>(arguments);
    GlobalMonitor global;
    LocalMonitor local;
    {
        std::lock_guard lock(monitorsMutex_);
        if (auto found = globals_.find(id.value); found != globals_.end()) global = found->second;
        if (auto found = locals_.find(id.value); found != locals_.end()) local = found->second;
    }
    if (global) global(event);
    if (local) (void)local(event);
}

std::optional<PlistValue> RemoteGraphics::sessionDictionary() {
    return link_.call(std::optional<PlistValue>{}, "cg.sessionDictionary");
}
std::optional<Event> RemoteGraphics::createEvent() { return link_.call(std::optional<Event>{}, "cg.createEvent"); }
std::optional<Event> RemoteGraphics::createMouseEvent(std::uint32_t type, Point location, std::uint32_t button) {
    return link_.call(std::optional<Event>{}, "cg.createMouseEvent", type, location, button);
}
void RemoteGraphics::setCursor(CursorKind cursor) { link_.call(nullptr, "cg.setCursor", cursor); }
CursorKind RemoteGraphics::currentSystemCursor() { return link_.call(CursorKind::arrow, "cg.currentSystemCursor"); }
WindowNumber RemoteGraphics::windowNumberAtPoint(Point bottomLeft, WindowNumber below) {
    return link_.call(WindowNumber{0}, "cg.windowNumberAtPoint", bottomLeft, below);
}
std::optional<Event> RemoteGraphics::createKeyboardEvent(EventSourceState source, std::uint16_t keyCode, bool down) {
    return link_.call(std::optional<Event>{}, "cg.createKeyboardEvent", source, keyCode, down);
}
std::optional<std::vector<std::uint8_t>> RemoteGraphics::eventToData(const Event& event) {
    return link_.call(std::optional<std::vector<std::uint8_t>>{}, "cg.eventToData", event);
}
std::optional<Event> RemoteGraphics::eventFromData(std::span<const std::uint8_t> data) {
    return link_.call(std::optional<Event>{}, "cg.eventFromData", data);
}
void RemoteGraphics::post(EventTapLocation location, const Event& event) {
    link_.call(nullptr, "cg.post", location, event);
}
std::uint64_t RemoteGraphics::flagsState(EventSourceState source) {
    return link_.call(std::uint64_t{0}, "cg.flagsState", source);
}
double RemoteGraphics::secondsSinceLastEvent(EventSourceState source, std::uint32_t type) {
    return link_.call(noEventSeconds, "cg.secondsSinceLastEvent", source, type);
}

bool RemoteGraphics::buttonState(EventSourceState source, std::uint32_t button) {
    return link_.call(false, "cg.buttonState", source, button);
}

}  // namespace kestrune::remote
