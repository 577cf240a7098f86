#pragma once

#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <vector>

namespace kestrune {

/// CGGetActiveDisplayList's answer: a CGError (0 = success) and, on success,
/// the display numbers, the main display first.
struct DisplayIds {
    std::int32_t error = 0;
    std::vector<DisplayId> ids;
    friend bool operator==(const DisplayIds&, const DisplayIds&) = default;
};

}  // namespace kestrune
