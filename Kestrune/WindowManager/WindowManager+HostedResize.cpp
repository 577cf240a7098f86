/*
 * Hands the commit of a hosted resize to a HostedResize made for that call, and reads a lane's
 * scroll offset straight from the canvas.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/DragSessions/HostedResize.hpp"

namespace kestrune {

void WindowManager::commitHostedResize(WindowNumber wid, bool leading, bool finished,
                                       const std::optional<Rect>& startFrame,
                                       const std::optional<std::vector<LayoutRecovery::Canvas>>& recoveryBefore,
                                       double startExtent, double travel) {
    HostedResize(*this).commit(wid, leading, finished, startFrame, recoveryBefore, startExtent, travel);
}

// A lane with no entry in `laneScroll` counts as unscrolled and gives 0. The lookup uses find, so
// asking adds no entry.
double WindowManager::laneScrollOffset(const LaneID& lane, const Canvas& canvas) const {
    const auto entry = canvas.laneScroll.find(lane);
    return entry == canvas.laneScroll.end() ? 0 : entry->second;
}

}  // namespace kestrune
