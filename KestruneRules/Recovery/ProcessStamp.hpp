#pragma once

#include <cstdint>

#include "KestruneRules/JSON/JSONError.hpp"

namespace kestrune {

class JSONValue;

/// The start time of a process as the kernel reports it; tells a reused pid apart.
struct ProcessStamp {
    uint64_t seconds = 0;       // since 1970
    uint64_t microseconds = 0;  // the part below one second

    static JSONResult<ProcessStamp> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;

    friend bool operator==(const ProcessStamp&, const ProcessStamp&) = default;
};

}  // namespace kestrune
