#pragma once

// The facades of a RemoteHost: each method one call to the daemon
// ("<area>.<method>"), its unavailable form when the daemon is gone.
// Callbacks stay in this process; the daemon's events name them.

#include "Platform/Accessibility/Accessibility.hpp"
#include "Platform/Bridge/Bridge.hpp"
#include "Platform/Capture/ScreenCapture.hpp"
#include "Platform/Defaults/Defaults.hpp"
#include "Platform/DisplayLink/DisplayLink.hpp"
#include "Platform/Dock/Dock.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/HotKeys/HotKeys.hpp"
#include "Platform/KeyboardLayouts/KeyboardLayouts.hpp"
#include "Platform/LoginItems/LoginItems.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Process/ProcessEnvironment.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/MainQueue.hpp"
#include "Platform/Remote/Codec+Capture.hpp"
#include "Platform/Remote/Codec+Windows.hpp"
#include "Platform/Remote/RemoteConnection.hpp"
#include "Platform/WindowServer/WindowServer.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace kestrune::remote {

/// What every facade of one RemoteHost shares.
struct RemoteLink {
    RemoteConnection* connection = nullptr;
    MainQueue* mainQueue = nullptr;
    /// The calling thread's number: 0 for the main thread.
    std::function<std::uint64_t()> thread;

    template <class R, class... Args>
    R call(R unavailable, std::string_view method, const Args&... args) {
        return connection->callOr<R>(std::move(unavailable), method, encodeArguments(args...), thread());
    }
};

class RemoteAccessibility final : public Accessibility {
public:
    explicit RemoteAccessibility(RemoteLink& link) : link_(link) {}
    bool isProcessTrusted(bool prompt) override;
    AXElement systemWide() override;
    AXElement application(Pid pid) override;
    AXErr setMessagingTimeout(const AXElement& element, double seconds) override;
    AXResult copyAttribute(const AXElement& element, std::string_view name) override;
    AXBatch copyMultipleAttributes(const AXElement& element, std::span<const std::string> names) override;
    AXBool isAttributeSettable(const AXElement& element, std::string_view name) override;
    AXErr setAttribute(const AXElement& element, std::string_view name, const AXValue& value) override;
    AXErr performAction(const AXElement& element, std::string_view action) override;
    AXNames copyActionNames(const AXElement& element) override;
    AXNames copyAttributeNames(const AXElement& element) override;
    AXPid pidOf(const AXElement& element) override;
    AXResult elementAtPosition(Point point) override;
    AXWindow windowNumber(const AXElement& element) override;
    AXObserverResult createObserver(Pid pid, AXObserverCallback callback) override;
    AXErr addNotification(AXObserverId observer, const AXElement& element, std::string_view name) override;
    AXErr removeNotification(AXObserverId observer, const AXElement& element, std::string_view name) override;
    void releaseObserver(AXObserverId observer) override;
    std::optional<std::vector<std::uint8_t>> remoteTokenCreate(const AXElement& element) override;
    std::optional<AXElement> createWithRemoteToken(std::span<const std::uint8_t> token) override;

    /// An observer's notification, on the main thread.
    void notify(const Json& arguments);

private:
    RemoteLink& link_;
    std::map<AXObserverId, AXObserverCallback> observers_;  // main thread
};

class RemoteWorkspace final : public Workspace {
public:
    explicit RemoteWorkspace(RemoteLink& link) : link_(link) {}
    std::vector<RunningApp> runningApplications() override;
    std::optional<RunningApp> frontmostApplication() override;
    std::optional<RunningApp> application(Pid pid) override;
    RunningApp currentApplication() override;
    bool activate(Pid pid, std::uint32_t options) override;
    bool hide(Pid pid) override;
    bool unhide(Pid pid) override;
    bool openURL(const std::string& url) override;
    void revealInFileBrowser(std::vector<std::string> paths) override;
    std::optional<std::string> pasteboardString() override;
    void clearPasteboard() override;
    bool setPasteboardString(const std::string& text) override;
    std::int64_t pasteboardChangeCount() override;
    bool terminate(Pid pid) override;
    void setActivationPolicy(ActivationPolicy policy) override;
    WorkspaceSubscription observe(std::string_view name, Observer observer) override;
    void post(const std::string& name) override;
    WorkspaceSubscription observeDistributed(std::string_view name, DistributedObserver observer) override;
    void postDistributed(const std::string& name, const std::optional<std::string>& object) override;
    std::vector<Screen> screens() override;
    std::optional<Screen> mainScreen() override;
    bool screensHaveSeparateSpaces() override;
    bool accessibilityDisplayShouldIncreaseContrast() override;
    Appearance appearance() override;
    std::optional<Image> icon(Pid pid) override;
    std::optional<Image> iconForFile(const std::string& path) override;
    std::optional<std::string> urlForBundleIdentifier(const std::string& bundleIdentifier) override;
    std::optional<std::string> bundleInfoString(const std::string& bundleURL, const std::string& key) override;

