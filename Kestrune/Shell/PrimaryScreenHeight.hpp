#pragma once

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <span>

namespace kestrune {

/// The height that turns top-left rectangles into the platform's bottom-left
/// ones and back: (x, y, w, h) <-> (x, height - y - h, w, h). The primary
/// screen (frame origin exactly (0, 0)), else the main screen, else 0; read
/// fresh on every call so it follows display changes at once. Main thread.
double primaryScreenHeight(Workspace& workspace);
/// The same from screens just read, asking only for the main screen if need be.
double primaryScreenHeight(Workspace& workspace, std::span<const Screen> screens);

/// One rectangle turned over by that height, either way.
Rect flipped(const Rect& rect, double primaryHeight);

}  // namespace kestrune
