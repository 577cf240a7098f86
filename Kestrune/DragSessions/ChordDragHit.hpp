#pragma once

// What a press hit: the canvas and display under it, the window and where
// that window is drawn on screen. For the drag code only.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <memory>

namespace kestrune {

class Canvas;
class ManagedWindow;

struct ChordDragHit {
    std::shared_ptr<Canvas> canvas;
    DisplayInfo display;
    std::shared_ptr<ManagedWindow> window;
    Rect drawn;
    friend bool operator==(const ChordDragHit&, const ChordDragHit&) = default;
};

}  // namespace kestrune