    /// A notification for an observer, on the main thread.
    void notify(const Json& arguments, bool distributed);

private:
    RemoteLink& link_;
    std::map<std::uint64_t, Observer> observers_;                        // main thread
    std::map<std::uint64_t, DistributedObserver> distributedObservers_;  // main thread
};

class RemoteHotKeys final : public HotKeys {
public:
    explicit RemoteHotKeys(RemoteLink& link) : link_(link) {}
    HandlerId installHandler(std::vector<HandlerEventType> types, Handler handler) override;
    RegisterResult registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id, bool exclusive) override;
    OSStatus unregisterHotKey(HotKeyRef ref) override;
    double currentEventTime() override;
    bool isSecureEventInputEnabled() override;

    /// A hot-key event for the handlers from `handler` on, newest first, on the main thread.
    void deliver(const Json& arguments);

private:
    struct Installed {
        std::uint64_t id = 0;
        std::vector<HandlerEventType> types;
        Handler handler;
    };
    RemoteLink& link_;
    std::vector<Installed> handlers_;  // oldest first; main thread
};

/// The program's own domains, kept by the daemon for every process of its World.
class RemoteDefaultsBackend final : public DefaultsBackend {
public:
    explicit RemoteDefaultsBackend(RemoteLink& link) : link_(link) {}
    DefaultsDomainValues load(const std::string& domain) override;
    bool save(const std::string& domain, const DefaultsDomainValues& values) override;
    bool synchronize(const std::string& domain, const DefaultsDomainValues& values) override;
    /// The daemon's store decides what more to write: the same request.
    bool synchronizeSaved(const std::string& domain, const DefaultsDomainValues& values) override {
        return synchronize(domain, values);
    }

private:
    RemoteLink& link_;
};

class RemoteDefaults final : public Defaults {
public:
    /// `programDomain`: a domain name that, unless it is the bundle's, is one
    /// of the program's own suites (KESTRUNE_SNOOZE_DEFAULTS_DOMAIN).
    RemoteDefaults(RemoteLink& link, std::string bundle, std::optional<std::string> programDomain = std::nullopt);
    UserDefaultsSuites& userDefaults() override { return suites_; }
    std::optional<PlistValue> value(std::string_view domain, std::string_view key) override;
    std::vector<std::string> keys(std::string_view domain) override;
    bool synchronize(std::string_view domain) override;
    bool setValue(std::string_view domain, std::string_view key, std::optional<PlistValue> value) override;

private:
    std::shared_ptr<UserDefaults> programSuite(std::string_view domain);

    RemoteLink& link_;
    std::string bundle_;
    std::optional<std::string> programDomain_;
    UserDefaultsSuites suites_;
};

