#pragma once

// The result records of the control methods that have no reply record of
// their own (the data member of a success reply).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

/// action.perform, tiling.toggle, app.recover and window.unsnooze.
struct ActionResult {
    /// The command id as sent, or the method's wire text.
    std::string command;
    std::optional<bool> changed;
    std::optional<std::string> note;

    static JSONResult<ActionResult> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const ActionResult&, const ActionResult&) = default;
};

struct SnoozeResult {
    uint32_t windowID = 0;
    std::chrono::sys_seconds deadline{};

    static JSONResult<SnoozeResult> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const SnoozeResult&, const SnoozeResult&) = default;
};

struct DumpTraceResult {
    std::string path;
    int64_t lines = 0;

    static JSONResult<DumpTraceResult> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const DumpTraceResult&, const DumpTraceResult&) = default;
};

}  // namespace kestrune
