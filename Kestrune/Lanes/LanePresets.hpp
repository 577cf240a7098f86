#pragma once

// The strip height commands on the desktop under the pointer: stepping the
// active strip through the height presets, the full-height toggle, full
// height for the active strip and for every strip. A command that does
// nothing leaves its reason in the last action note. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Strip/WindowSizePresetCycler.hpp"

#include <memory>
#include <optional>

namespace kestrune {

class WindowManager;

class LanePresets {
public:
    explicit LanePresets(WindowManager& manager) : manager_(manager) {}

    bool cycle(WindowSizePresetCycler::Direction direction);
    bool toggleFullHeight();
    bool makeStripFullHeight();
    bool makeAllStripsFullHeight(const SpaceKey& key);

private:
    struct ActiveStrip {
        std::shared_ptr<Canvas> canvas;
        DisplayInfo display;
        LaneID lane;
        double height = 1;
    };
    /// The active strip of the desktop under the pointer, when two or more strips hold windows.
    std::optional<ActiveStrip> activeStrip();
    /// Packs, brings the active strip's focus and the strip itself into view, applies.
    void relayout(Canvas& canvas, const DisplayInfo& display);

    WindowManager& manager_;
};

}  // namespace kestrune
