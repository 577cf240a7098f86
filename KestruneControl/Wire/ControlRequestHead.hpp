#pragma once

// The head of a request (v, id, method), all three required. The router reads
// an incomplete head its own way; this is the strict form a client writes.

#include <cstdint>
#include <string>

#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

struct ControlRequestHead {
    int64_t v = 0;
    std::string id;
    std::string method;

    static JSONResult<ControlRequestHead> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
};

}  // namespace kestrune
