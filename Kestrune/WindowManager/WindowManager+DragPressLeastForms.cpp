#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

// Neighbours of the drag presses at their least until their features land:
// each tells `collaborators.onStep` and answers the neutral value.

namespace kestrune {

namespace {

/// A settle asked for while a button is held waits this long for the release.
constexpr double dragSettlePollSeconds = 0.025;

}  // namespace

void WindowManager::recordMissionControlPress(Point point) {
    if (!context_.missionControlPresence().isOpen) return;
    recovery.recoveryMCPress = point;
    noteStep("recordMissionControlPress");
}

}  // namespace kestrune
