#pragma once

// A request to move a strip (lane) of a desktop in front of another, or to the end.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct StripReorderRequest {
    SpaceKey key;
    /// Lane ids in shown order.
    std::vector<std::string> visible;
    /// Each lane's windows.
    std::map<std::string, std::vector<WindowNumber>> members;
    std::string source;
    /// The lane to move in front of; absent: to the end.
    std::optional<std::string> before;

    /// The request that moves the source one row up (before the row above)
    /// or down (before the row two below, or to the end); none at the edge
    /// or when the source is not shown.
    std::optional<StripReorderRequest> stepped(bool down) const;

    friend bool operator==(const StripReorderRequest&, const StripReorderRequest&) = default;
};

}  // namespace kestrune
