#pragma once

#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"

#include <optional>

namespace kestrune {

/// One lane of a desktop: its own strip and its share of the desktop's tile
/// cross size (1 is the whole). The share is not bounded here; the lane rules
/// bound what they derive from it.
struct LaneStrip {
    LaneID id;
    StripLayout::Strip strip;
    double heightFraction = 1;
    /// Centres this lane's strip by this mode instead of the configuration's.
    std::optional<CenteringMode> centeringOverride;

    friend bool operator==(const LaneStrip&, const LaneStrip&) = default;
};

}  // namespace kestrune
