#pragma once

// The facades a RemoteHost does not reach the daemon through yet: each call
// answers its unavailable form, as when the daemon is gone.

#include "Platform/WindowServer/WindowServer.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Bridge/Bridge.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/KeyboardLayouts/KeyboardLayouts.hpp"
#include "Platform/Dock/Dock.hpp"
#include "Platform/DisplayLink/DisplayLink.hpp"

namespace kestrune::remote {

class UnreachedWindowServer final : public WindowServer {
public:
    std::optional<Library> openLibrary(std::string_view) override { return {}; }
    std::optional<Symbol> lookup(Library, std::string_view) override { return {}; }
    std::vector<LoadedImage> loadedImages() override { return {}; }
    Cid mainConnectionID() override { return 0; }
    std::optional<PlistValue> copyManagedDisplaySpaces(Cid) override { return {}; }
    SpaceId managedDisplayGetCurrentSpace(Cid, std::string_view) override { return 0; }
    std::optional<PlistValue> copySpacesForWindows(Cid, std::uint32_t, std::span<const WindowNumber>) override { return {}; }
    std::optional<PlistValue> copyWindowsWithOptionsAndTags(Cid, Cid, std::span<const SpaceId>, std::uint32_t, std::uint64_t&, std::uint64_t&) override { return {}; }
    std::int32_t spaceGetType(Cid, SpaceId) override { return -1; }
    std::optional<PlistValue> copySpaces(Cid, std::uint32_t) override { return {}; }
    std::optional<std::string> spaceCopyName(Cid, SpaceId) override { return {}; }
    std::int32_t getSpaceManagementMode(Cid) override { return -1; }
    WSStatus disableUpdate(Cid) override { return wsStatus::invalidConnection; }
    WSStatus reenableUpdate(Cid) override { return wsStatus::invalidConnection; }
    WSStatus registerNotifyProc(NotifyProc, std::uint32_t) override { return wsStatus::invalidConnection; }
    WSStatus registerConnectionNotifyProc(Cid, NotifyProc, std::uint32_t) override { return wsStatus::invalidConnection; }
    WSStatus requestNotificationsForWindows(Cid, std::span<const WindowNumber>) override { return wsStatus::invalidConnection; }
    WSStatus setConnectionProperty(Cid, Cid, std::string_view, const PlistValue&) override { return wsStatus::invalidConnection; }
    WSStatus setWindowProperty(Cid, WindowNumber, std::string_view, const PlistValue&) override { return wsStatus::invalidConnection; }
    PropertyRead copyWindowProperty(Cid, WindowNumber, std::string_view) override { return {}; }
    WSStatus setMenuBarUseBlurredAppearance(std::int32_t) override { return wsStatus::invalidConnection; }
    std::int32_t getMenuBarUseBlurredAppearance() override { return -1; }
    WSStatus setWindowListBrightness(Cid, std::span<const WindowNumber>, std::span<const float>, std::int32_t) override { return wsStatus::invalidConnection; }
    WSStatus moveWindow(Cid, WindowNumber, Point) override { return wsStatus::invalidConnection; }
    WSStatus packagesEnableWindowOcclusionNotifications(Cid, WindowNumber, std::int32_t, std::uint8_t&) override { return wsStatus::invalidConnection; }
    SymbolicHotKeyRead getSymbolicHotKeyValue(std::int32_t) override { return {}; }
    WSStatus setSymbolicHotKeyValue(std::int32_t, const SymbolicHotKeyValue&) override { return wsStatus::invalidConnection; }
    bool isSymbolicHotKeyEnabled(std::int32_t) override { return false; }
    WSStatus setSymbolicHotKeyEnabled(std::int32_t, bool) override { return wsStatus::invalidConnection; }
};

class UnreachedGraphics final : public Graphics {
public:
    std::optional<PlistValue> windowList(std::uint32_t, WindowNumber) override { return {}; }
    std::optional<PlistValue> describeWindows(std::span<const WindowNumber>) override { return {}; }
    std::int32_t windowLevelForKey(std::int32_t) override { return -1; }
    DisplayIds activeDisplayList(std::uint32_t) override { return {}; }
    Rect displayBounds(DisplayId) override { return {}; }
    std::optional<std::string> displayUUID(DisplayId) override { return {}; }
    bool displayIsMain(DisplayId) override { return false; }
    Point cursorLocation() override { return {}; }
    Point mouseLocationBottomLeft() override { return {}; }
    std::int32_t warpCursor(Point) override { return -1; }
    std::int32_t associateMouseAndCursor(bool) override { return -1; }
    bool preflightScreenCaptureAccess() override { return false; }
    bool keyState(EventSourceState, std::uint16_t) override { return false; }
    std::uint64_t modifierFlags() override { return 0; }
    std::uint64_t pressedMouseButtons() override { return 0; }
    std::optional<MonitorId> addGlobalMonitor(std::uint64_t, GlobalMonitor) override { return {}; }
    std::optional<MonitorId> addLocalMonitor(std::uint64_t, LocalMonitor) override { return {}; }
    void removeMonitor(MonitorId) override {}
    std::optional<PlistValue> sessionDictionary() override { return {}; }
    std::optional<Event> createEvent() override { return {}; }
    std::optional<Event> createKeyboardEvent(EventSourceState, std::uint16_t, bool) override { return {}; }
    std::optional<std::vector<std::uint8_t>> eventToData(const Event&) override { return {}; }
    std::optional<Event> eventFromData(std::span<const std::uint8_t>) override { return {}; }
    void post(EventTapLocation, const Event&) override {}
    std::uint64_t flagsState(EventSourceState) override { return 0; }
    double secondsSinceLastEvent(EventSourceState, std::uint32_t) override { return 0; }
};

class UnreachedBridge final : public Bridge {
public:
    bool classExists(std::string_view) override { return false; }
    std::optional<std::string> instanceMethodEncoding(std::string_view, std::string_view) override { return {}; }
    RegionResult newRegion(Rect) override { return {}; }
    void releaseRegion(RegionId) override {}
    SyncReply performSync(const BridgedOp&) override { return {}; }
    bool performAsync(const BridgedOp&) override { return false; }
};

class UnreachedPanels final : public Panels {
public:
    PanelId create(const PanelOptions&) override { return {}; }
    WindowNumber windowNumber(PanelId) override { return 0; }
    void setFrame(PanelId, Rect, bool) override {}
    Rect frame(PanelId) override { return {}; }
    void orderFront(PanelId) override {}
    void orderOut(PanelId) override {}
    void order(PanelId, PanelOrder, WindowNumber) override {}
    bool isVisible(PanelId) override { return false; }
    void close(PanelId) override {}
    void flush() override {}
    int runAlert(const AlertSpec&) override { return -1; }
};

class UnreachedKeyboardLayouts final : public KeyboardLayouts {
public:
    std::optional<KeyboardLayout> currentLayout() override { return {}; }
    std::optional<std::size_t> layoutDataLength(KeyboardLayout) override { return {}; }
    Translated translate(KeyboardLayout, std::uint16_t, std::uint16_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t&, std::size_t) override { return {}; }
    std::uint32_t keyboardType() override { return 0; }
};

class UnreachedDock final : public Dock {
public:
    std::int32_t sendNotification(std::string_view, std::int32_t) override { return -1; }
};

class UnreachedDisplayLink final : public DisplayLink {
public:
    std::optional<DisplayLinkId> create(DisplayId, MainQueue&, RunLoopMode, Callback) override { return {}; }
    void start(DisplayLinkId) override {}
    void pause(DisplayLinkId) override {}
    void invalidate(DisplayLinkId) override {}
    double refreshPeriod(DisplayLinkId) override { return 0; }
};

}  // namespace kestrune::remote
