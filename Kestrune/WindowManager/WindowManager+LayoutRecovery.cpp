/*
 * Forwards the window manager's layout recovery calls to CheckpointKeeper. Apart from a few
 * queries that go to the keeper's static functions, a call builds a keeper on this manager and
 * drops it on return, so nothing held in the keeper itself carries over to the next call. Where a
 * step is noted, it is noted before the keeper starts its work. Only the checkpoint update decides
 * something here: it can put a canvas off and record that its update is owed.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include <string>

// Layout recovery's entry points; the work is CheckpointKeeper's. The edit
// bracket, the freezes, the update and the pass also tell `collaborators.onStep`, so
// their callers' wiring can be followed.

namespace kestrune {

// The returned canvases are what endLayoutEdit takes as `before`, so the caller has to hold them
// across the whole edit. The temporary keeper can't link the two calls by itself.
std::vector<LayoutRecovery::Canvas> WindowManager::beginLayoutEdit() {
    noteStep("beginLayoutEdit");
    return CheckpointKeeper(*this).beginEdit();
}
// The step carries only the number of canvases: three read `endLayoutEdit 3`. An empty list is
// still noted, as 0, and still reaches the keeper.
void WindowManager::endLayoutEdit(const std::vector<LayoutRecovery::Canvas>& before) {
    noteStep("endLayoutEdit " + std::to_string(before.size()));
    CheckpointKeeper(*this).endEdit(before);
}
std::optional<LayoutRecovery::Canvas> WindowManager::recoveryCanvas(const Canvas& canvas, bool withReferences) {
    return CheckpointKeeper(*this).capture(canvas, withReferences);
}
// Can be const because the keeper's function is static and gets just the canvas and lane. The
// lane, stack, strip and group queries work the same way; a query that needs the manager's state
// builds a keeper and is not const here.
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
void WindowManager::dropRecoveryMove(WindowNumber window, SpaceId space) { CheckpointKeeper(*this).dropMove(window, space); }
bool WindowManager::windowConfirmedOnDesktop(WindowNumber window, SpaceId space) {
    return CheckpointKeeper(*this).confirmedOnDesktop(window, space);
}
void WindowManager::noteMissionControlPress(Point point) { CheckpointKeeper(*this).notePress(point); }
void WindowManager::noteMissionControl(bool open) { CheckpointKeeper(*this).missionControlChanged(open); }
std::optional<std::pair<WindowNumber, LayoutRecovery::Desktop>> WindowManager::recoveryMoveAfterMissionControl(
    WindowNumber window, const std::set<SpaceId>& spacesBefore) {
    return CheckpointKeeper(*this).moveAfterMissionControl(window, spacesBefore);
}
// The Space argument is not passed on, so the caller's choice of Space has no effect on the
// answer; only the display and the window count.
bool WindowManager::recoveryHoldsWindow(const std::string& displayUUID, SpaceId, std::optional<WindowNumber> window) {
    return CheckpointKeeper(*this).holdsWindow(displayUUID, window);
}
bool WindowManager::arrivalFocusHolds(WindowNumber window, Pid pid, std::optional<double> since, double now) {
    return CheckpointKeeper(*this).arrivalFocusHolds(window, pid, since, now);
}
// Runs the update at once unless this very canvas is the deferred one. Canvases are told apart by
// address, so a copy with the same key counts as another canvas. Each mark is a single pointer, so
// at most one canvas is deferred and one owed at a time.
void WindowManager::updateRecoveryCheckpoint(const Canvas& canvas) {
    if (recovery.checkpointUpdateDeferred == &canvas) {
        // No step is noted on this path, so a trace shows the update only when it really runs.
        // Repeated calls while deferred leave one owed update, not several.
        recovery.checkpointUpdateOwed = &canvas;
        return;
    }
    // This run settles what was owed, so the mark goes before the work starts. A mark for a
    // different canvas stays, since that one has not been updated.
    if (recovery.checkpointUpdateOwed == &canvas) recovery.checkpointUpdateOwed = nullptr;
    noteStep("updateRecoveryCheckpoint " + std::to_string(canvas.key.spaceID));
    CheckpointKeeper(*this).update(canvas);
}
// `expected` and `hostFrames` are passed on by mutable reference and may come back changed, while
// `written` is only read.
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
    // The parentheses are needed because `+` binds tighter than `?:`. With event true and reason
    // `sleep` the step reads `freezeRecoveryCheckpoint true sleep`.
    noteStep(std::string("freezeRecoveryCheckpoint ") + (event ? "true " : "false ") + std::string(reason));
    CheckpointKeeper(*this).freeze(event, reason);
}
void WindowManager::freezeRecoverySession(std::string_view reason) {
    noteStep("freezeRecoverySession " + std::string(reason));
    CheckpointKeeper(*this).freezeSession(reason);
}
void WindowManager::clearRecoveryProgress() { CheckpointKeeper(*this).clearProgress(); }
void WindowManager::runRecoveryPass() {
    // Noted before the pass starts, so a step noted during the pass comes after this one in a
    // trace.
    noteStep("runRecoveryPass");
    CheckpointKeeper(*this).runPass();
}
void WindowManager::confirmRecoveryCurrentDesktops() { CheckpointKeeper(*this).confirmCurrentDesktops(); }
void WindowManager::reportRecoveryFailure(const std::string& scope, const std::string& reason) {
    CheckpointKeeper(*this).reportFailure(scope, reason);
}
void WindowManager::verifyLayoutRecovery() {
    noteStep("verifyLayoutRecovery");
    CheckpointKeeper(*this).verify();
}
// `live` is const here: the result is a separate canvas, and changing the live one is left to the
// restore and seat calls below, which take it by mutable reference.
LayoutRecovery::Canvas WindowManager::restorableCanvas(const LayoutRecovery::Canvas& saved, const Canvas& live) {
    return CheckpointKeeper(*this).restorable(saved, live);
}
void WindowManager::releaseRecoveryCheckpoint(const std::string& key, std::uint64_t generation,
                                              const std::string& reason) {
    CheckpointKeeper(*this).release(key, generation, reason);
}
void WindowManager::restoreCanvasFromCheckpoint(const LayoutRecovery::Canvas& saved, Canvas& live,
                                                const std::set<WindowNumber>& notSeated) {
    CheckpointKeeper(*this).restore(saved, live, notSeated);
}
void WindowManager::seatReturningWindows(const LayoutRecovery::Canvas& saved, Canvas& live,
                                         const std::set<WindowNumber>& confirmed,
                                         const std::map<WindowNumber, bool>& visibility) {
    CheckpointKeeper(*this).seat(saved, live, confirmed, visibility);
}
void WindowManager::recoverCurrentDesktops(const std::vector<LayoutRecovery::Desktop>& desktops,
                                           const std::set<std::string>& uncertain) {
    CheckpointKeeper(*this).recoverCurrentDesktops(desktops, uncertain);
}
void WindowManager::noteDesktopSwitch(const std::string& displayUUID, SpaceId target) {
    noteStep("noteDesktopSwitch " + displayUUID + " " + std::to_string(target));
    CheckpointKeeper(*this).noteDesktopSwitch(displayUUID, target);
}
void WindowManager::noteRecoveryUserNavigation(const std::string& displayUUID) {
    noteStep("noteRecoveryUserNavigation " + displayUUID);
    CheckpointKeeper(*this).noteUserNavigation(displayUUID);
}
// Notes no step, unlike the two calls above, so a trace doesn't show when the switch was cleared.
void WindowManager::clearSystemSwitch(const std::string& displayUUID) {
    CheckpointKeeper(*this).clearSystemSwitch(displayUUID);
}
void WindowManager::noteRecoveryScroll(const Canvas& canvas) { CheckpointKeeper(*this).noteScroll(canvas); }
bool WindowManager::recoveryPlacesWindow(const std::string& displayUUID, SpaceId space, WindowNumber window) {
    return CheckpointKeeper(*this).placesWindow(displayUUID, space, window);
}
std::vector<WindowNumber> WindowManager::windowsRecoveryPlacesElsewhere(const Canvas& canvas) {
    return CheckpointKeeper(*this).placedElsewhere(canvas);
}

}  // namespace kestrune
