/*
 * Gives callers working entry points for desktop switching and commands. Each call turns its name
 * and its arguments into one line of text and hands it to noteStep, and no manager state is
 * changed here. The two that return a value give the empty answer: desktopByNumber yields nullopt
 * and performCommand yields false.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// Handlers whose features are being written: each does nothing and tells
// `collaborators.onStep` until its own file replaces it.

namespace kestrune {

// ---- Desktop switching.

void WindowManager::switchSpaceByOffset(std::int64_t delta) { noteStep("switchSpaceByOffset " + std::to_string(delta)); }

void WindowManager::gotoSpace(std::int64_t n) { noteStep("gotoSpace " + std::to_string(n)); }

// The number is reported as it came, with no range check, and a valid one also yields nullopt.
std::optional<std::pair<SpaceId, DisplayInfo>> WindowManager::desktopByNumber(std::int64_t n) {
    noteStep("desktopByNumber " + std::to_string(n));
    return std::nullopt;
}

void WindowManager::desktopWillSwitch(const std::string& displayUUID, SpaceId target) {
    noteStep("desktopWillSwitch " + displayUUID + " " + std::to_string(target));
}

void WindowManager::desktopSwitchEnded(const std::string& displayUUID) { noteStep("desktopSwitchEnded " + displayUUID); }

// The flag is written as a word: space 7 with true gives "currentDesktopEvent 7 true".
void WindowManager::currentDesktopEvent(SpaceId space, bool isCurrent) {
    noteStep("currentDesktopEvent " + std::to_string(space) + (isCurrent ? " true" : " false"));
}

void WindowManager::scheduleDesktopOrderPoll() { noteStep("scheduleDesktopOrderPoll"); }


// ---- Commands.

bool WindowManager::performCommand(const CommandIdentity& command, CommandOrigin) {
    // The command is told by its id; the origin parameter is unnamed, so it does not appear in the
    // text.
    noteStep("performCommand " + command.id());
    return false;
}

// ---- Commands: retile, display toggles, minimap wake.

void WindowManager::retile() { noteStep("retile"); }

void WindowManager::toggleLimelight() { noteStep("toggleLimelight"); }

void WindowManager::toggleBorder() { noteStep("toggleBorder"); }

void WindowManager::stepLimelightIntensity(std::int64_t direction) {
    noteStep("stepLimelightIntensity " + std::to_string(direction));
}

void WindowManager::wakeMinimapForNavigation(const CommandIdentity& command) {
    noteStep("wakeMinimapForNavigation " + command.id());
}

}  // namespace kestrune
