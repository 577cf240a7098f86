#pragma once

// query.snoozes: the snoozed windows, in the snooze controller's order. app and title are
// // present only while the window is still managed.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

struct SnoozeInfo {
    uint32_t windowID = 0;
    std::optional<std::string> app;
    std::optional<std::string> title;
    std::chrono::sys_seconds deadline{};
    /// "minimizeUnconfirmed", "scheduled" or "restoreUnconfirmed"
    std::string phase;
    bool quiet = false;
    std::optional<std::string> deferred;

    static JSONResult<SnoozeInfo> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const SnoozeInfo&, const SnoozeInfo&) = default;
};

struct SnoozeList {
    std::vector<SnoozeInfo> snoozes;

    static JSONResult<SnoozeList> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const SnoozeList&, const SnoozeList&) = default;
};

}  // namespace kestrune
