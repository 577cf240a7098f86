#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/Overlays/ActionNotePanel.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

// Each of these belongs to a feature that is not built yet. Until it is, the
// reconcile loop calls it in its place and it does nothing.

namespace kestrune {

namespace {

std::string flag(bool value) { return value ? "true" : "false"; }

}  // namespace

void WindowManager::noteStep(std::string text) {
    if (collaborators.onStep) collaborators.onStep(text);
}

void WindowManager::verifyLayoutRecovery() { noteStep("verifyLayoutRecovery"); }
void WindowManager::checkSnoozes(bool force) { noteStep("checkSnoozes " + flag(force)); }
void WindowManager::syncScratchpad() { noteStep("syncScratchpad"); }

void WindowManager::restoreNativeStacks(Canvas& canvas, const DisplayInfo&) {
    noteStep("restoreNativeStacks " + std::to_string(canvas.key.spaceID));
}
void WindowManager::discardWindowPreviewState(const ManagedWindow& window) {
    snapshotScroll().discardScenes(window.windowID);
}
bool WindowManager::recoveryPinsWindow(WindowNumber, const Canvas&) { return false; }

}  // namespace kestrune

namespace kestrune {

void WindowManager::exitZoom(std::string_view reason) { exitZoom(reason, {}); }

// The overview comes later: leaving it drops the record of one in progress,
// and the completion follows on the main queue as it would after the exit.
void WindowManager::exitZoom(std::string_view reason, std::function<void()> completion) {
    noteStep("exitZoom " + std::string(reason));
    zoom.reset();
    zoomOverview.activation.pendingZoomActivation.reset();
    if (completion) context_.host().mainQueue().async(std::move(completion));
}
void WindowManager::zoomJump(WindowNumber window) { noteStep("zoomJump " + std::to_string(window)); }
void WindowManager::realignLaneScroll(Canvas& canvas, const DisplayInfo&) {
    noteStep("realignLaneScroll " + std::to_string(canvas.key.spaceID));
}
void WindowManager::showSplitNote(std::string_view text, const DisplayInfo&) {
    noteStep("showSplitNote " + std::string(text));
}
void WindowManager::refreshPortraitPeeks(Canvas& canvas, const DisplayInfo&) {
    noteStep("refreshPortraitPeeks " + std::to_string(canvas.key.spaceID));
}
void WindowManager::moveFocusRing(WindowNumber window, const Rect&) {
    noteStep("moveFocusRing " + std::to_string(window));
}
void WindowManager::updateFocusRing() { noteStep("updateFocusRing"); }
void WindowManager::showActionNote(std::string_view message, const DisplayInfo& display) {
    context_.logger().log(LogLevel::info, "note: " + std::string(message));
    notes.lastActionNote = std::string(message);
    noteStep("showActionNote " + std::string(message));
    context_.actionNotePanel().show(std::string(message), "Dismiss note", display);
}


// Desktop switching's calls into later features.
void WindowManager::noteDesktopSwitch(const std::string& displayUUID, SpaceId target) {
    noteStep("noteDesktopSwitch " + displayUUID + " " + std::to_string(target));
}
void WindowManager::noteRecoveryUserNavigation(const std::string& displayUUID) {
    noteStep("noteRecoveryUserNavigation " + displayUUID);
}

}  // namespace kestrune
