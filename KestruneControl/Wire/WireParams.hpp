#pragma once

// The params records of the control methods (the "params" member of a request).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

/// action.perform: the id of the user command to perform ("scrollLeft").
struct ActionParams {
    std::string command;
    static JSONResult<ActionParams> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
};

/// config.get: a dotted key, or nothing for the whole effective configuration.
struct ConfigGetParams {
    std::optional<std::string> key;
    static JSONResult<ConfigGetParams> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
};

/// config.set: the value is a configuration value literal, as typed on a command line.
struct ConfigSetParams {
    std::string key;
    std::string value;
    static JSONResult<ConfigSetParams> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
};

struct ConfigUnsetParams {
    std::string key;
    static JSONResult<ConfigUnsetParams> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
};

struct WindowSnoozeParams {
    uint32_t windowID = 0;
    std::chrono::sys_seconds deadline{};
    static JSONResult<WindowSnoozeParams> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const WindowSnoozeParams&, const WindowSnoozeParams&) = default;
};

struct WindowUnsnoozeParams {
    uint32_t windowID = 0;
    static JSONResult<WindowUnsnoozeParams> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const WindowUnsnoozeParams&, const WindowUnsnoozeParams&) = default;
};

struct WindowFocusParams {
    uint32_t windowID = 0;
    static JSONResult<WindowFocusParams> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const WindowFocusParams&, const WindowFocusParams&) = default;
};

/// debug.dumpTrace: an absolute path, or nothing for a new file under /tmp.
struct DumpTraceParams {
    std::optional<std::string> path;
    static JSONResult<DumpTraceParams> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const DumpTraceParams&, const DumpTraceParams&) = default;
};

}  // namespace kestrune
