#pragma once

// The simulated Mac: the state a scenario gives, the processes connected to
// it, the fault switches, the knob table and the journal of every platform
// call, all on one scheduler and its virtual clock.
//
// A World has its own lane for everything outside the program (applications,
// the Dock, the window server); each connected client gets a lane for its
// main queue. Only one thread drives it (advance, runUntilIdle,
// advanceUntil): the test's. Hosts bound to a World must be gone before it.

#include "Platform/Defaults/DefaultsBackend.hpp"
#include "Sim/Accessibility/AXObservers.hpp"
#include "Platform/WindowServer/WindowServerTypes.hpp"
#include "Platform/Accessibility/AXValue.hpp"
#include "Platform/Accessibility/AXError.hpp"
#include "Platform/Graphics/SyntheticEvent.hpp"
#include "Platform/Graphics/EventTaps.hpp"
#include "Platform/Panels/AnnouncementPriority.hpp"
#include "Platform/Panels/PanelEvent.hpp"
#include "Sim/Accessibility/ElementTable.hpp"
#include "Sim/Faults/Faults.hpp"
#include "Sim/Graphics/EventMonitors.hpp"
#include "Sim/HotKeys/HotKeyRegistry.hpp"
#include "Sim/Scenario/Scenario.hpp"
#include "Sim/Scheduler/Scheduler.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/DefaultsChange.hpp"
#include "Sim/World/Journal.hpp"
#include "Sim/World/Knobs.hpp"
#include "Sim/World/StatusItemState.hpp"
#include "Sim/World/ProgramDefaultsFiles.hpp"
#include "Sim/World/WorldState.hpp"
#include "Platform/Workspace/RunningApp.hpp"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace kestrune::sim {

class World {
public:
    /// A process's window-server connection.
    struct Connection {
        Cid cid = 0;
        /// The lane its notification procedures run on, made at the first registration.
        std::optional<LaneId> deliveryLane;
        /// SLSDisableUpdate calls not yet re-enabled.
        std::int32_t disableCount = 0;
        /// Counts changes of disableCount, so a timeout sees whether it changed.
        std::uint64_t holdChanges = 0;
        /// Ends a hold left unchanged for knob `holdTimeout`.
        WorkItem holdTimer;
        /// Windows whose moves it hears of (806).
        std::set<WindowNumber> moveSet;
        /// Registered procedures by event code, in registration order.
        std::vector<std::pair<std::uint32_t, NotifyProc>> procs;
        PlistDictionary properties;
    };

    /// A connected process, as the World sees it.
    struct Client {
        ClientSetup setup;
        LaneId lane = 0;
        enum class Status { running, quit, crashed } status = Status::running;
        Connection connection;
        /// The uptime it connected at: its start time.
        double connectedAt = 0;
    };

    /// One presented picture and when it began to show.
    struct Presented {
        double time = 0;
        std::string picture;
        friend bool operator==(const Presented&, const Presented&) = default;
    };

