#pragma once

// What dropping a window onto another's stack would make of the target's
// strip: its columns, and whether the window fits in the column (false: it is
// placed beside the column).

#include "Platform/Host/Identifiers.hpp"

#include <vector>

namespace kestrune {

struct StackDropPlan {
    std::vector<std::vector<WindowNumber>> columns;
    bool fits = true;
    friend bool operator==(const StackDropPlan&, const StackDropPlan&) = default;
};

}  // namespace kestrune