class RemoteProcessInfo final : public ProcessInfo {
public:
    /// `seeded`: the daemon draws this process's UUIDs from the World's seed.
    RemoteProcessInfo(RemoteLink& link, Pid pid, OSVersion os, bool seeded)
        : link_(link), pid_(pid), os_(os), seeded_(seeded) {}
    double uptime() override;
    double mediaTime() override;
    std::chrono::system_clock::time_point wallClock() override;
    OSVersion osVersion() override { return os_; }
    /// The World's; without the daemon, from the version alone.
    std::string operatingSystemVersionString() override;
    /// The World's host name; without the daemon, none.
    std::string hostName() override;
    std::string timeZone() override;
    std::string locale() override;
    Pid ownPid() override { return pid_; }
    const ProcessEnvironment& environment() override { return environment_; }
    /// The World's boot buffer, a simulated application's start time, and
    /// kill(pid, 0) as the World answers it; without the daemon, unreadable,
    /// none and otherError.
    std::optional<std::array<std::uint8_t, bootSessionBufferSize>> bootSessionUUID() override;
    std::optional<ProcessStamp> processStamp(Pid pid) override;
    ProcessProbe signalZero(Pid pid) override;
    UUID newUUID() override;
    ActivityToken beginActivity(std::uint64_t options, std::string reason) override;
    void endActivity(ActivityToken token) override;
    ToolLaunch launchTool(std::string path, std::vector<std::string> arguments) override;
    /// The daemon runs the tool, as its own user, from a call on `executor`'s
    /// thread; without the daemon, a launch failure.
    void runTool(std::string path, std::vector<std::string> arguments, Executor& executor,
                 std::function<void(ToolRun)> done) override;
    /// The "Resources" folder beside the executable, read once.
    MainBundle bundle() override;

private:
    RemoteLink& link_;
    Pid pid_;
    OSVersion os_;
    bool seeded_;
    SystemProcessEnvironment environment_;
    std::optional<MainBundle> bundle_;
};

/// Notification procedures stay here under a number the daemon's events name;
/// they run on the reader thread, which is the process's delivery thread.
class RemoteWindowServer final : public WindowServer {
public:
    explicit RemoteWindowServer(RemoteLink& link) : link_(link) {}
    std::optional<Library> openLibrary(std::string_view path) override;
    std::optional<Symbol> lookup(Library library, std::string_view name) override;
    std::vector<LoadedImage> loadedImages() override;
    Cid mainConnectionID() override;
    std::optional<PlistValue> copyManagedDisplaySpaces(Cid cid) override;
    SpaceId managedDisplayGetCurrentSpace(Cid cid, std::string_view displayIdentifier) override;
    std::optional<PlistValue> copySpacesForWindows(Cid cid, std::uint32_t mask,
                                                   std::span<const WindowNumber> windows) override;
    std::optional<PlistValue> copyWindowsWithOptionsAndTags(Cid cid, Cid owner, std::span<const SpaceId> spaces,
                                                            std::uint32_t options, std::uint64_t& setTags,
                                                            std::uint64_t& clearTags) override;
    std::int32_t spaceGetType(Cid cid, SpaceId space) override;
    std::optional<PlistValue> copySpaces(Cid cid, std::uint32_t mask) override;
    std::optional<std::string> spaceCopyName(Cid cid, SpaceId space) override;
    std::int32_t getSpaceManagementMode(Cid cid) override;
    WSStatus disableUpdate(Cid cid) override;
    WSStatus reenableUpdate(Cid cid) override;
    WSStatus registerNotifyProc(NotifyProc proc, std::uint32_t code) override;
    WSStatus registerConnectionNotifyProc(Cid cid, NotifyProc proc, std::uint32_t code) override;
    WSStatus requestNotificationsForWindows(Cid cid, std::span<const WindowNumber> windows) override;
    WSStatus setConnectionProperty(Cid cid, Cid target, std::string_view key, const PlistValue& value) override;
    WSStatus setWindowProperty(Cid cid, WindowNumber window, std::string_view key, const PlistValue& value) override;
    PropertyRead copyWindowProperty(Cid cid, WindowNumber window, std::string_view key) override;
    WSStatus setMenuBarUseBlurredAppearance(std::int32_t flag) override;
    std::int32_t getMenuBarUseBlurredAppearance() override;
    WSStatus setWindowListBrightness(Cid cid, std::span<const WindowNumber> windows, std::span<const float> brightness,
                                     std::int32_t count) override;
    WSStatus moveWindow(Cid cid, WindowNumber window, Point topLeft) override;
    WSStatus packagesEnableWindowOcclusionNotifications(Cid cid, WindowNumber window, std::int32_t enable,
                                                        std::uint8_t& out) override;
    SymbolicHotKeyRead getSymbolicHotKeyValue(std::int32_t hotKey) override;
    WSStatus setSymbolicHotKeyValue(std::int32_t hotKey, const SymbolicHotKeyValue& value) override;
    bool isSymbolicHotKeyEnabled(std::int32_t hotKey) override;
    WSStatus setSymbolicHotKeyEnabled(std::int32_t hotKey, bool enabled) override;