    /// The World of `scenario`; its fault records are set at the start.
    explicit World(Scenario scenario = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- Time. The clock is the scheduler's, starting at the scenario's uptime.
    Scheduler& scheduler() { return scheduler_; }
    double now() const { return scheduler_.now(); }
    /// The wall clock: the scenario's, moving with the virtual clock.
    std::chrono::system_clock::time_point wallClock() const;
    void advance(double seconds) { scheduler_.advance(seconds); }
    /// The user sets the date: the wall clock moves by whole `seconds` (the
    /// uptime does not), and every running client's default notification
    /// centre hears "NSSystemClockDidChangeNotification" on its main lane.
    void jumpClock(double seconds);
    /// Where notifications the system posts to a client's default centre go
    /// (none: nowhere); set by the client's host for its lane.
    void setDefaultCentre(LaneId lane, std::function<void(const std::string&)> post);
    bool runUntilIdle(double limit = 3600) { return scheduler_.runUntilIdle(limit); }
    bool advanceUntil(std::function<bool()> predicate, double limit) {
        return scheduler_.advanceUntil(std::move(predicate), limit);
    }
    /// The lane of everything outside the program.
    LaneId worldLane() const { return worldLane_; }

    // --- Processes.
    /// A new process with a lane of its own; its pid. Refuses (std::invalid_argument)
    /// a pid that a running client or an application already has.
    Pid connect(ClientSetup setup);
    /// Ends the process: its lane stops, its pending work is dropped and later
    /// posts to it do nothing. Nothing for a client already gone.
    void disconnect(Pid pid, ClientEnding ending);
    /// The latest client with this pid; std::out_of_range when none connected.
    const Client& client(Pid pid) const;
    bool isRunning(Pid pid) const;
    /// Every process that connected, in the order they came, ended ones too.
    const std::vector<Client>& clients() const { return clients_; }

    // --- What the World holds.
    WorldState& state() { return state_; }
    const WorldState& state() const { return state_; }
    Knobs& knobs() { return knobs_; }
    const Knobs& knobs() const { return knobs_; }
    Faults& faults() { return faults_; }
    /// Sets a fault record now; refused as Faults::add says.
    Result<void, std::string> addFault(FaultRecord record) { return faults_.add(std::move(record), now()); }
    Journal& journal() { return journal_; }
    const Journal& journal() const { return journal_; }

    /// The program's own user-defaults domains, kept for every process of the
    /// World as a preferences daemon keeps them (a value outlives the process
    /// that set it), read back through their files. Any thread.
    DefaultsDomainValues programDefaults(const std::string& domain) const;
    /// False for a domain name that cannot be a file name. The file follows
    /// at the domain's next read or at flushProgramDefaults.
    bool setProgramDefaults(const std::string& domain, const DefaultsDomainValues& values);
    /// Writes every domain file that is behind; false when one could not be.
    bool flushProgramDefaults() { return programDefaults_.flush(); }
    const std::string& programDefaultsDirectory() const { return programDefaults_.directory(); }
    /// Whether a process of this World has saved the program domain (its
    /// standard store or a suite it keeps). Any thread.
    bool keepsProgramDefaults(const std::string& domain) const { return programDefaults_.holds(domain); }
    /// A client's save of what it changed in its own domain, key by key as
    /// a preferences daemon takes it, under knob `durability`: at once
    /// ("on-set"), or held for the client until it synchronises or quits
    /// ("on-synchronize"); false as setProgramDefaults.
    bool saveClientDefaults(Pid pid, const std::string& domain, const DefaultsChange& change);
    /// A client's synchronize: what it holds of the domain, and `change`, are written now.
    bool synchronizeClientDefaults(Pid pid, const std::string& domain, const DefaultsChange& change);
    /// Whether a client's saves of the domain wait for its synchronize.
    bool holdsClientDefaults(Pid pid, const std::string& domain) const;

    /// Accessibility elements of the applications, shared by every client.
    ElementTable& elements() { return elements_; }

    /// The text picture: the state (see sim::describe), then the processes.
    std::string describe() const;

    // --- Lifecycle and focus (World+Lifecycle.cpp). Called by the driving
    // thread or from a lane. Each change posts its workspace notification to
    // every running client's main lane, where that client's observers of the
    // name run; an observer gets the name and the application's entry as it
    // was when the notification was posted (an ended client's included).
    using WorkspaceObserver = std::function<void(const std::string& name, const std::optional<RunningApp>& app)>;
    /// An observer for running client `client`; the token removes it.
    std::uint64_t addWorkspaceObserver(Pid client, std::string name, WorkspaceObserver observer);
    /// Safe at any time: a removed observer is not called again.
    void removeWorkspaceObserver(std::uint64_t token);
    /// A workspace notification with no application for one client's
    /// observers only (its own notification center's post).
    void postToClient(Pid client, std::string_view name);

    /// The application with this pid, running or quit; nullptr for none.
    AppState* app(Pid pid);
    const AppState* app(Pid pid) const;
    /// The workspace's entry for an application or a client with a bundle id
    /// as it is now, running or ended (`terminated`); none for another pid.
    std::optional<RunningApp> applicationEntry(Pid pid) const;
    /// A running application's window and its owner; nulls for none.
    struct WindowRef {
        AppState* app = nullptr;
        WindowState* window = nullptr;
    };
    WindowRef window(WindowNumber number);
    /// Running applications and clients with a bundle id, in workspace
    /// (launch) order: the scenario's applications, then clients and
    /// launched applications as they came.
    std::vector<Pid> workspaceOrder() const;

    /// Starts `app` (pid 0: one is handed out) with its windows in front of
    /// the z-order; posts did launch. The pid of an app that quit may be
    /// given again (the kernel reuses pids): the new app has a later launch
    /// time and elements the old ones never name. Refuses
    /// (std::invalid_argument) a pid in use or a window number already used.
    Pid launch(AppState app);
    /// Ends a running application: its windows go, its elements turn
    /// invalid, the next application becomes frontmost if it was; posts did
    /// terminate. False for a pid that is not a running application.
    bool quit(Pid pid);
    /// Hides a running application (its windows leave the screen and the
    /// lists; the next application becomes frontmost if it was); posts did
    /// hide. False for a pid that is not a running application.
    bool hide(Pid pid);
    /// Shows a hidden application again; posts did unhide. False as hide.
    bool unhide(Pid pid);
    /// Makes a running application, or a client with a bundle id, frontmost:
    /// a hidden one is unhidden first, its windows come to the front of the
    /// z-order; posts did activate when the frontmost one changed, and then,
    /// with none of its windows showing, its front window's Desktop comes
    /// forward as a switch (knob `switchOnActivate`). False for an unknown
    /// pid or a prohibited application.
    bool activate(Pid pid);
    /// Sets an application's focused or main window (one of its own, or
    /// none). False for an unknown pid or window.
    bool setFocusedWindow(Pid pid, std::optional<WindowNumber> window);
    bool setMainWindow(Pid pid, std::optional<WindowNumber> window);
    /// Posts the application notification "screen parameters changed".
    void screenParametersChanged();

    // --- Focus (World+Focus.cpp).
    /// The key window: the frontmost application's focused window; none
    /// while a client or no application is frontmost.
    std::optional<WindowNumber> keyWindow() const;
    /// A user's click at a top-left global point: the pointer moves there and
    /// the front-most window shown there takes it. An application's window
    /// comes to the front, becomes main and focused ("AXFocusedWindowChanged")
    /// and its application is activated; a panel keeps the click to itself.
    /// The window clicked; none over the bare Desktop.
    std::optional<WindowNumber> click(Point point);
    /// A press that reached an application's window: the window comes to the
    /// front, becomes main and focused, and its application is activated.
    void landClick(Pid pid, WindowNumber number);
    /// The buttons the user holds from now (bit 0 the primary, bit 1 the
    /// secondary, the others "other"); each that goes down counts as a
    /// mouse-down of its type now.
    void setMouseButtons(std::uint64_t buttons);
    /// The user presses the button (0 the primary, 1 the secondary, the
    /// others "other") and holds it: a mouse-down of its type now. Pressing
    /// a button already down changes nothing.
    void mouseDown(std::uint32_t button);
    /// The user lets the button go: a mouse-up of its type now. Nothing for
    /// a button that is not down.
    void mouseUp(std::uint32_t button);

    // --- Power, session and theme (World+Power.cpp). Each change posts its
    // notifications in the order given; a change to the state it already has
    // does nothing.
    /// "will sleep", then "screens did sleep".
    void sleep();
    /// "did wake", then "screens did wake".
    void wake();
    /// Sets "CGSSessionScreenIsLocked"; "com.apple.screenIsLocked", then
    /// "session did resign active".
    void lock();
    /// Clears it; "com.apple.screenIsUnlocked", then "session did become active".
    void unlock();
    /// Dark or light; "AppleInterfaceThemeChangedNotification".
    void setDarkTheme(bool dark);
    /// The whole appearance at once: a change of the accessibility options
    /// posts "accessibility display options changed", of dark mode the
    /// theme's distributed notification, of the accent "system colors changed".
    void setAppearance(const Appearance& appearance);
    /// The user's locale ("de_DE"), as ProcessInfo::locale reads it; a change
    /// posts "NSCurrentLocaleDidChangeNotification" to every process's default centre.
    void setLocale(const std::string& id);
    /// The general pasteboard's plain text; none when it holds none.
    const std::optional<std::string>& pasteboard() const;
    /// Clears the pasteboard, then sets its plain text, as another application's copy does.
    void setPasteboard(const std::string& text);
    /// Empties the pasteboard; it counts as a change.
    void clearPasteboard();
    std::int64_t pasteboardChangeCount() const;
    /// Posts "accessibility display options changed".
    void displayOptionsChanged();
    /// The uptime processes read: the clock, less the time asleep while knob
    /// `uptimeInSleep` is "stops".
    double uptime() const;
    /// The media time processes read: the uptime plus knob `mediaOffset`.
    double mediaTime() const { return uptime() + knobs_.mediaOffset; }

    // --- Accessibility notifications (World+AXNotifications.cpp). Each reaches
    // the observers registered for it on its observer's main lane, after the
    // change it reports, so it is readable when it arrives.
    AXObservers& axObservers() { return axObservers_; }
    /// `name` ("AXWindowCreated", "AXFocusedWindowChanged",
    /// "AXApplicationActivated") on the application element of `pid`, arriving
    /// with the element of window `about`, or the application element.
    void notifyApplication(Pid pid, std::string_view name, std::optional<WindowNumber> about = std::nullopt);
    /// `name` ("AXWindowMoved", "AXWindowResized", "AXUIElementDestroyed",
    /// "AXWindowMiniaturized", "AXWindowDeminiaturized") on the window's element.
    void notifyWindow(Pid pid, WindowNumber window, std::string_view name);
    /// Opens a window in a running application, in front of the z-order;
    /// number 0 takes the next free one, no Spaces the primary display's
    /// current Desktop. Focus stays where it was (choice). Sends
    /// "AXWindowCreated". Absent for an application that is not running or a
    /// number in use.
    std::optional<WindowNumber> openWindow(Pid pid, WindowState window);
    /// Closes a window of a running application: it leaves every list and
    /// its element goes invalid; sends "AXUIElementDestroyed" first, as the
    /// element still names it then. False when there is no such window.
    bool closeWindow(Pid pid, WindowNumber window);

    // --- What applications do by themselves (World+AppBehaviours.cpp). Each
    // is journalled under the application's pid ("app.selfMove", ...) and
    // sends the events a change of its kind sends. A scenario's `script` runs
    // them at their times (World+Script.cpp).
    /// The app moves or resizes its own window to `frame` as it is, with 806
    /// and "AXWindowMoved"/"AXWindowResized". False for an unknown window.
    bool selfMove(WindowNumber number, Rect frame);
    /// After `seconds`, the app grows the window back to its minimum size if
    /// it is smaller (a self-move).
    void snapToMinimumAfter(WindowNumber number, double seconds);
    /// The app closes the window: "AXUIElementDestroyed", its elements answer
    /// -25202; its app's focused and main window fall to the front-most
    /// remaining one. False for an unknown window.
    bool closeWindow(WindowNumber number);
    /// The window closes and comes back as a new window (number `as`, 0 the
    /// next free one) with its frame, title, Spaces and minimised state and a
    /// new element, `gap` seconds later; it keeps being focused and main if it
    /// was and is not minimised. The new number; absent for an unknown window
    /// or a number in use.
    std::optional<WindowNumber> reincarnate(WindowNumber number, WindowNumber as = 0, double gap = 0);
    /// The user minimises or restores the window with its button, as the app
    /// takes it: "AXWindowMiniaturized" or "AXWindowDeminiaturized"; a
    /// minimised window's app moves its focused and main window to the
    /// front-most remaining one, as a close does. A restore leaves focus to
    /// the caller. False for an unknown window.
    bool setMinimized(WindowNumber number, bool minimized);
    /// The window's element goes stale: it answers -25202 while the window
    /// lives on under a new element. False for an unknown window.
    bool renewElement(WindowNumber number);
    /// A tab torn out of `source`: its app opens `torn` (number 0: the next
    /// free one; no Spaces: the source's), becomes frontmost and focuses it,
    /// then moves it to `to` in steps of 0.05 s over `seconds`. The user
    /// holds the primary button from the start until the drop, `seconds`
    /// later (at once when `seconds` is 0). The new number; absent for an
    /// unknown source or a number in use.
    std::optional<WindowNumber> tearOff(WindowNumber source, WindowState torn, std::optional<Point> to,
                                        double seconds);
    /// The app takes the focus without being asked: it becomes frontmost and
    /// `window` (else its focused window) is focused, main and in front.
    /// False for an app that is not running or a window not its own.
    bool stealFocus(Pid pid, std::optional<WindowNumber> window);
    /// Runs one step of a script now.
    void runScriptStep(const ScriptStep& step);

    // --- Windows an application leaves out of "AXWindows" (World+UnvendedWindows.cpp).
    /// The app starts or stops listing the window in "AXWindows" ("app.setVended");
    /// nothing else changes and no event goes out. False for an unknown window.
    bool setVended(WindowNumber number, bool vended);

    // --- Displays and the pointer (World+Displays.cpp). Geometry is top-left
    // global; the platform's bottom-left forms flip by the primary display's height.
    /// The display with this number; nullptr for none.
    const DisplayState* display(DisplayId id) const;
    /// The first display's height, 0 without displays.
    double primaryHeight() const;
    /// A top-left global rectangle (or point) in the bottom-left form, and back.
    Rect flipped(const Rect& rect) const;
    Point flipped(Point point) const;
    /// The display's frame less its menu bar and, unless the Dock hides, its Dock.
    Rect visibleFrame(const DisplayState& display) const;
    bool dockHides() const { return state_.dockAutohide.value_or(false); }
    /// Sets whether the Dock hides (for every display and the preference);
    /// posts "screen parameters changed".
    void setDockAutohide(bool hides);
    /// Makes a window draw one flat colour (or its ordinary content again).
    void setBlank(WindowNumber window, bool blank);

    // --- Tools, activities and login items (World+SystemServices.cpp).
    /// Runs a tool for a client and records it: "/usr/bin/killall" with
    /// "Dock" restarts the Dock (a new pid, misarranged Spaces cleared, its
    /// preferences read again), with "WindowManager" that system process (a
    /// new pid). A running application of that process (the Dock's
    /// "com.apple.dock", from 27 "com.apple.WindowManager") quits and
    /// launches again with a new pid, so its observers stop hearing it.
    /// Anything else is refused and never run.
    ToolLaunch launchTool(Pid by, const std::string& path, const std::vector<std::string>& arguments);
    /// The pid of a system process ("Dock", "WindowManager").
    Pid systemProcessPid(std::string_view name) const;
    /// A new activity token of the client; ended with it or by endActivity.
    std::uint64_t beginActivity(Pid client, std::uint64_t options, std::string reason);
    /// Ends the client's activity; nothing for a token it does not hold.
    void endActivity(Pid client, std::uint64_t token);
    /// The activities a client holds now.
    std::vector<ActivityRecord> activitiesOf(Pid client) const;
    /// The login item of a bundle: 0 notRegistered (the start), 1 enabled,
    /// 2 requiresApproval, 3 notFound.
    std::int64_t loginItemStatus(std::string_view bundle) const;
    void setLoginItemStatus(std::string_view bundle, std::int64_t status);
    /// What the update feed offers a check; none is "nothing new".
    const std::optional<AvailableUpdate>& availableUpdate() const { return state_.system.availableUpdate; }
    void setAvailableUpdate(std::optional<AvailableUpdate> update) { state_.system.availableUpdate = std::move(update); }
    /// Neither minimised nor hidden, and on the current Desktop of a display.
    bool isOnScreen(const AppState& app, const WindowState& window) const;
    /// Every window of a running application and every client's panel, front
    /// to back: layer, then the level of the Space that draws it (Desktops 0),
    /// then the z-order. A panel's reference has no app.
    std::vector<WindowRef> windowsFrontToBack();
    /// The same into `out`, whose room is kept (the window-list queries made most).
    void windowsFrontToBack(std::vector<WindowRef>& out);
    /// The one window of that number as windowsFrontToBack() lists it, without
    /// ranking the others (a one-window list); none when it is not listed.
    std::optional<WindowRef> listedWindow(WindowNumber number);
    /// The windows windowsFrontToBack() lists that `keep` takes, in its
    /// order; when few are taken only those are ranked. `keep` is called
    /// once for a window and must not change the World.
    std::vector<WindowRef> windowsFrontToBack(const std::function<bool(const WindowRef&)>& keep);
    /// The same for the windows on one of `spaces` that `keep` takes: an
    /// application's window by its own Spaces, a panel by its own or, on
    /// every Space, by every Desktop. A window list asked for one container
    /// runs this over every window there is, so `keep` runs only for those
    /// on the Spaces.
    std::vector<WindowRef> windowsOnSpacesFrontToBack(std::span<const SpaceId> spaces,
                                                      const std::function<bool(const WindowRef&)>& keep);
    /// Whether the window shows: an application's as isOnScreen says, a panel
    /// when ordered in on a current Space (or on every Space).
    bool isOnScreen(const WindowRef& ref) const;
    /// A client's panel by window number; nullptr for none.
    PanelState* panel(WindowNumber number);
    /// The handler of a panel's pointer events, run on its owner's main lane
    /// (World+PanelEvents.cpp); none: it takes none.
    void setPanelEventHandler(WindowNumber panel, PanelEventHandler handler);
    /// A closable panel's close button while it shows, top-left global: a
    /// circle 12 points wide whose box lies 8 points in from the frame's
    /// top-left corner, over the top of its content (choice: no title bar
    /// is added to the frame). None for another panel.
    std::optional<Rect> closeButton(WindowNumber panel);
    /// The user presses a panel's close button (a left click on it does the
    /// same): on its owner's main lane, the panel closes as by closePanel.
    /// False, and nothing, for a panel without a close button showing.
    bool pressCloseButton(WindowNumber panel);
    /// NSWindow.close, on the owner's main lane: its handler, if any, hears
    /// `willClose` from within the call (`resignedKey` first when it was
    /// key), and the panel goes from the window lists and the screen; one
    /// not released when closed is ordered out instead, keeping its handler.
    void closePanel(WindowNumber panel);
    /// The panel goes as a close takes it, but hears nothing: its program let go of it.
    void releasePanel(WindowNumber panel);

    // --- The program's titled windows (World+PanelWindows.cpp). Each
    // change reaches the owner's handler on its main lane, in the order made.
    /// A panel that may become key becomes its owner's key panel: the one
    /// key before hears `resignedKey`, then "NSWindowDidBecomeKeyNotification"
    /// and `becameKey` follow. False for a panel gone, not allowed, or key already.
    bool makePanelKey(WindowNumber panel);
    /// A key panel stops being key and hears `resignedKey`; nothing for another.
    void resignPanelKey(WindowNumber panel);
    /// The user miniaturises a panel whose style has miniaturizable (it
    /// leaves the screen, resigning key, and hears `didMiniaturize`), or puts
    /// a miniaturised one back (`didDeminiaturize`). False otherwise.
    bool miniaturizePanel(WindowNumber panel);
    bool deminiaturizePanel(WindowNumber panel);
    /// The user moves a panel to a top-left corner, or resizes a resizable
    /// one keeping its top-left corner (at least its minimum content size),
    /// each as a title-bar drag does: 806, and the move or resize
    /// notification to its owner. False for a panel gone, a resize of one not
    /// resizable, or a point or size that is not finite.
    bool userMovePanel(WindowNumber panel, Point topLeft);
    bool userResizePanel(WindowNumber panel, Size size);
    /// A panel's frame (top-left) changes, by its program or its user: 806,
    /// "NSWindowDidMoveNotification" when its bottom-left origin moved and
    /// "NSWindowDidResizeNotification" when its size changed. Nothing for
    /// the same frame or a panel gone.
    void setPanelFrame(WindowNumber panel, Rect topLeft);
    /// One accessibility announcement a panel posted; `delivered` false when
    /// the panel was gone or hidden.
    struct Announcement {
        Pid owner = 0;
        WindowNumber window = 0;
        std::string text;
        AnnouncementPriority priority = AnnouncementPriority::medium;
        double time = 0;
        bool delivered = true;
        friend bool operator==(const Announcement&, const Announcement&) = default;
    };
    /// The last ten announcements, the oldest first.
    const std::vector<Announcement>& announcements() const { return announcements_; }
    void noteAnnouncement(Announcement announcement);
    /// The program's own hide and unhide (NSApplication.hide): its visible
    /// panels are ordered out and back, it hears
    /// "NSApplicationDidHideNotification" or "…DidUnhideNotification", and
    /// every process the workspace's. False for a pid that is no running client.
    bool hideClient(Pid client);
    bool unhideClient(Pid client);

    // --- What the program's panels draw (World+PanelContent.cpp).
    /// The pixels a panel last accepted, its content's pixel width × height
    /// words of premultiplied ARGB; nullptr for a panel without content.
    const std::vector<std::uint32_t>* panelPixels(WindowNumber number) const;
    /// Keeps a content the panel's checks passed: its patches over the
    /// pixels kept, or in their place at a new size or scale. Not for a panel
    /// that is gone.
    void keepPanelContent(WindowNumber number, const PanelContent& content);
    /// A closed panel's pixels go.
    void forgetPanelContent(WindowNumber number) { panelPixels_.erase(number); }
    /// The backing scale of the display holding most of a top-left frame;
    /// 1 when it overlaps none.
    double backingScaleOf(const Rect& frame) const;
    /// A window number no window has had.
    WindowNumber newWindowNumber();

    // --- The programs' status items (World+StatusItems.cpp). They sit in
    // the primary display's menu bar (StatusItemState.hpp) and go with their
    // client; a press on one goes to its owner on the owner's main lane, as
    // a panel's, unless Command is held (the system's Command-drag, which
    // every process's global monitors see whatever is frontmost).
    /// A running client's new item, left of the items made before it.
    StatusItemId addStatusItem(Pid owner);
    /// The item while it exists; nullptr for none.
    StatusItemState* statusItem(StatusItemId id);
    const std::map<StatusItemId, StatusItemState>& statusItems() const { return statusItems_; }
    /// Where the item is on screen, top-left; none without a display.
    std::optional<Rect> statusItemFrame(StatusItemId id) const;
    /// The primary display's menu-bar height; 0 without a display.
    double statusBarThickness() const;
    /// The handler of the item's pointer events, run on its owner's main lane; none: it takes none.
    void setStatusItemEventHandler(StatusItemId id, PanelEventHandler handler);
    /// Keeps a content the item's checks passed, as keepPanelContent does for a panel.
    void keepStatusItemContent(StatusItemId id, const PanelContent& content);
    /// The pixels the item last accepted; nullptr without content.
    const std::vector<std::uint32_t>* statusItemPixels(StatusItemId id) const;

    // --- The menu open under a status item (World+Menus.cpp). One at a
    // time: nothing waits while it is open. It closes when its owner closes
    // it, when another opens, on a click outside it (which goes no further),
    // when its item or owner goes, and when a display change leaves the
    // primary display without a menu bar. Its owner hears "closed" (with the
    // item chosen, or none) on its main lane.
    /// None for an item that is not the owner's or has no frame.
    std::optional<OpenMenuId> showMenu(Pid owner, StatusItemId item, MenuDescription menu, MenuEventHandler handler);
    /// False for a menu that is not open or not the owner's.
    bool updateMenu(Pid owner, OpenMenuId id, MenuDescription menu);
    /// The open menu closes with `chosen` (none: nothing chosen).
    void closeMenu(OpenMenuId id, std::optional<std::uint64_t> chosen = std::nullopt);
    const std::optional<OpenMenuState>& openMenu() const { return openMenu_; }
    /// One row an open menu shows: its item and its frame, top-left global.
    struct MenuRow {
        const MenuItemDescription* item = nullptr;
        Rect frame;
    };
    /// The rows of `items` shown while these NSEvent modifier flags are held:
    /// hidden items left out, an alternate in place of the item before it
    /// while its extra modifiers are held, stacked from `origin` down.
    static std::vector<MenuRow> menuRows(const std::vector<MenuItemDescription>& items, std::uint64_t flags,
                                         Point origin, double width);
    /// The open menu's frame and rows at the modifiers held now; none while no menu is open.
    std::optional<Rect> openMenuFrame() const;
    std::vector<MenuRow> openMenuRows() const;
    /// What the user's choice of a path of titles (submenus first) did.
    enum class MenuChoice { chosen, rowPressed, notEnabled, notFound, noMenu };
    /// With `rowPoint` (top-left points in the row) only a hosted row is
    /// pressed there, the menu staying open; anything else is not found.
    MenuChoice chooseMenuPath(const std::vector<std::string>& titles, std::optional<Point> rowPoint = std::nullopt);
    /// The items a path of titles opens (the top level for an empty path);
    /// none when a step names no submenu shown.
    const std::vector<MenuItemDescription>* openMenuItems(const std::vector<std::string>& titles) const;
    /// The key equivalent as a menu shows it: ⌃⌥⇧⌘ then the key.
    static std::string keyEquivalentText(const MenuItemDescription& item);
    /// The NSEvent modifier flags the user holds now.
    std::uint64_t heldModifierFlags() const;

    // --- Displays plugged in, unplugged and changed (World+DisplayChanges.cpp).
    // Each change posts "screen parameters changed"; a refused one changes
    // nothing and posts nothing.
    /// Plugs a display in after the others. With separate Spaces it brings
    /// its own Desktops (at least one; its current one, else its first, is
    /// current); while displays share the first one's it brings none.
    /// False for a display id in use, a Space id the World has, or a frame
    /// without a positive finite size.
    bool addDisplay(DisplayState display);
    /// Unplugs a display: its Spaces move to the end of the primary display's
    /// list with their ids and uuids, a switch it was making is dropped and a
    /// pointer on it goes to the primary display's centre. Windows it leaves
    /// off every display are brought back, as `resizeDisplay` does. The
    /// primary display stays (choice): false for it and for an unknown id.
    bool removeDisplay(DisplayId id);
    /// A new size; the top-left corner stays. A window the change leaves off
    /// every display (one already off stays) is moved back onto the display of its Space (the primary one when none),
    /// below the menu bar, with "AXWindowMoved", as macOS does. False for an
    /// unknown id or a size that is not positive and finite.
    bool resizeDisplay(DisplayId id, Size size);
    /// A quarter turn: width and height trade places. False for an unknown id.
    bool rotateDisplay(DisplayId id);
    /// A changed frame rate, with "screen parameters changed"; false for an
    /// unknown display. Any rate is taken (a link treats one not finite or
    /// not positive as no frames).
    bool setDisplayFps(DisplayId id, double fps);
    /// The windows of running apps that lie at least partly on a display.
    std::set<WindowNumber> windowsOnADisplay() const;
    /// Moves those of `shownBefore` now off every display back on screen.
    void bringWindowsOnScreen(const std::set<WindowNumber>& shownBefore);

    // --- Spaces (World+Spaces.cpp).
    /// The display whose Spaces hold `space` (the first display for every
    /// Space while displays share them) and the Space; nulls for none.
    struct SpaceRef {
        DisplayState* display = nullptr;
        DesktopState* desktop = nullptr;
    };
    SpaceRef space(SpaceId id);
    /// The display that owns the Spaces `display` shows: itself, or the first
    /// display while Spaces are shared.
    DisplayState* spacesOwner(DisplayState& display);
    /// Whether `id` is a display's current Space.
    bool isCurrentSpace(SpaceId id) const;
    /// A Desktop switch as it shows (World+Slides.cpp): the Desktops left and
    /// arrived at (their windows and panels; containers never) are drawn
    /// shifted across their display by the switch's progress, clipped to it.
    struct DesktopSlide {
        SpaceId from = 0;
        SpaceId to = 0;
        /// +1 towards the Desktop after: the content moves left.
        int direction = 1;
        /// The progress moves linearly from start to end over `seconds` from `startAt`.
        double startProgress = 0;
        double endProgress = 1;
        double startAt = 0;
        double seconds = 0;
        double progress(double now) const;
    };
    /// The slide shown on a display (the one owning its Spaces); none when still.
    std::optional<DesktopSlide> slideOf(DisplayId display) const;
    /// Switches the display that owns `to` straight to it (a test's switch):
    /// 1329 for the Space left (flag 0) and the one arrived at (flag 1), then
    /// "active Space changed". False when no display has `to`; nothing
    /// happens when it is already current.
    bool switchDesktop(SpaceId to);
    /// Opens or closes Mission Control (a test's trigger): 1327 to every
    /// registered client. Nothing when it already is so.
    void setMissionControlOpen(bool open);

    // --- Containers and drawing (World+Containers.cpp): the Spaces programs
    // make with the bridged operations, window membership across Desktops and
    // containers, and where each window is drawn.
    /// A new container: hidden, level 0, identity transform, unclipped,
    /// alpha 1; its id (never one a Space had), 0 when ids ran out.
    SpaceId createContainer();
    /// The container with this id, destroyed ones until they go; nullptr for none.
    ContainerState* container(SpaceId id);
    const ContainerState* container(SpaceId id) const;
    /// The lowest id of a container with this name; 0 for none.
    SpaceId containerNamed(std::string_view name) const;
    /// Something about a container changed that may show.
    void containerChanged();
    /// Removes the container after knob `destroyDelay` (at once for 0); a
    /// member left in no Space goes where knob `orphanTo` says, an orphan.
    /// False for an id that is not a container.
    bool destroyContainer(SpaceId id);
    /// Whether `id` is a Desktop (user or full screen) or a container.
    bool spaceExists(SpaceId id);
    /// An application's window or a panel; nullptr for none.
    WindowState* anyWindow(WindowNumber number);
    /// Options 7: the window is left in `space` alone; otherwise `space` is
    /// added and its other Spaces kept. False for an unknown window or Space.
    bool addWindowToSpace(WindowNumber window, SpaceId space, bool alone);
    /// Takes the window out of the Spaces named. False for an unknown window.
    bool removeWindowFromSpaces(WindowNumber window, std::span<const SpaceId> spaces);
    /// Replaces the window's Desktops by `desktop`, keeping its containers.
    /// False for an unknown window, or a Space that is not a Desktop.
    bool moveWindowToManagedSpace(WindowNumber window, SpaceId desktop);
    /// Every Space of the window, containers included, in the order it joined
    /// them (a panel on every Space has every Desktop).
    std::vector<SpaceId> spacesOfWindow(const WindowRef& ref) const;
    /// The window's occlusion notifications are muted (the window server's
    /// enable call with 0, until a call with 1).
    bool occlusionNotificationsMuted(WindowNumber window) const;
    /// A container that can show: shown, with no shape or a shape not empty, and alpha above 0.
    bool isLive(const ContainerState& container) const;
    /// Where a window is drawn, whether or not it shows now.
    struct Drawing {
        /// Its frame as the drawing Space maps it, top-left global.
        Rect bounds;
        /// The window's alpha times the Space's.
        double alpha = 1;
        /// The level of the Space that draws it (Desktops 0).
        std::int32_t level = 0;
        /// The part of the screen the Space lets it show in; absent: all of it.
        std::optional<Rect> clip;
        /// The container that draws it; absent: a Desktop.
        std::optional<SpaceId> container;
        friend bool operator==(const Drawing&, const Drawing&) = default;
    };
    /// A window with containers is drawn only through its live container of
    /// highest level (then lowest id), never through its Desktops; another
    /// through its Desktop when that is current on its display (or every
    /// Desktop for a panel on every Space). Absent when nothing draws it.
    std::optional<Drawing> drawing(const WindowRef& ref) const;
    /// The same for a window's state; `everySpace` for a panel shown on every Space.
    std::optional<Drawing> drawing(const WindowState& window, bool everySpace) const;
    /// What a bridged set-current did: the display's current Space changes at
    /// once, with 1329, and both Spaces are misarranged until the Dock restarts.
    /// False when no display has `space` or the identifier names none.
    bool setCurrentSpaceBridged(std::string_view displayIdentifier, SpaceId space);

    // --- The window server (World+WindowServer.cpp).
    /// The running client with this pid, or with this connection; nullptr for none.
    Client* runningClient(Pid pid);
    Client* clientWithConnection(Cid cid);
    /// A window's native frame changed: 806 to every connection whose move
    /// set holds it, and the presented picture follows.
    void windowMoved(WindowNumber number);
    /// A window moved so that more than half of it lies on another display
    /// (by its application, the user or an Accessibility write) leaves its one
    /// user Desktop for that display's current Desktop, as the Mac does.
    void followToDisplayUnder(WindowNumber number);
    /// Queues event `code` with `payload` on the client's delivery lane, once
    /// for each procedure it registered for the code, as "ws.event" faults leave it.
    void sendEvent(Client& client, std::uint32_t code, std::vector<std::uint8_t> payload,
                   std::optional<WindowNumber> window);
    /// SLSDisableUpdate and SLSReenableUpdate on a client's connection.
    /// Neither blocks; a re-enable without a hold leaves the count at 0.
    void disableUpdate(Client& client);
    void reenableUpdate(Client& client);
    /// While any connection's disable count is above 0 the presented picture stays as it was.
    bool updatesFrozen() const;
    /// Something that shows changed: it is presented now, or when updates thaw.
    void noteVisibleChange();
    /// A crash guard's last word for process `client`, dead or alive:
    /// brightness 0 for each of `windows` the World knows (the others are
    /// passed over), journalled under its pid as "ws.emergencyBrightnessReset".
    void emergencyBrightnessReset(Pid client, std::span<const WindowNumber> windows);
    /// What the screens show now: each display's current Space and every
    /// window on screen, front to back.
    std::string picture();
    /// Every picture presented while the journal is on, in order, the first
    /// the World's start.
    const std::vector<Presented>& presentationLog() const;
    /// How often a user would have noticed something ("holdTimedOut").
    std::uint64_t hazards(std::string_view kind) const;

    // --- Keys (World+Keys.cpp). The test calls stand for the user's keyboard;
    // each runs the key path at once. Events go to the receivers' main lanes.
    /// A key that reached the focused application (absent: none) rather than
    /// the program: a stray keystroke.
    struct Keystroke {
        std::optional<Pid> app;
        std::uint16_t keyCode = 0;
        std::uint64_t flags = 0;
        bool down = true;
        bool autorepeat = false;
        friend bool operator==(const Keystroke&, const Keystroke&) = default;
    };
    /// Presses a key. A modifier key (54 to 63) changes the modifier flags,
    /// which flags-changed monitors see; any other key takes the key path and,
    /// while held, repeats after knob `keyRepeat` with the autorepeat field
    /// set. Nothing for a key already down.
    void keyDown(std::uint16_t keyCode);
    /// Releases a key; nothing for a key that is not down.
    void keyUp(std::uint16_t keyCode);
    /// Presses and releases the left modifier keys so that exactly these
    /// Carbon modifiers are held.
    void holdModifiers(std::uint32_t carbonModifiers);
    /// The chord typed: the modifiers held, the key down and up, then the
    /// modifiers held before.
    void pressKey(std::uint16_t keyCode, std::uint32_t carbonModifiers);
    /// The key path of one key event, pressed or posted, with the modifiers
    /// held now. A chord other applications hold is theirs; a chord a
    /// registered hot key holds goes to its owners (kind 5 down, 6 up, to the
    /// owners the press reached); otherwise the focused application receives
    /// it. Symbolic hot keys will go in front of the hot keys here.
    void routeKey(std::uint16_t keyCode, bool down, bool autorepeat);
    const std::vector<Keystroke>& strayKeystrokes() const { return strayKeystrokes_; }
    /// The key path with the flags of a posted event rather than those held.
    void routeKey(std::uint16_t keyCode, bool down, bool autorepeat, std::uint64_t flags);
    /// The keys the system holds down: those whose key down (or, for a
    /// modifier key, whose flags change) came through the taps, the user's
    /// and the posted ones alike, until their release did.
    const std::set<std::uint16_t>& pressedKeys() const { return pressedKeys_; }

    // --- Posted events (World+Input.cpp). A post enters the pipeline at its
    // location: keys take the key path, horizontal dock swipes drive the Dock.
    struct PostedEvent {
        Pid pid = 0;
        EventTapLocation location = EventTapLocation::hid;
        Event event;
        double time = 0;
        friend bool operator==(const PostedEvent&, const PostedEvent&) = default;
    };
    void postEvent(Pid pid, EventTapLocation location, const Event& event);
    /// Every event posted, in order.
    const std::vector<PostedEvent>& postedEvents() const { return posted_; }

    // --- Event taps (World+Taps.cpp). Every event, the user's or posted,
    // passes the HID taps, the session taps, then gets field 91 (mouse
    // events), then passes the annotated-session taps, then is delivered.
    // At one location taps run in chain order. An active tap holds its event
    // until it answers; one silent past knob `tapTimeout` is disabled, is
    // told so (type 0xFFFFFFFE) and the event passes unchanged. A listen-only
    // tap sees the event and never holds it. An event that enters while
    // another is held passes after it.
    /// Hands a tap its event and, for an active tap, where to send its answer
    /// (any lane; an answer after the timeout is ignored).
    using TapDispatch = std::function<void(std::uint32_t type, const Event& event,
                                           std::function<void(std::optional<Event>)> answer)>;
    /// A new tap, enabled unless `neverEnables` (then enabling it does nothing).
    TapId addTap(Pid pid, EventTapLocation location, EventTapPlacement placement, EventTapOptions options,
                 std::uint64_t mask, TapDispatch dispatch, bool neverEnables = false);
    /// Nothing for a tap that is gone.
    void enableTap(TapId tap, bool enabled);
    bool isTapEnabled(TapId tap) const;
    /// The tap sees no more events; an event it holds passes unchanged.
    void removeTap(TapId tap);
    /// The taps in chain order, for tests: (tap, location).
    std::vector<std::pair<TapId, EventTapLocation>> taps() const;
    /// A pointer event as an application received it.
    struct ReceivedMouseEvent {
        Pid app = 0;
        std::uint32_t type = 0;
        Point location;
        std::int64_t button = 0;
        std::int64_t clickCount = 0;
        friend bool operator==(const ReceivedMouseEvent&, const ReceivedMouseEvent&) = default;
    };
    /// Every mouse and scroll event an application received, in order.
    const std::vector<ReceivedMouseEvent>& receivedMouseEvents() const { return receivedMouse_; }
    void clearReceivedMouseEvents() { receivedMouse_.clear(); }
    /// The user scrolls at the pointer: vertical and horizontal deltas in
    /// points (`continuous`, a trackpad) or lines (a wheel), with a scroll
    /// and a momentum phase (0 for none), the modifiers held now.
    void scroll(double vertical, double horizontal, bool continuous, std::int64_t phase = 0,
                std::int64_t momentumPhase = 0);
    /// The user pinches on the trackpad at the pointer: one gesture event
    /// whose magnification is the change of scale less 1, the modifiers held
    /// now; a panel under the pointer hears it as a magnify.
    void magnify(double magnification);
    /// The user moves the pointer to a point: a mouse move, or a left drag
    /// while the primary button is held. Nothing for a point that is not finite.
    void moveMouse(Point to);
    /// The user's mouse: a move, press, drag or release (`type`, a CGEventType)
    /// at the point, with the modifiers held now and, for a press or release,
    /// the click count (field 1). It enters at HID and moves the pointer; a
    /// press or release changes the buttons held and the last-event times.
    void mouseInput(std::uint32_t type, Point point, std::int64_t clickCount = 1);
    /// The user clicks: the pointer moves to the point, then the left (or
    /// right) button goes down and up with click count `count`, the Carbon
    /// modifiers held for the click and the earlier ones held again after.
    /// A press no tap consumed that reaches an application's window lands as
    /// `click(point)` does.
    void click(Point point, bool right, std::uint32_t carbonModifiers, std::int64_t count);
    /// The user drags with the left button from one point to another: a
    /// press now, a drag each frame (1/60 s) along the line for `userDragSteps`
    /// frames and the release at the end one frame later (`holdSeconds`
    /// later still: the button stays down at the end point), the modifiers
    /// held throughout and let go a frame after the release. Nothing for a
    /// point that is not finite.
    void drag(Point from, Point to, std::uint32_t carbonModifiers, double holdSeconds = 0);
    static constexpr int userDragSteps = 8;
    /// The user moves the mouse from where the pointer is to a point: a
    /// mouse move each frame (1/60 s) along the line, `frames` of them (1 to
    /// 600), the first now. Nothing for a point that is not finite.
    void userMove(Point to, int frames = userDragSteps);
    /// The user scrolls at the pointer by (horizontal, vertical): in lines,
    /// as equal wheel notches, one for each line begun on the larger axis
    /// (at most 1000), or in points as
    /// one trackpad event; with `phases`, points in a gesture that began,
    /// changed twice and ended; with `momentum`, a momentum tail of half the
    /// distance after it; the Carbon modifiers held for the scroll and the
    /// earlier ones held again after. Nothing for a delta that is not finite.
    void userScroll(double horizontal, double vertical, bool lines, bool phases, bool momentum,
                    std::uint32_t carbonModifiers = 0);
    /// The user's dock swipe of three fingers at a display (the pointer's
    /// when none is named): began, changed and ended (phases 1, 2 and 4) of
    /// a dock-control gesture (55 = 30, 110 = 23) with motion 1 and progress
    /// +1 for `left` (towards the next Desktop) or -1 for `right`, or motion
    /// 2 for `up` (Mission Control). False for an unknown display.
    enum class SwipeDirection { left, right, up };
    bool userSwipe(SwipeDirection direction, const std::optional<std::string>& displayUUID = std::nullopt);
    /// The Carbon modifiers held now.
    std::uint32_t heldModifiers() const;
    /// The window under the point that would take a press there, if any;
    /// with `below`, among the windows behind that one.
    std::optional<WindowNumber> windowAt(Point point, WindowNumber below = 0);

    // --- Cursors (World+Taps.cpp). A client's cursor shows while it is
    // active, or always once its connection has "SetsCursorInBackground".
    void setCursor(Pid pid, CursorKind cursor);
    /// The cursor showing: over a panel whose owner's cursor applies, the
    /// panel's cursor rectangle holding the pointer; else the one last set by
    /// a client whose cursor applies; else the arrow.
    CursorKind cursorShown();

    // --- The Dock: symbolic hot keys and Desktop switches (World+Dock.cpp).
    struct SymbolicHotKey {
        bool enabled = false;
        SymbolicHotKeyValue value;
        friend bool operator==(const SymbolicHotKey&, const SymbolicHotKey&) = default;
    };
    /// The live table, seeded on first use from "AppleSymbolicHotKeys" of
    /// "com.apple.symbolichotkeys" over the system's defaults (Control with
    /// a digit for Desktops 1 to 9, off; Control with an arrow, on). The
    /// setters change only this table.
    std::map<std::int32_t, SymbolicHotKey>& symbolicHotKeys();
    /// Sets a value or the enabled flag; a value left other than the seed's
    /// counts a "symbolicHotKeyChanged" hazard.
    void setSymbolicHotKey(std::int32_t hotKey, const SymbolicHotKey& entry);
    /// Starts an animated switch of the display that owns `to`: after knob
    /// `switchSeconds` (or at once with `currentChangesAt` "start") it is current.
    bool animateSwitch(SpaceId to);
    /// The Space a display is switching to, while it animates.
    std::optional<SpaceId> switchingTo(std::size_t displayIndex) const;
    /// A test's full screen: a type-4 Space appended to the display's Spaces; its id (0 for no such display).
    SpaceId addFullscreenSpace(std::size_t displayIndex);
    /// Native full screen of a window ("AXFullScreen" written, or its
    /// "AXFullScreenButton" pressed): on entering, a type-4 Space right after
    /// the window's Desktop (for a hosted window with none, the current
    /// Desktop of the display under it) holds only the window, which leaves
    /// its Desktops but keeps its containers, and the display switches there.
    /// Leaving removes that Space, puts the window back on its Desktop and
    /// switches back when the Space was shown. False for no such window.
    bool setFullScreen(WindowNumber number, bool on);
    /// The full-screen Space a window has entered; none when it is not in full screen.
    std::optional<SpaceId> fullScreenSpaceOf(WindowNumber number) const;

    // --- Mission Control (World+MissionControl.cpp).
    /// "com.apple.expose.awake": opens Mission Control, or closes it when open.
    void exposeAwake();
    /// Symbolic hot key 33: opens App Exposé, or closes the overview when open.
    /// Its tree has one "appexpose.display" group per display.
    void appExposeAwake();
    /// The show-desktop gesture: below 27 the Dock sends "AXExposeShowDesktop".
    void showDesktop();
    /// For tests: the user has touched no input for `seconds` (later events count again).
    void setIdle(double seconds);
    bool shieldShown() const { return shieldShown_; }
    /// How many times the overview (Mission Control or App Exposé) has opened.
    std::uint64_t overviewOpenings() const { return missionControlOpenings_; }
    bool treePublished() const { return treePublished_; }
    /// The shield's window-list entry while it is listed.
    std::optional<PlistDictionary> shieldEntry();
    /// Answers for the elements of Mission Control's tree and for its
    /// owner's "AXChildren"; none for any other element or attribute.
    std::optional<AXResult> missionControlRead(const AXElement& element, std::string_view name);
    std::optional<std::vector<std::string>> missionControlActions(const AXElement& element);
    std::optional<AXErr> missionControlPerform(const AXElement& element, std::string_view action);
    /// The user drags a window onto the tile of Desktop `space` while the
    /// overview is open: its Desktops are replaced by that one (containers
    /// kept) and, on another display, it keeps its place relative to the
    /// display's corner, with 806. False while closed, for an unknown window
    /// or a Space that is no display's Desktop.
    bool missionControlDrag(WindowNumber window, SpaceId space);
    /// The user drags a Desktop's thumbnail to place `to` of its row: a press
    /// at its centre, drags of 2 points a frame along the row to the centre
    /// of the thumbnail there, then the release, all through the event
    /// pipeline; at the release the Desktop moves (`moveDesktop`). False,
    /// doing nothing, while Mission Control is closed or for a Space no
    /// display lists.
    bool missionControlTileDrag(SpaceId space, std::size_t to);
    /// Where Mission Control draws thumbnail `tile` of a display's row (top-left).
    Rect missionControlThumbnail(const DisplayState& display, std::size_t tile) const;

    // --- The system's own windows (World+SystemWindows.cpp): listed in the
    // window lists by layer, in front of the windows of a lower layer.
    /// Lists one; number 0 takes the next free one. Its number; 0 for a
    /// number in use.
    WindowNumber addSystemWindow(SystemWindowState window);
    /// Takes one out of the lists; false for an unknown number.
    bool withdrawSystemWindow(WindowNumber number);
    const std::vector<SystemWindowState>& systemWindows() const { return state_.systemWindows; }

    HotKeyRegistry& hotKeys() { return hotKeys_; }
    EventMonitors& monitors() { return monitors_; }
    /// Makes the layout named ("" for none) current and posts the distributed
    /// layout-change notification. False, and nothing changes, for a name the
    /// World does not have.
    bool selectLayout(const std::string& name);
    /// The source id of a layout: its place among the World's layouts, from 1.
    std::uint64_t layoutSource(const std::string& name) const;
    /// The layout with that source id; nullptr for none.
    const LayoutState* layout(std::uint64_t source) const;
    void setSecureInput(bool on) { state_.keyboard.secureInput = on; }

    // --- Distributed notifications (World+Distributed.cpp), delivered on the
    // observer's main lane.
    using DistributedObserver = std::function<void(const std::string& name, const std::optional<std::string>& object)>;
    std::uint64_t addDistributedObserver(Pid client, std::string name, DistributedObserver observer);
    /// Safe at any time: a removed observer is not called again.
    void removeDistributedObserver(std::uint64_t token);
    /// To every running client's observers of the name.
    void postDistributed(const std::string& name, const std::optional<std::string>& object);

    // --- Desktops added, removed and moved outside Mission Control
    // (World+Desktops.cpp); Mission Control's buttons do the same.
    /// A user Desktop after the display's last one, before the full-screen
    /// Spaces that follow it, up to knob `desktopCap`; its id, 0 when refused
    /// (no such display, or the cap reached).
    SpaceId addDesktop(std::size_t displayIndex);
    /// Removes a user Desktop while its display has another: its windows move
    /// to the Desktop before it (after it, for the first); when it was current
    /// the display switches there, with 1329 and "active Space changed".
    /// False for any other Space.
    bool removeDesktop(SpaceId id);
    /// Puts a Space at position `to` (clamped) of its display's list; ids and
    /// uuids kept. False for a Space no display lists.
    bool moveDesktop(SpaceId id, std::size_t to);

    // --- Modal alerts (World+Alerts.cpp): the answers a test or script gives
    // the program's alerts, taken in order by whichever alert runs next.
    /// A later alert's answer: its button by place (from 0) or by title, and
    /// the text the user leaves in its text field (none: the initial text)
    /// and the left clicks made on its accessory first, in its top-left points.
    struct AlertScript {
        std::variant<std::size_t, std::string> button;
        std::optional<std::string> text;
        std::vector<Point> clicks = {};
        /// A key press instead of a button: its key code and modifier flags,
        /// routed as the platform routes a key in a modal alert.
        std::optional<std::pair<std::uint16_t, std::uint64_t>> key = std::nullopt;
    };
    /// The button (from 0) a later alert answers with; a place past its
    /// buttons, or a title none of them has, ends that alert without one.
    void scriptAlertAnswer(std::size_t button, std::optional<std::string> text = std::nullopt);
    void scriptAlertAnswer(AlertScript answer);
    /// A later alert hears this key down: the process's local key-down
    /// monitors first, then the buttons' key equivalents; a key none claims
    /// leaves the alert running for the next answer.
    void scriptAlertKey(std::uint16_t keyCode, std::uint64_t flags = 0);
    /// The next scripted answer; none when the queue is empty (the first button then).
    std::optional<AlertScript> takeAlertAnswer();
    /// An alert the program showed, in order: its style ("warning",
    /// "informational", "critical"), texts, buttons, the response it ended
    /// with and its accessory's size, when it had one.
    struct ShownAlert {
        std::string style;
        std::string message;
        std::string informativeText;
        std::vector<std::string> buttons;
        int response = 0;
        std::optional<Size> accessory = std::nullopt;
    };
    void noteAlertShown(ShownAlert alert);
    const std::vector<ShownAlert>& shownAlerts() const { return shownAlerts_; }
    /// The item (from 0) a later pop-up menu answers with; none closes it
    /// without a choice, as does a place past its items.
    void scriptMenuChoice(std::optional<std::size_t> item);
    /// One level of a scripted menu choice: a place, or a title matched when the menu pops up.
    using MenuStep = std::variant<std::size_t, std::string>;
    /// The item a later pop-up menu answers with, inside its submenus: a step
    /// per level (a top-level place is a path of one).
    void scriptMenuChoice(std::vector<MenuStep> path);
    /// The next scripted choice; none when the queue is empty (no item then).
    std::optional<std::size_t> takeMenuChoice();
    /// The next scripted path; none when the queue is empty or it closes the menu.
    std::optional<std::vector<MenuStep>> takeMenuPath();
    /// The path a later save panel answers with; none cancels it, as an
    /// empty queue does.
    void scriptSavePanelAnswer(std::optional<std::string> path);
    /// The next scripted answer; none when cancelled or nothing is scripted.
    std::optional<std::string> takeSavePanelAnswer();
    /// The colour a later colour panel answers with; none closes it without
    /// a choice, as an empty queue does.
    void scriptColorPanelAnswer(std::optional<SRGBColor> color);
    /// The next scripted answer; none when closed without a choice or nothing is scripted.
    std::optional<SRGBColor> takeColorPanelAnswer();

    // --- Application icons and bundles (World+Icons.cpp).
    /// The icon of an application or a client with a bundle id, running or
    /// ended: the scenario's, else a flat colour from its bundle id (its name
    /// without one); none for another pid or an application given none.
    std::optional<Image> iconOf(Pid pid) const;
    /// The path of its bundle; none outside a bundle or for another pid.
    std::optional<std::string> bundleURLOf(Pid pid) const;
    /// The application (scenario order, then clients) whose bundle is at `path`.
    std::optional<Pid> appAtBundleURL(const std::string& path) const;
    /// The bundle path of the first application with that bundle id.
    std::optional<std::string> bundleURLForIdentifier(const std::string& bundle) const;
    /// A flat icon of `side` × `side` pixels, its colour derived from `key`.
    static Image flatIcon(std::string_view key, int side = flatIconSide);
    static constexpr int flatIconSide = 128;
    /// flatIcon(key), made once per World.
    Image keptFlatIcon(std::string_view key) const;

    // --- Notifications of a client's own windows (World+OwnWindows.cpp):
    // posted to the owner's main lane only, where its observers of the name
    // run with the window's number.
    using OwnWindowObserver = std::function<void(const std::string& name, WindowNumber window)>;
    /// The token removes it, through removeWorkspaceObserver.
    std::uint64_t addOwnWindowObserver(Pid client, std::string name, OwnWindowObserver observer);
    /// `name` is one of the notification constants, which outlive the post.
    void postOwnWindow(Pid owner, std::string_view name, WindowNumber window);
    /// The client's main-lane turn delivered an input event or changed one of
    /// its panels: "NSApplicationDidUpdateNotification" follows the turn, once
    /// however many there were, when the client observes it.
    void noteDidUpdate(Pid owner);

    // --- What a client asks of, or is told about, its own process
    // (World+OwnProcess.cpp).
    /// The activation policy the workspace gives a running client from now
    /// on; false for a pid that is no running client.
    bool setClientActivationPolicy(Pid client, ActivationPolicy policy);
    /// The running client with an app identity and this bundle id that came
    /// first (where a launch of that bundle goes); none when no such client runs.
    std::optional<Pid> runningClientWithBundle(const std::string& bundle) const;
    /// The user launched a running client's application again: its observers
    /// of `reopenApplicationEvent` run on its main lane. False for a pid that
    /// is no running client with an app identity.
    bool reopenClient(Pid client);

private:
    void startDisplays();
    void startLifecycle();
    void startWindowServer();
    /// Takes a destroyed container out of the World and its members' Spaces.
    void removeContainer(SpaceId id);
    /// windowsFrontToBack()'s working lists, kept between queries.
    struct RankByNumber {
        WindowNumber number = 0;
        std::size_t index = 0;
        WindowRef ref;
    };
    struct RankRanked {
        std::int32_t level = 0;
        std::size_t z = 0;
        WindowRef ref;
    };
    std::vector<RankByNumber> rankByNumber_;
    std::vector<RankRanked> rankRanked_;
    /// The windows taken out of `total` in windowsFrontToBack()'s order.
    std::vector<WindowRef> rankedFrontToBack(std::vector<WindowRef> kept, std::size_t total);
    /// Ends a client's connection: its holds, registrations, move set and properties.
    void endConnection(Client& client);
    void armHoldTimer(Client& client);
    /// Presents the picture when updates are not frozen and it changed.
    void present();
    void countHazard(std::string_view kind);
    /// Journals what an application did by itself.
    void journalApp(Pid pid, std::string_view method, std::vector<JournalValue> arguments, JournalValue result);
    void post(std::string_view name, std::optional<Pid> app);
    void deliver(LaneId lane, const std::string& name, const std::optional<RunningApp>& app);
    void removeWindows(AppState& app);
    /// The app's focused and main window leave `number` for its front-most other window that is not minimised.
    void focusFallsFrom(AppState& app, WindowNumber number);
    /// When `pid` is frontmost, the next application takes its place; the one that did.
    std::optional<Pid> frontmostLeaves(Pid pid);
    /// After an activation (knob `switchOnActivate`): with no window of `app`
    /// showing, the display of its front window switches to that window's Desktop.
    void switchToActivatedApp(const AppState& app);
    bool declaresApp(const Client& client) const { return !client.setup.bundle.empty(); }

    struct ObserverEntry {
        LaneId lane = 0;
        std::string name;
        WorkspaceObserver observer;
    };
    // The flat icons handed out, by key: the same pixels each time, made once
    // (a minimap publish asks for every application's icon).
    mutable std::mutex flatIconsMutex_;
    mutable std::map<std::string, Image, std::less<>> flatIcons_;
    std::mutex observersMutex_;
    std::map<std::uint64_t, ObserverEntry> observers_;
    std::uint64_t nextObserver_ = 1;
    /// Apps and clients in the order they started.
    std::vector<Pid> launchOrder_;
    struct DistributedEntry {
        LaneId lane = 0;
        std::string name;
        DistributedObserver observer;
    };
    std::map<std::uint64_t, DistributedEntry> distributedObservers_;

    // Keys.
    void sendHotKeyEvent(const HotKeyRegistration& registration, std::uint32_t kind);
    void modifiersChanged(std::uint16_t keyCode);
    void keyDownToMonitors(std::uint16_t keyCode, std::uint64_t flags);
    void repeatKey(std::uint16_t keyCode, double delay);
    /// A user's key event entering at HID: it passes the taps, then takes the key path.
    void userKeyEvent(std::uint16_t keyCode, bool down, bool autorepeat);
    HotKeyRegistry hotKeys_;
    EventMonitors monitors_;
    std::vector<Keystroke> strayKeystrokes_;
    std::vector<PostedEvent> posted_;
    struct TapEntry {
        TapId id;
        Pid pid = 0;
        EventTapLocation location = EventTapLocation::session;
        bool listenOnly = false;
        std::uint64_t mask = 0;
        bool enabled = true;
        bool neverEnables = false;
        TapDispatch dispatch;
    };
    /// Chain order: HID, session and annotated-session taps each in their order.
    std::vector<TapEntry> taps_;
    std::uint64_t nextTap_ = 1;
    struct TapPass {
        Pid pid = 0;
        Event event;
        /// The location whose taps it passes now; past the last, it is delivered.
        std::uint32_t stage = 0;
        /// Taps of this location already passed, in chain order.
        std::vector<std::uint64_t> passed;
    };
    std::deque<TapPass> tapPasses_;
    /// The tap the front pass waits for, the wait's number and its timeout.
    std::optional<TapId> tapHeldBy_;
    std::uint64_t tapHoldNumber_ = 0;
    WorkItem tapHoldTimer_;
    bool runningPasses_ = false;
    std::vector<ReceivedMouseEvent> receivedMouse_;
    std::map<Pid, CursorKind> cursors_;
    std::optional<Pid> cursorSetter_;
    void runTapPasses();
    /// Takes the pass through its taps; false while a tap holds it.
    bool advanceTapPass(TapPass& pass);
    void tapAnswered(std::uint64_t number, std::optional<Event> answer);
    void tapTimedOut(std::uint64_t number);
    void deliverEvent(Pid pid, const Event& event);
    /// A pointer event reaches the program's panels (World+PanelEvents.cpp):
    /// a press, its drags and release to the panel pressed, moves, entries,
    /// exits and cursor updates as the panels track them, a scroll to the
    /// panel under the pointer. True when a panel's owner took the event, so
    /// its monitors are not told it again.
    bool routePanelEvent(const Event& event, std::optional<WindowNumber> under);
    /// Posts one event to a panel's handler on its owner's lane; a press is
    /// shown to the owner's local monitors first, which may swallow it.
    /// `monitored` (none: no monitor sees it) is copied.
    void sendPanelEvent(WindowNumber panel, PanelEvent event, const MonitorEvent* monitored);
    /// A key reaches the key panel of the frontmost process, if it takes
    /// events: its process's local monitors first, once, and one answering
    /// nothing swallows it; whether a panel took it.
    bool keyToPanel(std::uint16_t keyCode, bool down, bool autorepeat, std::uint64_t flags);
    /// The panel keys go to: the frontmost process's key panel, else a key non-activating one.
    std::optional<WindowNumber> keyPanelTakingKeys() const;
    /// The frontmost process changed from `before`: its key panels resign,
    /// and a client made frontmost hears "NSApplicationDidBecomeActiveNotification".
    void frontmostChanged(std::optional<Pid> before);
    /// A press in a titled panel's title bar and its drags move the panel
    /// (World+PanelWindows.cpp); true when the event was the title bar's.
    bool panelTitleDrag(const Event& event, std::optional<WindowNumber> hit);
    /// A title-bar drag under way: the panel, where the press was and its top-left frame then.
    struct PanelDrag {
        WindowNumber window = 0;
        Point start;
        Rect startFrame;
    };
    std::optional<PanelDrag> panelDrag_;
    std::vector<Announcement> announcements_;
    /// Clients hidden by their own hide, and the panels it ordered out.
    std::set<Pid> hiddenClients_;
    /// Panels being closed while kept: a close from their will-close does nothing more.
    std::set<WindowNumber> closingPanels_;
    std::map<WindowNumber, PanelEventHandler> panelHandlers_;
    /// The press or move the status items take (World+StatusItems.cpp): true
    /// when it goes no further (a press on an item, a click that closes the
    /// menu); a Command press over an item and its drags and release go to
    /// every global monitor instead (`toAllMonitors`).
    bool routeStatusItemEvent(const Event& event, bool& toAllMonitors);
    /// A click while a menu is open (World+Menus.cpp): inside it chooses the
    /// row under it, outside closes it; always used up.
    void clickWithMenuOpen(Point point);
    /// Closes the open menu when the primary display has no menu bar left.
    void closeMenuWithoutMenuBar();
    /// A client that went takes its items and its menu with it.
    void removeStatusItemsOf(Pid owner);
    std::map<StatusItemId, StatusItemState> statusItems_;
    std::map<StatusItemId, PanelEventHandler> statusItemHandlers_;
    StatusItemId lastStatusItem_ = 0;
    /// The item a press went to, until its release.
    std::optional<StatusItemId> pressedStatusItem_;
    /// The item under the pointer as last routed.
    std::optional<StatusItemId> hoveredStatusItem_;
    /// A Command press over an item is under way, until its release.
    bool commandPressOverItem_ = false;
    /// A press a menu used up: its drags and release go nowhere.
    bool menuPressUsedUp_ = false;
    std::optional<OpenMenuState> openMenu_;
    MenuEventHandler openMenuHandler_;
    OpenMenuId lastOpenMenu_ = 0;
    /// Posts a menu event to its owner's main lane.
    void sendMenuEvent(Pid owner, MenuEventHandler handler, OpenMenuId id, MenuEvent event);

    /// The panel a press went to, until its release.
    std::optional<WindowNumber> pressedPanel_;
    /// The panel under the pointer as last routed.
    std::optional<WindowNumber> hoveredPanel_;
    /// Where the last routed event was: a tracking panel shown under it since
    /// holds the pointer, so the next move out of it is an exit.
    std::optional<Point> routedPointer_;
    /// The uptime (ns) of the last event the World posted itself: the next
    /// is strictly later, even at one instant of the clock.
    std::uint64_t lastPostedTimestamp_ = 0;
    std::uint64_t nextPostedTimestamp();
    /// An application's own drag of its window, from a press on its edge
    /// margin or its title bar until the button comes up (World+AppDrags.cpp).
    struct AppDrag {
        WindowNumber window = 0;
        /// Which edges follow the pointer; none: the window moves.
        bool left = false, right = false, top = false, bottom = false;
        Point start;
        Rect startFrame;
        /// A drag event came since the press: the window is being held.
        bool dragged = false;
    };
    std::optional<AppDrag> appDrag_;
    /// A switch of `to`'s display landing while a title drag holds a window
    /// on `left` takes the window to `to` (World+AppDrags.cpp).
    void carryTitleDragThroughSwitch(SpaceId left, SpaceId to);
    /// Whether its application lets the user resize the window: its size is
    /// settable and its limits leave room.
    static bool appResizable(const WindowState& window);
    /// A left press, drag or release reaching application windows.
    void appDragInput(const Event& event, std::optional<WindowNumber> hit);
    /// The app changes its window's frame as a user's drag asks (journalled under `method`).
    bool appChangesFrame(WindowNumber number, Rect frame, std::string_view method);
    std::optional<std::map<std::int32_t, SymbolicHotKey>> symbolicHotKeys_;
    std::map<std::int32_t, SymbolicHotKey> symbolicSeed_;
    /// Per display index: the Space being switched to and the switch's number.
    std::map<std::size_t, std::pair<SpaceId, std::uint64_t>> switching_;
    /// Per display owning its Spaces: the switch being shown.
    std::map<DisplayId, DesktopSlide> slides_;
    /// How far a Desktop's windows are shifted now, with the display frame
    /// that clips them; none for a Desktop that does not slide.
    std::optional<std::pair<double, Rect>> slideShift(SpaceId desktop) const;
    /// Shows a switch of `owner` to `to` starting at `progress`, or a swipe held there.
    void startSlide(DisplayState& owner, SpaceId to, double progress, double endProgress, double seconds);
    std::uint64_t switchCount_ = 0;
    bool shieldShown_ = false;
    bool treePublished_ = false;
    /// When the tree of the open overview was published.
    double treePublishedAt_ = 0;
    std::uint64_t missionControlOpenings_ = 0;
    /// The open overview is App Exposé rather than Mission Control.
    bool appExposeMode_ = false;
    void dockSwipe(const Event& event);
    /// The enabled symbolic hot key this key and these flags press, if any.
    std::optional<std::int32_t> symbolicHotKeyFor(std::uint16_t keyCode, std::uint64_t flags);
    std::set<std::uint16_t> symbolicKeysDown_;
    std::set<std::uint16_t> pressedKeys_;
    void symbolicHotKeyActs(std::int32_t hotKey);
    /// The overview shows its buttons on this display: `readyDelay` after the
    /// tree, unless fault "dock.missionControl" part "ready" keeps them away.
    bool overviewReady(const DisplayState& display);
    /// The identifiers of those buttons: one a Desktop of display `index`
    /// ("mc.display.<n>.space.<id>"), in App Exposé one a window on it ("appexpose.window.<n>").
    std::vector<std::string> readyButtons(std::size_t index);
    /// `shieldLinger`: the shield stays listed that long after (a click's close).
    void closeMissionControl(double shieldLinger = 0);
    /// One of the Dock's Accessibility notifications, `delay` from now, below 27.
    void sendDockExposeNotification(const char* name, double delay);
    void toggleOverview(bool appExpose);
    std::optional<Pid> missionControlOwner();

    /// The hot keys each held key reached, so its release goes to them.
    std::map<std::uint16_t, std::vector<HotKeyRegistration>> hotKeysDown_;
    /// Held keys whose chord another application took.
    std::set<std::uint16_t> takenDown_;
    std::map<std::uint16_t, WorkItem> repeats_;

    // Mission Control, continued (World+MissionControl.cpp).
    /// "missionControlOverHostedWindows" is counted at most once an opening.
    bool overviewHazardCounted_ = false;
    /// Counts the hazard when the shield is listed while a live container holds a running application's window.
    void noteOverviewOverHostedWindows();
    /// A vertical dock swipe: reaching phase 4 opens Mission Control.
    void verticalDockSwipe(const Event& event);

private:
    WorldState state_;
    Knobs knobs_;
    Faults faults_;
    Journal journal_;
    std::vector<Client> clients_;
    std::map<LaneId, std::function<void(const std::string&)>> defaultCentres_;
    /// The daemon makes and ends its clients' hosts on threads of its own.
    std::mutex defaultCentresMutex_;
    /// `name` to every running client's default centre, on its lane.
    void postToDefaultCentres(const std::string& name);
    /// What jumpClock moved the wall clock by; launch dates and process start times keep their base.
    std::chrono::seconds wallJump_{0};
    mutable ProgramDefaultsFiles programDefaults_;
    /// Under "on-synchronize": each client's saves not yet synchronised, by domain.
    std::map<Pid, std::map<std::string, DefaultsChange>> unsynchronisedDefaults_;
    ElementTable elements_;
    AXObservers axObservers_;
    /// Where window() last found each window: (app index, window index), checked on use.
    std::unordered_map<WindowNumber, std::pair<std::size_t, std::size_t>> windowPlaces_;
    Cid nextConnection_ = 0;
    WindowNumber lastWindowNumber_ = 0;
    SpaceId lastSpaceId_ = 0;
    /// Full-screen Spaces made by setFullScreen: the window and the Desktop it came from.
    struct FullScreenEntry {
        WindowNumber window = 0;
        SpaceId home = 0;
    };
    std::map<SpaceId, FullScreenEntry> fullScreens_;
    /// Takes the window's full-screen Space away; with `returnHome` it goes back on its Desktop.
    void leaveFullScreen(WindowNumber number, bool returnHome);
    /// A picture as values: presenting compares and keeps these, and the text
    /// is written only when the log is read, since every visible change
    /// presents and writing the whole screen as text each time grew with the
    /// square of the windows moved.
    struct PictureWindow {
        WindowNumber id = 0;
        Drawing drawn;
        std::optional<float> brightness;
        friend bool operator==(const PictureWindow&, const PictureWindow&) = default;
    };
    struct PictureState {
        std::vector<std::pair<std::uint32_t, SpaceId>> displays;
        std::vector<PictureWindow> windows;
        friend bool operator==(const PictureState&, const PictureState&) = default;
    };
    PictureState pictureState();
    static std::string pictureText(const PictureState& state);
    std::vector<std::pair<double, PictureState>> presentedStates_;
    /// The log's texts, written up to the last read.
    mutable std::vector<Presented> presented_;
    bool pictureStale_ = false;
    /// A picture went unlogged while the journal was off: the next one is
    /// logged even when it looks like the last.
    bool presentationGap_ = false;
    std::map<std::string, std::uint64_t, std::less<>> hazards_;
    /// Each panel's accepted pixels; a panel's go with it. A content handed
    /// whole is kept as the program's own shared bytes, made into words only
    /// when a later patch changes part of it or somebody looks at it: most
    /// panels are handed whole once and never looked at.
    struct KeptPanelPixels {
        std::shared_ptr<const std::vector<std::uint8_t>> whole;
        std::vector<std::uint32_t> words;
    };
    mutable std::map<WindowNumber, KeptPanelPixels> panelPixels_;
    mutable std::map<StatusItemId, KeptPanelPixels> statusItemPixels_;
    /// Puts a content's patches over what `kept` holds (`before` the content
    /// info kept with it): a whole first patch in place of it, a new size cleared first.
    static void keepContentPixels(KeptPanelPixels& kept, const std::optional<PanelContentInfo>& before,
                                  const PanelContent& content);
    /// The kept pixels as words.
    static const std::vector<std::uint32_t>& keptWords(KeptPanelPixels& kept);
    std::deque<AlertScript> alertAnswers_;
    std::vector<ShownAlert> shownAlerts_;
    std::deque<std::optional<std::vector<MenuStep>>> menuChoices_;
    std::deque<std::optional<std::string>> savePanelAnswers_;
    std::deque<std::optional<SRGBColor>> colorPanelAnswers_;
    struct OwnWindowEntry {
        LaneId lane = 0;
        std::string name;
        OwnWindowObserver observer;
    };
    /// Under observersMutex_; tokens shared with observers_.
    std::map<std::uint64_t, OwnWindowEntry> ownWindowObservers_;
    /// Under observersMutex_: lanes with a "did update" posted and not yet run.
    std::set<LaneId> didUpdatePending_;
    void deliverOwnWindow(LaneId lane, std::string_view name, WindowNumber window);
    // Last, so that its lanes stop before anything they use goes.
    Scheduler scheduler_;
    LaneId worldLane_ = 0;
};

std::string_view toString(World::Client::Status status);

}  // namespace kestrune::sim
