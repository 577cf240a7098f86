#pragma once

// What the World holds about the simulated Mac, as a scenario gives it: the
// system, displays with their Desktops, applications with their windows and
// Accessibility children, trust and other applications' preferences. Plain
// data; the facades of later issues answer from it and change it.
//
// Geometry is top-left global from the primary (first) display's corner;
// negative positions are displays and windows left of or above it.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"
#include "Platform/Bridge/AffineTransform.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/OwnWindows.hpp"
#include "Platform/Panels/PanelContent.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Updates/Updates.hpp"
#include "Platform/Workspace/ActivationPolicy.hpp"
#include "Platform/Workspace/Appearance.hpp"
#include "Platform/Workspace/Image.hpp"
#include "Sim/KeyboardLayouts/BuiltInLayouts.hpp"
#include "Sim/World/LanguageModelState.hpp"
#include "Sim/World/PowerState.hpp"
#include "Sim/World/SessionState.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace kestrune::sim {

struct ClockState {
    /// The uptime the World starts at, in seconds.
    double uptime = 1000;
    /// The wall clock at that uptime.
    std::chrono::sys_seconds wall{std::chrono::seconds{1736154000}};  // 2025-01-06T09:00:00Z
    std::string timeZone = "UTC";
    std::string locale = "en_US";
    friend bool operator==(const ClockState&, const ClockState&) = default;
};

struct DockState {
    std::string edge = "bottom";  // "bottom", "left" or "right"
    double size = 64;
    friend bool operator==(const DockState&, const DockState&) = default;
};

/// The kinds of a display's Spaces: user Desktops (raw type 0), full-screen
/// Spaces (4), system Spaces (2) and any other raw type the scenario gives.
enum class SpaceType { user, fullScreen, system, unknown };
std::string_view toString(SpaceType type);

struct DesktopState {
    SpaceId id = 0;
    SpaceType type = SpaceType::user;
    std::string uuid;
    /// The raw type of an unknown kind.
    std::int32_t unknownType = 0;
    friend bool operator==(const DesktopState&, const DesktopState&) = default;
};

/// The window server's type number of a Space.
std::int32_t rawSpaceType(const DesktopState& desktop);

struct DisplayState {
    std::uint32_t id = 0;
    std::string uuid;  // may be empty
    std::string name;
    Rect frame;
    double menuBar = 25;
    std::optional<DockState> dock;  // absent: no Dock on this display
    double scale = 2;
    double fps = 60;
    /// In Mission Control order; never empty, except on a display after the
    /// first while displays share one list of Spaces (the first one's).
    std::vector<DesktopState> desktops;
    /// 0 on a display that shares the first one's Spaces.
    SpaceId current = 0;
    bool polarityQuirk = false;
    friend bool operator==(const DisplayState&, const DisplayState&) = default;
};

/// An Accessibility element inside a window (a button, a toolbar, a tab).
struct ElementState {
    std::string role;
    std::string subrole;
    std::optional<std::string> title;
    std::map<std::string, JSONValue> attributes;
    /// Attributes whose settable flag differs from the default.
    std::map<std::string, bool> settable;
    std::vector<ElementState> children;
    /// Its action names; absent: "AXPress" for a button, none otherwise.
    std::optional<std::vector<std::string>> actions;
    /// Set on an entry that lists an element of the window again (a path of
    /// child indices from the window; empty: the window), which makes a shared
    /// node or a cycle; such an entry has nothing else.
    std::optional<std::vector<std::size_t>> reference;
    friend bool operator==(const ElementState&, const ElementState&) = default;
};

struct WindowState {
    WindowNumber id = 0;
    /// The window's Accessibility element id within its application; 0: one is handed out.
    std::uint64_t element = 0;
    std::string title;
    std::string role = "AXWindow";
    std::string subrole = "AXStandardWindow";
    Rect frame;
    std::optional<Size> min;
    std::optional<Size> max;
    std::vector<SpaceId> spaces;
    std::int32_t layer = 0;
    double alpha = 1;
    /// Its corners' radius in points: its pictures are clear outside them.
    double cornerRadius = 0;
    bool minimized = false;
    bool modal = false;
    /// False: its application leaves it out of "AXWindows" wherever it is;
    /// its element is still reachable by id and by remote token.
    bool vended = true;
    std::map<std::string, JSONValue> attributes;
    std::map<std::string, bool> settable;
    std::vector<ElementState> children;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

std::string_view toString(ActivationPolicy policy);

struct AppState {
    Pid pid = 0;
    std::optional<std::string> bundle;
    std::string name;
    ActivationPolicy policy = ActivationPolicy::regular;
    bool hidden = false;
    /// After an "AXHidden" false write: the clock time before which the window
    /// server still leaves its windows out of the lists of windows that can show.
    double listedAgainAt = 0;
    /// Seconds each Accessibility call costs, and per attribute.
    double latency = 0;
    std::map<std::string, double> attributeLatency;
    bool hung = false;
    /// It has unsaved work: pressing a window's close button asks to save and the window stays.
    bool asksToSave = false;
    /// The application's behaviour switches, read by the facades that use them.
    JSONObject behaviour;
    std::vector<WindowState> windows;