    /// A notification for a procedure, on the reader thread.
    void deliver(const Json& arguments);

private:
    /// Keeps the procedure before the call, so an event that follows the
    /// registration at once finds it; forgets it when refused.
    WSStatus registerProc(NotifyProc proc, const std::function<WSStatus(std::uint64_t)>& call);

    RemoteLink& link_;
    std::mutex procsMutex_;
    std::uint64_t lastProc_ = 0;
    std::map<std::uint64_t, NotifyProc> procs_;
};

class RemoteGraphics final : public Graphics {
public:
    explicit RemoteGraphics(RemoteLink& link) : link_(link) {}
    std::optional<PlistValue> windowList(std::uint32_t options, WindowNumber relativeTo) override;
    std::optional<PlistValue> describeWindows(std::span<const WindowNumber> windows) override;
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
    std::optional<PlistValue> sessionDictionary() override;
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

    std::optional<TapId> createTap(EventTapLocation location, EventTapPlacement placement, EventTapOptions options,
                                   std::uint64_t mask, TapCallback callback, MainQueue& loop) override;
    void enableTap(TapId tap, bool enabled) override;
    bool isTapEnabled(TapId tap) override;
    void releaseTap(TapId tap) override;

    /// An event for a monitor, on the main thread.
    void deliver(const Json& arguments);
    /// A tap's event ({t:"tap", id, tap, type, ev}), on the reader thread: its
    /// callback runs on the tap's run loop, which answers the daemon.
    void tapEvent(const Json& message);

private:
    struct TapEntry {
        TapCallback callback;
        MainQueue* loop = nullptr;
        bool listenOnly = false;
    };
    RemoteLink& link_;
    std::mutex tapsMutex_;
    std::map<std::uint64_t, TapEntry> taps_;
    std::mutex monitorsMutex_;
    std::map<std::uint64_t, GlobalMonitor> globals_;
    std::map<std::uint64_t, LocalMonitor> locals_;
};

class RemoteBridge final : public Bridge {
public:
    explicit RemoteBridge(RemoteLink& link) : link_(link) {}
    bool classExists(std::string_view cls) override;
    std::optional<std::string> instanceMethodEncoding(std::string_view cls, std::string_view selector) override;
    RegionResult newRegion(Rect rect) override;
    void releaseRegion(RegionId region) override;
    SyncReply performSync(const BridgedOp& op) override;
    bool performAsync(const BridgedOp& op) override;

private:
    RemoteLink& link_;
};

