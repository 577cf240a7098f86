#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// Services of the stacks and the Smart Strips that the lanes call, at their
// least until those features land: stack steps do nothing, a stack is entered
// on the window itself, and every strip is plain.

namespace kestrune {

bool WindowManager::focusStackMember(WindowNumber window, Canvas& canvas, const DisplayInfo&, std::int64_t direction) {
    noteStep("focusStackMember " + std::to_string(window) + " " + std::to_string(canvas.key.spaceID) + " " +
             std::to_string(direction));
    return false;
}

bool WindowManager::moveWithinStack(WindowNumber, std::int64_t, Canvas&, const DisplayInfo&) { return false; }

WindowNumber WindowManager::laneCrossingLanding(WindowNumber window, const Canvas&, const DisplayInfo&) {
    return window;
}

void WindowManager::placeSmartStripMembers(Canvas&, const DisplayInfo&) {}

void WindowManager::syncSmartMembership(Canvas&, const std::set<WindowNumber>&) {}

std::optional<SmartStripConfig::Strip> WindowManager::smartStripDefinition(const LaneID&) const {
    return std::nullopt;
}

}  // namespace kestrune
