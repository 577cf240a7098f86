#pragma once

#include "KestruneRules/Geometry/Geometry.hpp"

namespace kestrune {

class Workspace;

/// The height that turns top-left rectangles into the platform's bottom-left
/// ones and back: (x, y, w, h) <-> (x, height - y - h, w, h). The primary
/// screen (frame origin exactly (0, 0)), else the main screen, else 0; read
/// fresh on every call so it follows display changes at once. Main thread.
double primaryScreenHeight(Workspace& workspace);

/// One rectangle turned over by that height, either way.
Rect flipped(const Rect& rect, double primaryHeight);

}  // namespace kestrune
