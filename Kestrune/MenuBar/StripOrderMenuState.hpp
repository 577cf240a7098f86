#pragma once

// What a window's strip order submenu offers: the request that moves its
// strip one row up and the one that moves it one row down, each present
// only when the manager accepts it now.

#include "Kestrune/Minimap/StripReorderRequest.hpp"

#include <optional>

namespace kestrune {

struct StripOrderMenuState {
    std::optional<StripReorderRequest> up;
    std::optional<StripReorderRequest> down;
    friend bool operator==(const StripOrderMenuState&, const StripOrderMenuState&) = default;
};

}  // namespace kestrune
