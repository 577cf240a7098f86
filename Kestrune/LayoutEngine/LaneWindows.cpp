#include "Kestrune/LayoutEngine/LaneWindows.hpp"

#include "Kestrune/Canvas/WindowClass.hpp"

namespace kestrune {

std::map<LaneID, Canvas::WindowList> tiledWindowsByLane(const Canvas& canvas) {
    std::map<LaneID, Canvas::WindowList> members;
    // A strip's windows mostly follow one another: the last strip is tried first.
    const LaneID* lastLane = nullptr;
    Canvas::WindowList* lastList = nullptr;
    for (const auto& window : canvas.windows) {
        if (!WindowClass::tiled(*window)) continue;
        const auto found = canvas.laneOf.find(window->windowID);
        if (found == canvas.laneOf.end()) continue;
        if (!lastLane || !(*lastLane == found->second)) {
            lastLane = &found->second;
            lastList = &members[found->second];
        }
        lastList->push_back(window);
    }
    return members;
}

}  // namespace kestrune
