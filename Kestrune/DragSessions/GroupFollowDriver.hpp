#pragma once

// The other members of a window group carried behind one moved member: their
// containers are raised, opened over every display and translated with the
// mover, while their windows stay where they are. Main thread.

#include "Kestrune/DragSessions/GroupFollow.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

namespace kestrune {

class Canvas;
class ManagedWindow;
class WindowManager;

class GroupFollowDriver {
public:
    explicit GroupFollowDriver(WindowManager& manager) : manager_(manager) {}

    void begin(const ManagedWindow& mover, const Canvas& canvas, const Rect& start);
    void update(const Rect& frame);
    void end(bool restoreOrder);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