class RemotePanels final : public Panels {
public:
    explicit RemotePanels(RemoteLink& link) : link_(link) {}
    PanelId create(const PanelOptions& options) override;
    WindowNumber windowNumber(PanelId panel) override;
    void setFrame(PanelId panel, Rect frame, bool display) override;
    Rect frame(PanelId panel) override;
    Rect contentRect(PanelId panel) override;
    void setAlpha(PanelId panel, double alpha) override;
    double alpha(PanelId panel) override;
    /// The daemon animates; `done` runs on this process's main queue after
    /// `seconds` of its own clock.
    void animateAlpha(PanelId panel, double to, double seconds, std::function<void()> done) override;
    bool darkAppearance(PanelId panel) override;
    void orderFront(PanelId panel) override;
    void orderFrontRegardless(PanelId panel) override;
    void orderOut(PanelId panel) override;
    void order(PanelId panel, PanelOrder place, WindowNumber relativeTo) override;
    bool isVisible(PanelId panel) override;
    void close(PanelId panel) override;
    void flush() override;
    AlertAnswer runAlert(const AlertDescription& alert) override;
    /// Without the daemon, cancelled.
    std::optional<std::string> runSavePanel(const SavePanelRequest& request) override;
    /// Without the daemon, closed without a choice.
    std::optional<SRGBColor> runColorPanel(SRGBColor initial, bool showsAlpha) override;
    void makeKey(PanelId panel) override;
    bool isKey(PanelId panel) override;
    std::optional<std::size_t> popUpMenu(const MenuDescription& menu, Point location) override;
    std::optional<std::vector<std::size_t>> popUpMenuPath(const MenuDescription& menu, Point location) override;
    std::vector<OwnWindow> ownWindows() override;
    void setCursorRects(PanelId panel, std::vector<CursorRect> rects) override;
    void setCanBecomeKey(PanelId panel, bool canBecomeKey) override;
    /// Checked here first, so a content over the limits is never sent;
    /// then in parts (PanelContentWire.hpp), each waiting for the daemon's
    /// answer: the last part's is the content's status.
    PanelContentStatus setContent(PanelId panel, const PanelContent& content) override;
    double backingScale(PanelId panel) override;
    void set(PanelId panel, PanelAttribute attribute) override;
    /// Kept here; the daemon is told the panel wants its events, which it
    /// pushes on the main lane ("panel.event"); the answer stays here.
    void setEventHandler(PanelId panel, PanelEventHandler handler) override;
    void setTracking(PanelId panel, std::uint32_t options) override;
    void setContentSize(PanelId panel, Size size) override;
    bool isMiniaturized(PanelId panel) override;
    void announce(PanelId panel, const std::string& text, AnnouncementPriority priority) override;
    void release(PanelId panel) override;
    /// A pushed event, to its panel's handler on the main queue.
    void deliver(const Json& arguments);
    // RemotePanels+StatusItems.cpp: the handlers stay here, as a panel's.
    std::optional<StatusItemId> createStatusItem() override;
    void setStatusItemLength(StatusItemId item, std::optional<double> length) override;
    /// Checked here first, then in parts as setContent's.
    PanelContentStatus setStatusItemContent(StatusItemId item, const PanelContent& content) override;
    void setStatusItemToolTip(StatusItemId item, const std::optional<std::string>& toolTip) override;
    void setStatusItemAccessibility(StatusItemId item, const StatusItemAccessibility& accessibility) override;
    std::optional<Rect> statusItemFrame(StatusItemId item) override;
    double statusBarThickness() override;
    void setStatusItemEventHandler(StatusItemId item, PanelEventHandler handler) override;
    std::optional<OpenMenuId> showMenu(StatusItemId item, const MenuDescription& menu, MenuEventHandler handler) override;
    void updateMenu(OpenMenuId menu, const MenuDescription& description) override;
    void closeMenu(OpenMenuId menu) override;
    /// Pushed events ("panel.statusItemEvent", "panel.menuEvent"), to their handlers on the main queue.
    void deliverStatusItem(const Json& arguments);
    void deliverMenu(const Json& arguments);

private:
    /// Runs the completion of the panel's animation under way, if any, on the main queue now.
    void stopAlphaAnimation(PanelId panel);
    std::map<StatusItemId, PanelEventHandler> statusItemHandlers_;
    /// Each open menu's handler, until it closes; main lane.
    std::map<OpenMenuId, MenuEventHandler> menuHandlers_;
    /// The panels made not released when closed: their will-close comes
    /// from the daemon, their handler stays. Main queue.
    std::set<PanelId> keptOnClose_;

    RemoteLink& link_;
    std::mutex handlersMutex_;
    std::map<PanelId, PanelEventHandler> handlers_;
    /// The completion of each panel's last animation, emptied once it has run; main lane.
    std::map<PanelId, std::shared_ptr<std::function<void()>>> alphaDone_;
};

class RemoteKeyboardLayouts final : public KeyboardLayouts {
public:
    explicit RemoteKeyboardLayouts(RemoteLink& link) : link_(link) {}
    std::optional<KeyboardLayout> currentLayout() override;
    std::optional<std::size_t> layoutDataLength(KeyboardLayout layout) override;
    Translated translate(KeyboardLayout layout, std::uint16_t keyCode, std::uint16_t action,
                         std::uint32_t modifierKeyState, std::uint32_t keyboardType, std::uint32_t options,
                         std::uint32_t& deadKeyState, std::size_t maxLength) override;
    std::uint32_t keyboardType() override;

private:
    RemoteLink& link_;
};

