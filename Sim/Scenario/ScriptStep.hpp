#pragma once

// A timed step of a scenario's `script`: something an application does by
// itself, or the user does, `at` seconds after the World starts. The World
// runs each step on its own lane and journals an application's under its pid.
//
//   {"at": s, "do": "self-move", "window": n, "position": [x, y], "size": [w, h]}
//   {"at": s, "do": "close", "window": n}
//   {"at": s, "do": "set", "window": n, "title": t}
//   {"at": s, "do": "set", "window": n, "attribute": name, "value": json}
//   {"at": s, "do": "set", "window": n, "attribute": name, "error": code, "for": s}   (reads fail, for ever without "for")
//   {"at": s, "do": "reincarnate", "window": n, "as": m, "gap": s}
//   {"at": s, "do": "stale-element", "window": n}
//   {"at": s, "do": "tear-off", "window": n, "id": m, "frame": [x, y, w, h], "title": t, "to": [x, y], "seconds": s}
//   {"at": s, "do": "steal-focus", "app": pid, "window": n}
//   {"at": s, "do": "launch", "app": {an `apps` entry}}   (a quit app's pid is reused)
//   {"at": s, "do": "quit", "app": pid}
//   {"at": s, "do": "open", "app": pid, "id": n, "title": t, "frame": [x, y, w, h]}
//   {"at": s, "do": "press", "key": code, "modifiers": carbonModifiers}   (the user types a chord)
//   {"at": s, "do": "desktop", "op": "add", "display": index}
//   {"at": s, "do": "desktop", "op": "remove", "space": id}
//   {"at": s, "do": "desktop", "op": "move", "space": id, "to": position}
//   {"at": s, "do": "display", "change": "add", "display": {a `displays` entry}}
//   {"at": s, "do": "display", "change": "remove" | "rotate", "display": id}
//   {"at": s, "do": "display", "change": "resize", "display": id, "size": [w, h]}
//   {"at": s, "do": "mission-control", "op": "open" | "close"}
//   {"at": s, "do": "mission-control", "op": "drag", "window": n, "space": id}   (onto a Desktop's tile)
//   {"at": s, "do": "click", "point": [x, y], "right": b, "modifiers": carbonModifiers, "count": n}
//   {"at": s, "do": "drag", "from": [x, y], "to": [x, y], "modifiers": carbonModifiers}
//   {"at": s, "do": "scroll", "delta": [dx, dy], "lines": b, "phases": b, "momentum": b}   (at the pointer)

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Sim/World/WorldState.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kestrune::sim {

/// The app moves or resizes its own window, with no write asking it to.
struct SelfMove {
    WindowNumber window = 0;
    std::optional<Point> position;
    std::optional<Size> size;
    friend bool operator==(const SelfMove&, const SelfMove&) = default;
};

/// The app changes its window's title or an attribute by itself, or reads of
/// an attribute start failing with `error` (for `seconds`, absent: for ever).
struct SetAttribute {
    WindowNumber window = 0;
    std::string attribute;
    std::optional<std::string> title;
    std::optional<JSONValue> value;
    std::optional<std::int32_t> error;
    std::optional<double> seconds;
    friend bool operator==(const SetAttribute&, const SetAttribute&) = default;
};

/// The app closes its window.
struct CloseWindow {
    WindowNumber window = 0;
    friend bool operator==(const CloseWindow&, const CloseWindow&) = default;
};

/// The window closes and the same window comes back under a new number
/// (`as`, 0: the next free one) and a new element, `gap` seconds later.
struct Reincarnate {
    WindowNumber window = 0;
    WindowNumber as = 0;
    double gap = 0;
    friend bool operator==(const Reincarnate&, const Reincarnate&) = default;
};

/// The app rebuilds the window's Accessibility element: the window keeps its
/// number, its old element answers -25202 and a new one is listed.
struct StaleElement {
    WindowNumber window = 0;
    friend bool operator==(const StaleElement&, const StaleElement&) = default;
};

/// A tab is dragged out of `window`: the app opens a window for it (number
/// `id`, 0: the next free one; `frame`, else the source's offset by 30 pt;
/// `title`, else the source's), activates itself and focuses it, then moves
/// it to `to` over `seconds` as the drag goes on.
struct TearOff {
    WindowNumber window = 0;
    WindowNumber id = 0;
    std::optional<Rect> frame;
    std::optional<std::string> title;
    std::optional<Point> to;
    double seconds = 0;
    friend bool operator==(const TearOff&, const TearOff&) = default;
};

/// The app makes itself frontmost and focuses `window` (its focused one when absent).
struct StealFocus {
    Pid app = 0;
    std::optional<WindowNumber> window;
    friend bool operator==(const StealFocus&, const StealFocus&) = default;
};

/// An app starts; it may take the pid of one that quit.
struct LaunchApp {
    AppState app;
    friend bool operator==(const LaunchApp&, const LaunchApp&) = default;
};

struct QuitApp {
    Pid app = 0;
    friend bool operator==(const QuitApp&, const QuitApp&) = default;
};

/// A running app opens a window (number `id`, 0: the next free one) on the
/// primary display's current Desktop, in front; focus stays where it was.
struct OpenWindow {
    Pid app = 0;
    WindowNumber id = 0;
    std::string title;
    Rect frame;
    friend bool operator==(const OpenWindow&, const OpenWindow&) = default;
};

/// The user types a chord: these Carbon modifiers held, the key down and up.
struct PressKey {
    std::uint16_t keyCode = 0;
    std::uint32_t modifiers = 0;
    friend bool operator==(const PressKey&, const PressKey&) = default;
};

/// The user adds, removes or reorders a Desktop outside Mission Control.
struct DesktopChange {
    enum class Op { add, remove, move } op = Op::add;
    /// The display's index, for add.
    std::size_t display = 0;
    /// The Space, for remove and move.
    SpaceId space = 0;
    /// The new position in its display's list, for move.
    std::size_t to = 0;
    friend bool operator==(const DesktopChange&, const DesktopChange&) = default;
};

/// A display is plugged in, unplugged, resized or turned a quarter.
struct DisplayChange {
    enum class Kind { add, remove, resize, rotate };
    Kind kind = Kind::add;
    /// The display plugged in; for the other kinds only its id counts.
    DisplayState display;
    /// The new size of a resize.
    Size size;
    friend bool operator==(const DisplayChange&, const DisplayChange&) = default;
};

/// The user opens or closes Mission Control, or drags a window onto a Desktop's tile in it.
struct MissionControlStep {
    enum class Op { open, close, drag, dragTile } op = Op::open;
    /// For drag.
    WindowNumber window = 0;
    /// For drag and drag-tile.
    SpaceId space = 0;
    /// For drag-tile: the thumbnail's new place in its row.
    std::size_t to = 0;
    friend bool operator==(const MissionControlStep&, const MissionControlStep&) = default;
};

/// The user clicks at a point: left (or right) button, these Carbon modifiers held, click count `count`.
struct ClickStep {
    Point point;
    bool right = false;
    std::uint32_t modifiers = 0;
    std::int64_t count = 1;
    friend bool operator==(const ClickStep&, const ClickStep&) = default;
};

/// The user drags with the left button from one point to another, these Carbon modifiers held.
struct DragStep {
    Point from;
    Point to;
    std::uint32_t modifiers = 0;
    friend bool operator==(const DragStep&, const DragStep&) = default;
};

/// The user scrolls at the pointer by (dx, dy): lines of a wheel or points of
/// a trackpad, in a gesture with phases, followed by momentum.
struct ScrollStep {
    double dx = 0;
    double dy = 0;
    bool lines = false;
    bool phases = false;
    bool momentum = false;
    friend bool operator==(const ScrollStep&, const ScrollStep&) = default;
};

using ScriptAction =
    std::variant<SelfMove, SetAttribute, CloseWindow, Reincarnate, StaleElement, TearOff, StealFocus, LaunchApp, QuitApp, OpenWindow,
                 PressKey, DesktopChange, DisplayChange, MissionControlStep, ClickStep, DragStep, ScrollStep>;

struct ScriptStep {
    double at = 0;
    ScriptAction action;
    friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

/// The "do" text of an action.
std::string_view actionName(const ScriptAction& action);

}  // namespace kestrune::sim
