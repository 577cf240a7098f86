#pragma once

// Small numbers handed out per text key: the same key keeps its number for the life of the
// owner (system hot-key identifiers stay put across re-registration).

#include <cstdint>
#include <map>
#include <string>

namespace kestrune {

struct StableIDs {
    /// The number the next new key gets; wraps from 4294967295 to 0.
    uint32_t next = 1;

    StableIDs() = default;
    explicit StableIDs(uint32_t first) : next(first) {}

    uint32_t id(const std::string& key);

    friend bool operator==(const StableIDs&, const StableIDs&) = default;

private:
    std::map<std::string, uint32_t> ids;
};

}  // namespace kestrune