/// Captures are asked under a request number and answered later by events
/// on the main lane: the pixels in parts ("cap.pixels"), then the answer
/// ("cap.reply"; null when the daemon dropped its reply unanswered, and the
/// reply here is dropped too). Each reply runs on the queue it was asked on.
class RemoteCapture final : public ScreenCapture {
public:
    explicit RemoteCapture(RemoteLink& link) : link_(link) {}
    void shareableContent(bool excludeDesktop, bool onScreenOnly, MainQueue& queue, ContentReply reply) override;
    void captureDisplay(DisplayId display, Rect source, int pixelWidth, int pixelHeight,
                        std::vector<WindowNumber> excluding, MainQueue& queue, ImageReply reply) override;
    void captureWindow(WindowNumber window, WindowCaptureOptions options, MainQueue& queue, ImageReply reply) override;
    void captureWindowRegion(WindowNumber window, WindowRegionOptions options, MainQueue& queue, RegionReply reply) override;
    double pointPixelScale(WindowNumber window) override;
    Result<StreamId, CaptureError> createStream(const StreamSettings& settings) override;
    Result<void, CaptureError> addOutput(StreamId stream, Executor& executor, FrameOutput output) override;
    void startCapture(StreamId stream, MainQueue& queue, StreamCompletion completion) override;
    void stopCapture(StreamId stream, MainQueue& queue, StreamCompletion completion) override;

    /// A part of an answer's pixels, on the main thread.
    void pixels(const Json& arguments);
    /// An answer, on the main thread.
    void deliver(const Json& arguments);
    /// A stream's frame ("cap.frame"), handed to its output's executor,
    /// where its rows are decoded.
    void frame(const Json& arguments);

private:
    // Decodes an answer with the pixels sent before it and runs the reply.
    using Answer = std::function<void(const Json& answer, std::vector<std::uint8_t> pixels)>;
    struct Pending {
        MainQueue* queue = nullptr;
        Answer answer;
        std::vector<std::uint8_t> pixels;
    };
    template <class R, class... Args>
    void request(std::string_view method, MainQueue& queue, std::function<void(R)> reply, const Args&... args);

    RemoteLink& link_;
    std::mutex mutex_;
    std::uint64_t lastRequest_ = 0;
    std::map<std::uint64_t, Pending> pending_;
    struct StreamOutput {
        Executor* executor = nullptr;
        std::shared_ptr<FrameOutput> output;
    };
    /// Each stream's output, by its number; a stopped stream's goes.
    std::map<std::uint64_t, StreamOutput> outputs_;
};

class RemoteLoginItems final : public LoginItems {
public:
    explicit RemoteLoginItems(RemoteLink& link) : link_(link) {}
    std::int64_t status() override;
    std::optional<std::string> registerItem() override;
    std::optional<std::string> unregisterItem() override;

private:
    RemoteLink& link_;
};

class RemoteDock final : public Dock {
public:
    explicit RemoteDock(RemoteLink& link) : link_(link) {}
    std::int32_t sendNotification(std::string_view name, std::int32_t flags) override;

private:
    RemoteLink& link_;
};

/// Links are made and timed by the daemon's display (its rate, its faults);
/// the ticks come from a timer on the link's own run loop, on the media-time
/// frame grid, so no frame crosses the socket.
class RemoteDisplayLink final : public DisplayLink {
public:
    explicit RemoteDisplayLink(RemoteLink& link) : link_(link) {}
    ~RemoteDisplayLink() override;
    std::optional<DisplayLinkId> create(DisplayId display, MainQueue& runLoop, RunLoopMode mode,
                                        Callback callback) override;
    void start(DisplayLinkId link) override;
    void pause(DisplayLinkId link) override;
    void invalidate(DisplayLinkId link) override;
    double refreshPeriod(DisplayLinkId link) override;

private:
    struct Link {
        MainQueue* runLoop = nullptr;
        std::shared_ptr<Callback> callback;
        /// Media time minus the run loop's clock.
        double mediaOffset = 0;
        double period = 0;
        WorkItem timer;
        bool paused = true;
    };
    RemoteLink& link_;
    std::mutex linksMutex_;
    std::map<std::uint64_t, Link> links_;
};

}  // namespace kestrune::remote