    // Lifecycle and focus, kept by the World's lifecycle operations.
    /// Quit: its windows are gone and its elements are invalid; kept so that
    /// the pid is never handed out again and notifications can name it.
    bool terminated = false;
    /// The uptime it was launched at (the World's start for a scenario's apps).
    double launchUptime = 0;
    /// Its focused and main windows, by number; absent: none.
    std::optional<WindowNumber> focusedWindow;
    std::optional<WindowNumber> mainWindow;

    /// Its icon as the scenario gave it (`iconGiven`; none: it has none);
    /// not given: a flat colour from its bundle id (World::iconOf).
    std::optional<Image> icon;
    bool iconGiven = false;
    /// Its bundle's path as the scenario gave it (`bundleURLGiven`; none: not
    /// in a bundle); not given: "/Applications/<name>.app" when it has a bundle id.
    std::optional<std::string> bundleURL;
    bool bundleURLGiven = false;
    /// Its bundle's "LSApplicationCategoryType"; none: the entry is missing.
    std::optional<std::string> categoryType;

    friend bool operator==(const AppState&, const AppState&) = default;
};

/// What the simulated loader resolves. By default every path opens and
/// every name resolves through every handle.
struct SymbolMap {
    /// Names that resolve nowhere; an "SLS" or "CGS" name takes its other form with it.
    std::set<std::string> missing;
    /// "SLS" names found only under their "CGS" form.
    std::set<std::string> cgsOnly;
    /// Library paths that do not open.
    std::set<std::string> unopenable;
    /// Library path -> names that resolve only through that library's handle.
    std::map<std::string, std::set<std::string>> libraries;
    friend bool operator==(const SymbolMap&, const SymbolMap&) = default;
};

/// A window of a client (a panel): its owner, its id in the client's Panels,
/// whether it is ordered in, and whether it shows on every current Space.
struct PanelState {
    Pid owner = 0;
    std::uint64_t id = 0;
    WindowState window;
    bool visible = false;
    bool joinsAllSpaces = false;
    /// Clicks pass through it.
    bool ignoresMouse = false;
    /// The options it was made with, for the journal and tests.
    std::uint32_t collection = 0;
    bool nonActivating = false;
    /// The key window of its client (at most one panel of a client is).
    bool key = false;
    /// Its content view's cursor rectangles, in the panel's own bottom-left coordinates.
    std::vector<CursorRect> cursorRects;
    /// -canBecomeKeyWindow: false keeps makeKey from making it key.
    bool canBecomeKey = true;
    /// It was made accepting mouse-moved events.
    bool acceptsMouseMoved = false;
    /// Its tracking area's options (panelTracking bits); 0: none.
    std::uint32_t tracking = 0;
    /// Its owner takes its pointer events.
    bool takesEvents = false;
    /// Titled and closable: it shows a close button (World::closeButton).
    bool closable = false;
    /// The style mask it was made with (windowStyle bits): titled, closable,
    /// miniaturizable, resizable, non-activating, full-size content.
    std::uint64_t styleMask = 0;
    /// Its title bar shows no title; its title bar is transparent.
    bool titleHidden = false;
    bool titlebarTransparent = false;
    /// A drag on its background moves it (the program's content decides where).
    bool movableByBackground = false;
    /// setContentSize and the user's resize keep it at least this large.
    Size minContentSize{};
    /// A close removes it; false: a close orders it out, to be shown again.
    bool releasedWhenClosed = true;
    /// In the Dock: not visible until the user puts it back.
    bool miniaturized = false;
    /// Ordered out by its process's hide, ordered in again by the unhide.
    bool hiddenWithApp = false;
    /// The NSAppearance it was made with; empty: it follows the system's.
    std::string appearance;
    /// An alpha animation: the presented alpha goes from `alphaFrom` at
    /// `alphaStart` to `alphaTo` over `alphaSeconds`, the window's alpha
    /// following it a frame at a time; 0 s: none running.
    double alphaFrom = 1;
    double alphaTo = 1;
    double alphaStart = 0;
    double alphaSeconds = 0;
    /// Counts the animations begun, so the frames of one stopped do nothing.
    std::uint64_t alphaRamp = 0;
    /// The last content it accepted, its pixels kept by the World beside
    /// (World::panelPixels); absent before the first.
    std::optional<PanelContentInfo> content;
    friend bool operator==(const PanelState&, const PanelState&) = default;
};

/// A Space a program made with the bridged operations: it belongs to no
/// display and draws its members through its transform, shape and alpha.
struct ContainerState {
    SpaceId id = 0;
    std::string name;
    std::int32_t level = 0;
    bool shown = false;
    AffineTransform transform;
    /// Screen coordinates; absent: unclipped; an empty rectangle: nothing shows.
    std::optional<Rect> shape;
    double alpha = 1;
    /// Destroyed, and gone once knob `destroyDelay` has passed.
    bool destroying = false;
    friend bool operator==(const ContainerState&, const ContainerState&) = default;
};

/// A window-server region a client made (CGSNewRegionWithRect) and has not released.
struct RegionState {
    Pid owner = 0;
    Rect rect;
    friend bool operator==(const RegionState&, const RegionState&) = default;
};

/// Where this Mac's Objective-C runtime differs from the operation classes
/// the bridge knows.
struct BridgeOverrides {
    /// Class names ("SLSBridgedSpaceCreateOperation") and methods
    /// ("SLSBridgedSpaceCreateOperation initWithOptions:values:") that are not there.
    std::set<std::string> missing;
    /// "Class selector" -> the type encoding the method reports instead.
    std::map<std::string, std::string> encodings;
    friend bool operator==(const BridgeOverrides&, const BridgeOverrides&) = default;
};

/// Bundle ids granted each permission.
struct TrustState {
    std::set<std::string> accessibility;
    std::set<std::string> screenCapture;
    std::set<std::string> inputMonitoring;
    friend bool operator==(const TrustState&, const TrustState&) = default;
};

/// The keyboard: its layouts and the current one, secure input, the type
/// LMGetKbdType reports, and the keys and modifier flags held now.
struct KeyboardState {
    /// The current layout's name; "" for none.
    std::string layout = "us";
    std::map<std::string, LayoutState> layouts = builtInLayouts();
    bool secureInput = false;
    /// An ANSI keyboard's type (choice).
    std::uint32_t type = 40;
    std::set<std::uint16_t> keysDown;
    /// When the last key-down, pressed or posted, took the key path.
    std::optional<double> lastKeyDownAt;
    /// NSEvent modifier flags of the modifier keys held.
    std::uint64_t flags = 0;
    friend bool operator==(const KeyboardState&, const KeyboardState&) = default;
};

/// A window of one of the system's own processes ("Dock", "WindowManager",
/// "Notification Center", "Control Center"): in the window lists by its
/// layer, with the owner's name and pid; never hit, focused or drawn (choice).
struct SystemWindowState {
    WindowNumber id = 0;
    std::string owner;
    /// 0 when the scenario names none.
    Pid pid = 0;
    std::int32_t layer = 0;
    Rect frame;
    /// The list's "kCGWindowName"; absent: none.
    std::optional<std::string> name;
    double alpha = 1;
    bool onScreen = true;
    friend bool operator==(const SystemWindowState&, const SystemWindowState&) = default;
};

/// A tool a client launched ("/usr/bin/killall Dock"), as tests count them.
struct ToolLaunchRecord {
    Pid by = 0;
    std::string path;
    std::vector<std::string> arguments;
    double at = 0;
    friend bool operator==(const ToolLaunchRecord&, const ToolLaunchRecord&) = default;
};

/// A process activity a client holds (App Nap prevention).
struct ActivityRecord {
    Pid client = 0;
    std::uint64_t options = 0;
    std::string reason;
    friend bool operator==(const ActivityRecord&, const ActivityRecord&) = default;
};

/// The system processes a tool can restart, the launches, the activities and
/// the login items (by bundle id: 0 notRegistered, 1 enabled,
/// 2 requiresApproval, 3 notFound).
struct SystemServicesState {
    /// "Dock" and "WindowManager": their pids, new at each restart.
    std::map<std::string, Pid, std::less<>> systemPids{{"Dock", 310}, {"WindowManager", 311}};
    Pid nextSystemPid = 312;
    std::vector<ToolLaunchRecord> toolLaunches;
    std::map<std::uint64_t, ActivityRecord> activities;
    std::uint64_t nextActivity = 1;
    std::map<std::string, std::int64_t, std::less<>> loginItems;
    /// What an update check finds; none is "nothing new".
    std::optional<AvailableUpdate> availableUpdate;
    friend bool operator==(const SystemServicesState&, const SystemServicesState&) = default;
};

struct WorldState {
    OSVersion os{15, 0, 0};
    /// The build of that version (ProcessInfo.operatingSystemVersionString);
    /// the scenario's "os" "build".
    std::string osBuild = "23F79";
    /// ProcessInfo.hostName; the scenario's "host".
    std::string hostName = "sim-mac";
    ClockState clock;
    /// The first is the primary display.
    std::vector<DisplayState> displays;
    std::vector<AppState> apps;
    TrustState trust;
    /// Other applications' preference domains: domain -> key -> value.
    std::map<std::string, PlistDictionary, std::less<>> preferences;

