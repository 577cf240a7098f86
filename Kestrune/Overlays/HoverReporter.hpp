#pragma once

// The background a view puts behind itself to learn whether the pointer is
// over it and, with `onMove`, where the pointer is and how far it is from
// the nearer edge. It is told again after each layout when the pointer
// rests on it or left it (a rebuilt tracking area), every enter and exit
// reports, and it never takes a click. Main thread.

#include "Kestrune/Views/ViewNode.hpp"

#include <functional>
#include <string>

namespace kestrune {

struct HoverReporter {
    std::function<void(bool)> onHover;
    /// The pointer's screen location and its distance to the nearer edge;
    /// none: moves are not tracked.
    std::function<void(Point, double)> onMove;
    /// onMove only reports outwards: it changes nothing the tree shows, so
    /// the host builds nothing again for a move.
    bool movesKeepTree = false;
    /// The left and right edges; else the top and bottom ones.
    bool horizontal = true;

    /// The reporter as node `id`, `size` large (that of the view it sits behind).
    ViewNode build(const std::string& id, Size size) const&;
    /// The same, the callbacks and the id moved into the node.
    ViewNode build(std::string id, Size size) &&;
};

}  // namespace kestrune
