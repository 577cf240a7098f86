#pragma once

// Plan state of the float host: which windows it has confirmed and which wait.
// The planning comes with floating windows.

#include "Platform/Host/Identifiers.hpp"

#include <set>

namespace kestrune {

struct FloatHostPlan {
    struct State {
        std::set<WindowNumber> confirmed;
        std::set<WindowNumber> pending;
        friend bool operator==(const State&, const State&) = default;
    };
};

}  // namespace kestrune
