#include "Kestrune/Shell/PrimaryScreenHeight.hpp"

#include "Platform/Workspace/Workspace.hpp"

namespace kestrune {

double primaryScreenHeight(Workspace& workspace) {
    for (const Screen& screen : workspace.screens()) {
        if (screen.frame.origin == Point{0, 0}) return screen.frame.size.height;
    }
    if (auto main = workspace.mainScreen()) return main->frame.size.height;
    return 0;
}

Rect flipped(const Rect& rect, double primaryHeight) {
    return Rect{rect.origin.x, primaryHeight - rect.origin.y - rect.size.height, rect.size.width, rect.size.height};
}

}  // namespace kestrune
