#pragma once

// Dimming the floats that stand in front of the limelight's dim sheet: the
// sheet lies behind them, so each gets a scrim of its own, a black panel at
// the dim level sized to the float and ordered directly above it. A float in
// the float host has its scrim there too, the only place a scrim can stand
// above it; a scrim that cannot join it marks its float blocked, so the sync
// lets the float go and it dims under the sheet. Also the limelight's two
// other hooks: its focus candidates and the scrim teardown. Main thread.

#include "Kestrune/FloatingWindows/FloatDimPanel.hpp"
#include "Kestrune/FloatingWindows/FloatPollTick.hpp"
#include "KestruneRules/Overlays/LimelightFocus.hpp"

#include <set>
#include <utility>
#include <vector>

namespace kestrune {

class WindowManager;

class FloatDimming {
public:
    /// Passes closer together than this change nothing, unless forced.
    static constexpr double passInterval = 0.05;

    explicit FloatDimming(WindowManager& manager) : manager_(manager) {}

    void update(FloatPollTick& tick);
    bool hostScrim(FloatDimPanel& scrim, WindowNumber forFloat);
    /// Every scrim ordered out and dropped; with `releaseFromHost`, hosted
    /// ones are also taken off the float host first.
    void tearDown(bool releaseFromHost);
    void refresh();
    std::pair<std::set<LimelightFocus::Context>, std::vector<LimelightFocus::Window>> focusCandidates();

private:
    /// The float's scrim, made (and kept out of the screenshot picker) when it has none.
    FloatDimPanel& scrimFor(WindowNumber forFloat);

    WindowManager& manager_;
};

}  // namespace kestrune
