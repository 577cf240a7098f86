#pragma once

// One control request of the command-line tool: the method and its params record.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

struct WireCall {
    struct Action {
        std::string commandID;
        friend bool operator==(const Action&, const Action&) = default;
    };
    struct ConfigGet {
        std::optional<std::string> key;
        friend bool operator==(const ConfigGet&, const ConfigGet&) = default;
    };
    struct ConfigSet {
        std::string key;
        /// The text as typed; the server reads it as a configuration value literal.
        std::string value;
        friend bool operator==(const ConfigSet&, const ConfigSet&) = default;
    };
    struct ConfigUnset {
        std::string key;
        friend bool operator==(const ConfigUnset&, const ConfigUnset&) = default;
    };
    struct WindowSnooze {
        uint32_t windowID = 0;
        std::chrono::sys_seconds deadline{};
        friend bool operator==(const WindowSnooze&, const WindowSnooze&) = default;
    };
    struct WindowUnsnooze {
        uint32_t windowID = 0;
        friend bool operator==(const WindowUnsnooze&, const WindowUnsnooze&) = default;
    };
    struct WindowFocus {
        uint32_t windowID = 0;
        friend bool operator==(const WindowFocus&, const WindowFocus&) = default;
    };
    struct DebugDumpTrace {
        std::optional<std::string> path;
        friend bool operator==(const DebugDumpTrace&, const DebugDumpTrace&) = default;
    };
    /// The calls without params, by their method.
    enum class Plain {
        ping,
        version,
        tilingToggle,
        appRecover,
        queryMonitors,
        querySpaces,
        queryCanvases,
        queryFocusedWindow,
        queryEvents,
        configReload,
        querySnoozes,
    };

    using Value = std::variant<Action, ConfigGet, ConfigSet, ConfigUnset, WindowSnooze, WindowUnsnooze, WindowFocus,
                               DebugDumpTrace, Plain>;
    Value value;

    WireCall(Value value) : value(std::move(value)) {}
    WireCall(Plain plain) : value(plain) {}

    /// The wire method name ("action.perform", "query.focusedWindow").
    std::string_view method() const;
    /// The params object, or nothing for calls without params.
    std::optional<JSONValue> params() const;
    /// The whole request line (without its line feed) with the given id.
    JSONResult<std::string> requestLine(const std::string& id) const;

    friend bool operator==(const WireCall&, const WireCall&) = default;
};

}  // namespace kestrune
