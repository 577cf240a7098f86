#pragma once

// query.spaces: the desktops of every display in Mission Control order; number counts from 1
// // per display. An absent name is written as null, unlike every other optional field.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

struct SpaceInfo {
    uint64_t spaceID = 0;
    std::string displayUUID;
    int64_t number = 0;
    std::optional<std::string> name;
    bool isCurrent = false;
    int64_t windowCount = 0;

    static JSONResult<SpaceInfo> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const SpaceInfo&, const SpaceInfo&) = default;
};

struct SpaceList {
    std::vector<SpaceInfo> spaces;

    static JSONResult<SpaceList> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const SpaceList&, const SpaceList&) = default;
};

}  // namespace kestrune
