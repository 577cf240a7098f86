#pragma once

// The outline drawn around one run of a group's tiles: a rectangle with
// curved corners of at most 5 points, whose open sides (the run goes on in
// the strip before or after) are left without their end edge and with square
// corners. A value; its path is made for the size it is drawn at.

#include "Kestrune/Views/ViewPathList.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <vector>

namespace kestrune {

struct GroupOutline {
    static constexpr double maxRadius = 5;

    /// The strip runs top to bottom: the main length is the height.
    bool vertical = false;
    bool openLeading = false;
    bool openTrailing = false;

    /// min(main / 2, cross / 2, 5).
    static double radius(Size size, bool vertical);
    /// The path within (0, 0, size), never closed by a close command.
    std::vector<ViewPathList::Command> path(Size size) const;

    friend bool operator==(const GroupOutline&, const GroupOutline&) = default;
};

}  // namespace kestrune
