#pragma once

// query.monitors: the displays, sorted by their left edge; index counts from 1.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KestruneControl/Wire/RectDTO.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

struct MonitorInfo {
    int64_t index = 0;
    std::string displayUUID;
    std::string name;
    RectDTO frame;
    RectDTO visibleFrame;
    /// "horizontal" or "vertical"
    std::string axis;
    bool isMain = false;
    /// 0 when it cannot be read
    uint64_t currentSpaceID = 0;
    std::optional<RectDTO> stripFrame;

    static JSONResult<MonitorInfo> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const MonitorInfo&, const MonitorInfo&) = default;
};

struct MonitorList {
    std::vector<MonitorInfo> monitors;

    static JSONResult<MonitorList> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const MonitorList&, const MonitorList&) = default;
};

}  // namespace kestrune
