#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include <string>

// Layout recovery's entry points; the work is CheckpointKeeper's. The edit
// bracket, the freezes, the update and the pass also tell `collaborators.onStep`, so
// their callers' wiring can be followed.

namespace kestrune {

std::vector<LayoutRecovery::Canvas> WindowManager::beginLayoutEdit() {
    noteStep("beginLayoutEdit");
    return CheckpointKeeper(*this).beginEdit();
}
void WindowManager::endLayoutEdit(const std::vector<LayoutRecovery::Canvas>& before) {
    noteStep("endLayoutEdit " + std::to_string(before.size()));
    CheckpointKeeper(*this).endEdit(before);
}
std::optional<LayoutRecovery::Canvas> WindowManager::recoveryCanvas(const Canvas& canvas, bool withReferences) {
    return CheckpointKeeper(*this).capture(canvas, withReferences);
}
std::optional<std::vector<LaneBoardRecord::Stack>> WindowManager::recoveryStacks(const Canvas& canvas,
                                                                                const LaneID& lane) const {
    return CheckpointKeeper::stacks(canvas, lane);
}
LaneBoardRecord::Lane WindowManager::recoveryLane(const LaneID& lane, const Canvas& canvas) const {
    return CheckpointKeeper::lane(lane, canvas);
}
std::optional<LaneBoardRecord::Stack> WindowManager::recoveryStack(const std::vector<WindowNumber>& members,
                                                                   const Canvas& canvas) const {
    return CheckpointKeeper::stack(members, canvas);
}
void WindowManager::noteRecoveryMove(WindowNumber window, SpaceId space) { CheckpointKeeper(*this).noteMove(window, space); }
void WindowManager::confirmRecoveryUserMoves() { CheckpointKeeper(*this).confirmUserMoves(); }
bool WindowManager::windowConfirmedOnDesktop(WindowNumber window, SpaceId space) {
    return CheckpointKeeper(*this).confirmedOnDesktop(window, space);
}
void WindowManager::noteMissionControlPress(Point point) { CheckpointKeeper(*this).notePress(point); }
void WindowManager::noteMissionControl(bool open) { CheckpointKeeper(*this).missionControlChanged(open); }
std::optional<std::pair<WindowNumber, LayoutRecovery::Desktop>> WindowManager::recoveryMoveAfterMissionControl(
    WindowNumber window, const std::set<SpaceId>& spacesBefore) {
    return CheckpointKeeper(*this).moveAfterMissionControl(window, spacesBefore);
}
bool WindowManager::recoveryHoldsWindow(const std::string& displayUUID, SpaceId, std::optional<WindowNumber> window) {
    return CheckpointKeeper(*this).holdsWindow(displayUUID, window);
}
bool WindowManager::arrivalFocusHolds(WindowNumber window, Pid pid, std::optional<double> since, double now) {
    return CheckpointKeeper(*this).arrivalFocusHolds(window, pid, since, now);
}
void WindowManager::updateRecoveryCheckpoint(const Canvas& canvas) {
    noteStep("updateRecoveryCheckpoint " + std::to_string(canvas.key.spaceID));
    CheckpointKeeper(*this).update(canvas);
}
bool WindowManager::readBackPlacement(const ManagedWindow& window, const std::map<WindowNumber, Rect>& written,
                                      std::map<WindowNumber, Rect>& expected, std::map<WindowNumber, Rect>& hostFrames,
                                      const LayoutRecovery::Desktop& desktop) {
    return CheckpointKeeper(*this).readBackPlacement(window, written, expected, hostFrames, desktop);
}
std::optional<std::string> WindowManager::stripMetadataDisagreement(const LaneBoardRecord::Lane& strip,
                                                                    const std::set<WindowNumber>& confirmed,
                                                                    const Canvas& canvas) const {
    return CheckpointKeeper::stripDisagreement(strip, confirmed, canvas);
}
bool WindowManager::recoveryGroupDisagrees(WindowNumber window, const std::string& group,
                                           const std::set<WindowNumber>& confirmed, const Canvas& canvas) const {
    return CheckpointKeeper::groupDisagrees(window, group, confirmed, canvas);
}
bool WindowManager::recoveryIdentityMatches(const AXElement& element, const LayoutRecovery::Window& window) {
    return CheckpointKeeper(*this).identityMatches(element, window);
}
void WindowManager::freezeRecoveryCheckpoint(bool event, std::string_view reason) {
    noteStep(std::string("freezeRecoveryCheckpoint ") + (event ? "true " : "false ") + std::string(reason));
    CheckpointKeeper(*this).freeze(event, reason);
}
void WindowManager::freezeRecoverySession(std::string_view reason) {
    noteStep("freezeRecoverySession " + std::string(reason));
    CheckpointKeeper(*this).freezeSession(reason);
}
void WindowManager::clearRecoveryProgress() { CheckpointKeeper(*this).clearProgress(); }
void WindowManager::runRecoveryPass() {
    noteStep("runRecoveryPass");
    CheckpointKeeper(*this).runPass();
}
void WindowManager::confirmRecoveryCurrentDesktops() { CheckpointKeeper(*this).confirmCurrentDesktops(); }
void WindowManager::reportRecoveryFailure(const std::string& scope, const std::string& reason) {
    CheckpointKeeper(*this).reportFailure(scope, reason);
}

}  // namespace kestrune
