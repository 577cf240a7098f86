#pragma once

// What a chord move with drop zones aims at: a stack above or below another
// window, or a slot beside a window of another strip of the desktop. Slots in
// the window's own strip are the live slot's. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Strip/ChordDropZone.hpp"

#include <optional>

namespace kestrune {

class Canvas;
class WindowManager;

class ChordDropTargets {
public:
    explicit ChordDropTargets(WindowManager& manager) : manager_(manager) {}

    std::optional<ChordDropZone::Hit> aimUnder(const Canvas& canvas, const DisplayInfo& display, Point point);
    std::optional<ChordDropZone::Outcome> droppable(const ChordDropZone::Hit& hit, const Canvas& canvas,
                                                    const DisplayInfo& display);
    void updateAim(const std::optional<ChordDropZone::Outcome>& aim, const Canvas& canvas);
    bool unstack(WindowNumber window, const SpaceKey& key);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
