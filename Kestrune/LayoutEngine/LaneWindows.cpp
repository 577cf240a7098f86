/*
 * Sorts windows into one list per lane in a single pass; the two public functions share the
 * template and differ only in the WindowClass test they hand it.
 */
#include "Kestrune/LayoutEngine/LaneWindows.hpp"

#include "Kestrune/Canvas/WindowClass.hpp"

namespace kestrune {

namespace {

template <class Takes>
std::map<LaneID, Canvas::WindowList> windowsByLane(const Canvas& canvas, Takes takes) {
    std::map<LaneID, Canvas::WindowList> members;
    // A strip's windows mostly follow one another: the last strip is tried first.
    const LaneID* lastLane = nullptr;
    Canvas::WindowList* lastList = nullptr;
    for (const auto& window : canvas.windows) {
        if (!takes(*window)) continue;
        const auto found = canvas.laneOf.find(window->windowID);
        // A window without a lane goes into no list, and a lane without accepted windows gets no
        // key, so callers must look lanes up with find.
        if (found == canvas.laneOf.end()) continue;
        if (!lastLane || !(*lastLane == found->second)) {
            lastLane = &found->second;
            // Map entries stay in place as others are added, so the pointer holds; a lane met
            // again continues its earlier list.
            lastList = &members[found->second];
        }
        lastList->push_back(window);
    }
    return members;
}

}  // namespace

std::map<LaneID, Canvas::WindowList> tiledWindowsByLane(const Canvas& canvas) {
    return windowsByLane(canvas, [](const ManagedWindow& window) { return WindowClass::tiled(window); });
}

std::map<LaneID, Canvas::WindowList> arrangedWindowsByLane(const Canvas& canvas) {
    return windowsByLane(canvas, [](const ManagedWindow& window) { return WindowClass::arranged(window); });
}

}  // namespace kestrune
