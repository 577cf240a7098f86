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
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Workspace/ActivationPolicy.hpp"
#include "Sim/World/SessionState.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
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

enum class SpaceType { user, fullScreen };
std::string_view toString(SpaceType type);

struct DesktopState {
    SpaceId id = 0;
    SpaceType type = SpaceType::user;
    std::string uuid;
    friend bool operator==(const DesktopState&, const DesktopState&) = default;
};

struct DisplayState {
    std::uint32_t id = 0;
    std::string uuid;  // may be empty
    std::string name;
    Rect frame;
    double menuBar = 25;
    std::optional<DockState> dock;  // absent: no Dock on this display
    double scale = 2;
    double fps = 60;
    /// In Mission Control order; never empty.
    std::vector<DesktopState> desktops;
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
    bool minimized = false;
    bool modal = false;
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
    /// Seconds each Accessibility call costs, and per attribute.
    double latency = 0;
    std::map<std::string, double> attributeLatency;
    bool hung = false;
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

    friend bool operator==(const AppState&, const AppState&) = default;
};

/// Bundle ids granted each permission.
struct TrustState {
    std::set<std::string> accessibility;
    std::set<std::string> screenCapture;
    std::set<std::string> inputMonitoring;
    friend bool operator==(const TrustState&, const TrustState&) = default;
};

struct WorldState {
    OSVersion os{15, 0, 0};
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
    /// The pointer, top-left global.
    Point pointer;

    /// Boot and login session.
    SessionState session;

    friend bool operator==(const WorldState&, const WorldState&) = default;
};

/// The text picture of the state: one line per display, Desktop list, app,
/// window and child, in the order the state holds them.
std::string describe(const WorldState& state);

}  // namespace kestrune::sim
