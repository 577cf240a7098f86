#pragma once

// The focused tile's move and width commands: one place left or right in its
// strip (wrapping at the ends), a tenth of the usable width narrower or
// wider, the width presets, and full width and back. "Width" is the extent
// along the strip's main axis. Each answers whether it changed something.
// Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Strip/WindowSizePresetCycler.hpp"

#include <cstdint>

namespace kestrune {

class WindowManager;

class StripWidthCommands {
public:
    static constexpr double stepFraction = 0.1;
    static constexpr double smallestWidth = 240;
    /// A new width this close to the current one is no change.
    static constexpr double tolerance = 0.5;

    explicit StripWidthCommands(WindowManager& manager) : manager_(manager) {}

    bool moveWindow(std::int64_t direction);
    bool stepWidth(double direction);
    bool cycleSizePreset(WindowSizePresetCycler::Direction direction);
    bool toggleFullWidth();

    /// The visible extent along the main axis less both outer gaps of that axis, at least 1.
    static double usableWidth(const DisplayInfo& display, const StripLayout::Configuration& configuration);
    /// The requested width raised to the learned minimum, then lowered to the maximum.
    static double currentWidth(const ManagedWindow& window);
    /// The requested width, dropping a learned limit the new width goes past.
    static void setWidth(ManagedWindow& window, double width);

private:
    /// Packs, scrolls to the focus and applies.
    void relayout(Canvas& canvas, const DisplayInfo& display);

    WindowManager& manager_;
};

}  // namespace kestrune
