#pragma once

// The control protocol's version and method names. A request is one JSON object
// on one line: {"v":1,"id":"...","method":"...","params":{...}}; the server
// compares the method with these texts exactly, in the order of WireMethod::all.

#include <array>
#include <cstdint>
#include <string_view>

namespace kestrune {

struct WireProtocol {
    static constexpr int64_t version = 1;
};

struct WireMethod {
    static constexpr std::string_view ping = "ping";
    static constexpr std::string_view version = "version";
    static constexpr std::string_view actionPerform = "action.perform";
    static constexpr std::string_view tilingToggle = "tiling.toggle";
    static constexpr std::string_view appRecover = "app.recover";
    static constexpr std::string_view queryMonitors = "query.monitors";
    static constexpr std::string_view querySpaces = "query.spaces";
    static constexpr std::string_view queryCanvases = "query.canvases";
    static constexpr std::string_view queryFocusedWindow = "query.focusedWindow";
    static constexpr std::string_view queryEvents = "query.events";
    static constexpr std::string_view configGet = "config.get";
    static constexpr std::string_view configSet = "config.set";
    static constexpr std::string_view configUnset = "config.unset";
    static constexpr std::string_view configReload = "config.reload";
    static constexpr std::string_view windowSnooze = "window.snooze";
    static constexpr std::string_view windowUnsnooze = "window.unsnooze";
    static constexpr std::string_view windowFocus = "window.focus";
    static constexpr std::string_view querySnoozes = "query.snoozes";
    static constexpr std::string_view debugDumpTrace = "debug.dumpTrace";

    /// Every method, in the order the server tries them.
    static constexpr std::array<std::string_view, 19> all = {
        ping,         version,      actionPerform,  tilingToggle, appRecover,     queryMonitors, querySpaces,
        queryCanvases, queryFocusedWindow, queryEvents, configGet, configSet,    configUnset,   configReload,
        windowSnooze, windowUnsnooze, windowFocus,  querySnoozes, debugDumpTrace,
    };
};

}  // namespace kestrune
