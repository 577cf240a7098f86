#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

// Neighbours of the drag presses at their least until their features land:
// each tells `collaborators.onStep` and answers the neutral value.

namespace kestrune {

namespace {

/// A settle asked for while a button is held waits this long for the release.
constexpr double dragSettlePollSeconds = 0.025;

std::string keyText(const SpaceKey& key) { return key.displayUUID + " " + std::to_string(key.spaceID); }

}  // namespace

void WindowManager::setStripHeight(double fraction, const LaneID& lane, const SpaceKey& key) {
    if (const auto canvas = model.canvases.find(key); canvas != model.canvases.end())
        canvas->second->laneHeight[lane] = fraction;
    noteStep("setStripHeight " + keyText(key) + " " + std::to_string(fraction));
}

void WindowManager::recordMissionControlPress(Point point) {
    if (!context_.missionControlPresence().isOpen) return;
    recovery.recoveryMCPress = point;
    noteStep("recordMissionControlPress");
}

}  // namespace kestrune
