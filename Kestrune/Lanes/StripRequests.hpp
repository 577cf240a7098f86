#pragma once

// Strip reorder requests from the minimap and the switcher, made from a
// snapshot of the desktop and checked against the live one before they are
// applied (a stale one is refused without a note; the interface draws the
// live state again), the strip order submenu's requests, and the switcher's
// questions about a desktop's strips. Main thread only.

#include "Kestrune/MenuBar/StripOrderMenuState.hpp"
#include "Kestrune/Minimap/StripReorderRequest.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class WindowManager;

class StripRequests {
public:
    explicit StripRequests(WindowManager& manager) : manager_(manager) {}

    /// `dragged`: made by dragging a strip, not from a menu.
    bool canReorder(const StripReorderRequest& request, bool dragged);
    bool applyReorder(const StripReorderRequest& request, bool dragged);
    std::optional<StripOrderMenuState> menuState(WindowNumber window);
    std::vector<SwitcherLane> switcherLanes(const std::string& displayUUID, SpaceId spaceID);
    /// Window number to the index of its occupied strip; empty unless the desktop has two or more.
    std::map<WindowNumber, std::int64_t> laneIndexByWindow(const std::string& displayUUID, SpaceId spaceID,
                                                          const std::vector<SwitcherWindow>& windows);

private:
    /// The new order of an admitted request's desktop; none when it is refused.
    std::optional<std::vector<LaneID>> admittedOrder(const StripReorderRequest& request, bool dragged);

    WindowManager& manager_;
};

}  // namespace kestrune