    // Lifecycle and focus, kept by the World's lifecycle operations.
    /// The active application (a simulated app or a client); absent: none.
    std::optional<Pid> frontmost;
    /// Every window of a running app, front to back: the one global z-order
    /// that lists break ties with after layer and Space level.
    std::vector<WindowNumber> zOrder;

    // Displays and the pointer.
    /// Whether the Dock hides: the one setting behind every display's Dock
    /// and the "autohide" key of "com.apple.dock"; absent: never set, so it
    /// does not hide and the key is absent.
    std::optional<bool> dockAutohide;
    /// Whether each display has Spaces of its own ("spansDisplays" off).
    bool separateSpaces = true;
    /// Dark mode, the accessibility display options and the accent colour.
    Appearance appearance;
    /// The pointer, top-left global.
    Point pointer;
    /// The mouse buttons held, bit 0 the primary.
    std::uint64_t mouseButtons = 0;
    /// When each mouse-down type (left 1, right 3, other 25) last happened:
    /// a click, or a button going down in setMouseButtons.
    std::map<std::uint32_t, double> lastMouseDownAt;
    /// When each mouse-up type (left 2, right 4, other 26) last happened.
    std::map<std::uint32_t, double> lastMouseUpAt;
    /// World::setIdle: every event before `idleSetAt` reads as having
    /// happened at `idleSince`.
    std::optional<double> idleSince;
    double idleSetAt = 0;

