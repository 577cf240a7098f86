/*
 * Finds the screen height that serves as the pivot between top-left and bottom-left coordinates,
 * and mirrors rectangles about it.
 */
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"

namespace kestrune {

double primaryScreenHeight(Workspace& workspace) { return primaryScreenHeight(workspace, workspace.screens()); }

double primaryScreenHeight(Workspace& workspace, std::span<const Screen> screens) {
    for (const Screen& screen : screens) {
        if (screen.frame.origin == Point{0, 0}) return screen.frame.size.height;
    }
    if (auto main = workspace.mainScreen()) return main->frame.size.height;
    return 0;
}

Rect flipped(const Rect& rect, double primaryHeight) {
    // With height 1000, y 100 and h 200 become y 700; flipping again gives 1000 - 700 - 200 = 100.
    return Rect{rect.origin.x, primaryHeight - rect.origin.y - rect.size.height, rect.size.width, rect.size.height};
}

}  // namespace kestrune
