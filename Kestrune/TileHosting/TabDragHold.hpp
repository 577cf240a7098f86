#pragma once

// A container held in place while a tab is dragged out of its window.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <set>

namespace kestrune {

struct TabDragHold {
    /// The process whose tab is being dragged.
    Pid pid = 0;
    /// The desktops whose tile hosts stay where they are meanwhile.
    std::set<SpaceKey> keys;
    friend bool operator==(const TabDragHold&, const TabDragHold&) = default;
};

}  // namespace kestrune
