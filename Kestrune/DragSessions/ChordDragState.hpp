#pragma once

// The running chord drag, as far as the window manager's observers read it;
// the rest comes with the drag sessions.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"

namespace kestrune {

struct ChordDragState {
    WindowNumber wid = 0;
    /// The desktop the drag started on.
    SpaceKey key;
    /// The drag began on an edge zone rather than on the window body.
    bool edgeResize = false;
    friend bool operator==(const ChordDragState&, const ChordDragState&) = default;
};

}  // namespace kestrune
