#pragma once

// The strip layout configuration of every layout computation, rebuilt from the
// settings on each call so that a changed setting counts at the next pass.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"

namespace kestrune {

/// Fixed in the program; not settings.
struct LayoutConstants {
    static constexpr double minVisibleMain = 40;
    static constexpr double neighborMinHomeFraction = 0.6;
    static constexpr double neighborHysteresis = 0.05;
    static constexpr double parkSliver = 1.0;
    static constexpr double minLaneCross = 360;
};

/// Gaps are taken as the file gives them: no clamping, so zero and negative
/// gaps pass through. Main thread only (reads the configuration store).
StripLayout::Configuration currentLayoutConfiguration(const Settings& settings);

/// The base configuration with the lane's own centring mode, when lanes are on
/// and the lane has one.
StripLayout::Configuration laneConfiguration(const Canvas& canvas, const LaneID& lane,
                                             StripLayout::Configuration base);

/// The centring mode differs and nothing else does: what a canvas laid out
/// with `applied` would change under `current`.
bool onlyCenteringChanged(const StripLayout::Configuration& applied, const StripLayout::Configuration& current);

}  // namespace kestrune