    // The window server.
    SymbolMap symbols;
    /// Clients' windows, by number.
    std::map<WindowNumber, PanelState> panels;
    /// Window-list brightness set per window.
    std::map<WindowNumber, float> brightness;
    /// Window properties: window -> key -> value.
    std::map<WindowNumber, PlistDictionary> windowProperties;
    /// Windows whose occlusion notifications are muted.
    std::set<WindowNumber> occlusionMuted;
    /// The menu bar's blurred-appearance flag.
    bool menuBarBlurred = false;
    bool missionControlOpen = false;

    // The bridged operations.
    BridgeOverrides bridge;
    /// Containers by id; a window's `spaces` may name them besides Desktops.
    std::map<SpaceId, ContainerState> containers;
    std::map<std::uint64_t, RegionState> regions;
    /// Spaces whose Mission Control arrangement a bridged set-current
    /// disturbed, until the Dock restarts.
    std::set<SpaceId> misarranged;
    // Keys.
    /// Chords other applications hold as hot keys: (key code, Carbon modifiers).
    std::set<std::pair<std::uint32_t, std::uint32_t>> hotKeysTaken;
    KeyboardState keyboard;
    /// Boot and login session.
    SessionState session;
    PowerState power;
    /// Windows that draw nothing but one flat colour (not drawn yet).
    std::set<WindowNumber> blankWindows;
    /// The system's own windows, in the order given.
    std::vector<SystemWindowState> systemWindows;
    SystemServicesState system;
    /// The on-device language model's stand-in.
    LanguageModelState languageModel;
    /// Every URL a client opened through the workspace, in order.
    std::vector<std::string> openedURLs;
    /// The general pasteboard's plain text; none when it holds none.
    std::optional<std::string> pasteboard;
    /// Grows with every clear and write of the pasteboard.
    std::int64_t pasteboardChangeCount = 0;

    friend bool operator==(const WorldState&, const WorldState&) = default;
};

/// The text picture of the state: one line per display, Desktop list, app,
/// window and child, in the order the state holds them.
std::string describe(const WorldState& state);

}  // namespace kestrune::sim
