/*
 * Gives the rest of the manager one set of scratchpad calls and passes them with their arguments
 * to the shelf. Results come back unchanged, and no result is checked or logged here, so a caller
 * must act on a false itself. Three calls, the follow of an activation, the Mission Control change
 * and the sync, first note a step, which makes their order among other steps visible. Keep that
 * note ahead of the forwarded call when changing them.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

// The scratchpad's entry points; the shelf (Kestrune/Scratchpad/) does the work.

namespace kestrune {

// Membership is asked of scratchpad() itself; the other calls here go through scratchpadShelf().
bool WindowManager::isScratchpadMember(WindowNumber window) { return scratchpad().isMember(window); }

void WindowManager::detachScratchpadFromDesktop() { scratchpadShelf().detachScratchpadFromDesktop(); }
// An empty focused value is passed on as it is, meaning that the caller names no focused window.
void WindowManager::applyScratchpadLevels(std::optional<WindowNumber> focused) {
    scratchpadShelf().applyScratchpadLevels(focused);
}
void WindowManager::hideScratchpadMembers() { scratchpadShelf().hideScratchpadMembers(); }
// Takes the window object rather than its number, so the caller must have found it already, along
// with its container and display.
void WindowManager::hideScratchpadMember(ManagedWindow& window, SpaceId container, const DisplayInfo& display) {
    scratchpadShelf().hideScratchpadMember(window, container, display);
}
bool WindowManager::hideScratchpadContainer(WindowNumber window, SpaceId container) {
    return scratchpadShelf().hideScratchpadContainer(window, container);
}
// The caller decides whether occlusion is restored along with the unpinning; muting and restoring
// can also be called on their own below.
bool WindowManager::unpinScratchpadContainer(WindowNumber window, SpaceId container, bool restoreOcclusion) {
    return scratchpadShelf().unpinScratchpadContainer(window, container, restoreOcclusion);
}
void WindowManager::muteScratchpadOcclusion(WindowNumber window) { scratchpadShelf().muteScratchpadOcclusion(window); }
bool WindowManager::restoreScratchpadOcclusion(WindowNumber window) {
    return scratchpadShelf().restoreScratchpadOcclusion(window);
}
void WindowManager::muteScratchpadMembersOcclusion() { scratchpadShelf().muteScratchpadMembersOcclusion(); }
void WindowManager::clearScratchpadState() { scratchpadShelf().clearScratchpadState(); }
// Owner and target have the same type, so swapping them compiles without complaint; the order is
// source first, destination second.
bool WindowManager::moveWindowToDesktopConfirmed(WindowNumber window, SpaceId owner, SpaceId target) {
    return scratchpadShelf().moveWindowToDesktopConfirmed(window, owner, target);
}

// The parameter named focus hides the manager's own focus member inside this method.
bool WindowManager::showScratchpad(const DisplayInfo& display, const std::shared_ptr<ManagedWindow>& focus) {
    return scratchpadShelf().showScratchpad(display, focus);
}
// Returns a reference, not a copy, so changes made through it reach the shelf's backdrop.
ScratchpadBackdrop& WindowManager::ensureScratchpadBackdrop(const DisplayInfo& display) {
    return scratchpadShelf().ensureScratchpadBackdrop(display);
}
void WindowManager::setScratchpadBackdropShown(bool shown) { scratchpadShelf().setScratchpadBackdropShown(shown); }
void WindowManager::applyScratchpadBackdropAppearance() { scratchpadShelf().applyScratchpadBackdropAppearance(); }
double WindowManager::backdropOpacity() { return scratchpadShelf().backdropOpacity(); }
void WindowManager::cycleScratchpadBackdropOpacity() { scratchpadShelf().cycleScratchpadBackdropOpacity(); }
// Target and duration are both doubles and easy to swap; the position comes first.
void WindowManager::slideScratchpad(double to, double duration) { scratchpadShelf().slideScratchpad(to, duration); }
void WindowManager::scratchpadSlideTick(const ScratchpadSlide& slide) { scratchpadShelf().scratchpadSlideTick(slide); }
void WindowManager::applyScratchpadTransforms() { scratchpadShelf().applyScratchpadTransforms(); }
void WindowManager::applyScratchpadTransform(WindowNumber window, SpaceId container) {
    scratchpadShelf().applyScratchpadTransform(window, container);
}
void WindowManager::layoutScratchpad(const DisplayInfo& display) { scratchpadShelf().layoutScratchpad(display); }
bool WindowManager::attachScratchpadToDesktop() { return scratchpadShelf().attachScratchpadToDesktop(); }

// Two flags in a row: refocus first, then animated. A call of (true, false) asks for refocusing
// without animation.
void WindowManager::hideScratchpad(bool refocus, bool animated) { scratchpadShelf().hideScratchpad(refocus, animated); }
// The refocus choice is passed in again because nothing here remembers it from hideScratchpad.
void WindowManager::finishHidingScratchpad(bool refocus) { scratchpadShelf().finishHidingScratchpad(refocus); }
void WindowManager::refocusAfterScratchpad(const DisplayInfo& display) {
    scratchpadShelf().refocusAfterScratchpad(display);
}
void WindowManager::syncScratchpadFocus(const std::shared_ptr<ManagedWindow>& window) {
    scratchpadShelf().syncScratchpadFocus(window);
}
// The window objects and the set of member numbers are separate arguments and are not compared
// here, so the caller has to keep them consistent.
void WindowManager::raiseScratchpadMembers(const std::vector<std::shared_ptr<ManagedWindow>>& windows,
                                           std::optional<PanelId> backdrop, const std::set<WindowNumber>& members) {
    scratchpadShelf().raiseScratchpadMembers(windows, backdrop, members);
}
void WindowManager::yieldScratchpadToExternalFocus(Pid pid) { scratchpadShelf().yieldScratchpadToExternalFocus(pid); }
// The time may be left empty here, while showScratchpadByActivation below requires one.
bool WindowManager::scheduleScratchpadFocusSettle(WindowNumber window, std::optional<double> at) {
    return scratchpadShelf().scheduleScratchpadFocusSettle(window, at);
}
void WindowManager::reactivateAfterUndoneSwitch(WindowNumber window) {
    scratchpadShelf().reactivateAfterUndoneSwitch(window);
}
bool WindowManager::showScratchpadByActivation(WindowNumber window, double at) {
    return scratchpadShelf().showScratchpadByActivation(window, at);
}
// The observer's hand-over is read against this step.
void WindowManager::scratchpadFollowActivation(Pid pid, std::optional<Pid> previous) {
    // The text holds both pids, with "none" for a missing previous one: pid 412 without a
    // predecessor gives "scratchpadFollowActivation 412 none". The step is noted before the shelf
    // runs, so steps noted by the shelf follow it.
    noteStep("scratchpadFollowActivation " + std::to_string(pid) + " " +
             (previous ? std::to_string(*previous) : std::string("none")));
    scratchpadShelf().scratchpadFollowActivation(pid, previous);
}
void WindowManager::noteScratchpadDesktops() { scratchpadShelf().noteScratchpadDesktops(); }
void WindowManager::undoScratchpadSwitchOnActivate(const DisplayInfo& display) {
    scratchpadShelf().undoScratchpadSwitchOnActivate(display);
}
bool WindowManager::scratchpadOwnsFocus(Pid pid) { return scratchpadShelf().scratchpadOwnsFocus(pid); }
// The overview episode's call is read against this step.
void WindowManager::scratchpadMissionControlChanged(bool opened, bool notified) {
    // Flags are written as words, so opened without notified reads
    // "scratchpadMissionControlChanged true false"; a change of wording or order would break
    // whatever matches this text.
    noteStep(std::string("scratchpadMissionControlChanged ") + (opened ? "true" : "false") + " " +
             (notified ? "true" : "false"));
    scratchpadShelf().scratchpadMissionControlChanged(opened, notified);
}
// The list is a pointer and may be null; it is forwarded without a check. As in showScratchpad,
// the parameter focus hides the member of that name.
void WindowManager::scratchpadFloatPollTick(const FloatPollTick::WindowList* list,
                                            const FloatPollTick::FocusRead& focus) {
    scratchpadShelf().scratchpadFloatPollTick(list, focus);
}
void WindowManager::toggleScratchpadFromBackdrop() { scratchpadShelf().toggleScratchpadFromBackdrop(); }

bool WindowManager::sendToScratchpad(WindowNumber window) { return scratchpadShelf().sendToScratchpad(window); }
bool WindowManager::requestSendToScratchpad(WindowNumber window) {
    return scratchpadShelf().requestSendToScratchpad(window);
}
// The source display may be unknown and is then empty, but the destination is required.
void WindowManager::carryFloatingFrame(ManagedWindow& window, const std::optional<DisplayInfo>& from,
                                       const DisplayInfo& to) {
    scratchpadShelf().carryFloatingFrame(window, from, to);
}
bool WindowManager::returnFromScratchpad(WindowNumber window) { return scratchpadShelf().returnFromScratchpad(window); }
// Takes the shared window object with its space and name, where returnFromScratchpad needs only a
// number.
bool WindowManager::returnMinimizedFromScratchpad(const std::shared_ptr<ManagedWindow>& window, SpaceId space,
                                                  const std::string& name) {
    return scratchpadShelf().returnMinimizedFromScratchpad(window, space, name);
}
bool WindowManager::returnAllFromScratchpad() { return scratchpadShelf().returnAllFromScratchpad(); }
// Space is the container being released and target the desktop to release to; both are SpaceId, so
// their order matters.
bool WindowManager::releaseScratchpadContainer(SpaceId space, const std::string& name, SpaceId target,
                                               std::optional<WindowNumber> primary) {
    return scratchpadShelf().releaseScratchpadContainer(space, name, target, primary);
}
// Each entry can be true, false or empty; test for a value first, since an empty entry is not the
// same as false.
std::vector<std::optional<bool>> WindowManager::scratchpadWindowsListed(std::span<const WindowNumber> windows) {
    return scratchpadShelf().scratchpadWindowsListed(windows);
}
void WindowManager::forgetScratchpadMember(WindowNumber window) { scratchpadShelf().forgetScratchpadMember(window); }
bool WindowManager::releaseScratchpadForQuit() { return scratchpadShelf().releaseScratchpadForQuit(); }

// The refresh's order of passes is read against this step.
void WindowManager::syncScratchpad() {
    // Noted ahead of the work, so the pass shows up in the trace before any step the shelf adds.
    noteStep("syncScratchpad");
    scratchpadShelf().syncScratchpad();
}
bool WindowManager::handleScratchpadCommand(const CommandIdentity& command) {
    return scratchpadShelf().handleScratchpadCommand(command);
}
// Unlike the handling and routing calls beside it, refusal also takes the command's origin.
bool WindowManager::refuseScratchpadCommand(const CommandIdentity& command, CommandOrigin origin) {
    return scratchpadShelf().refuseScratchpadCommand(command, origin);
}
// Three outcomes are possible: empty, true and false. Testing the optional alone would treat a
// contained false as true, so callers must look at the value too.
std::optional<bool> WindowManager::routeCommandToScratchpad(const CommandIdentity& command) {
    return scratchpadShelf().routeCommandToScratchpad(command);
}
bool WindowManager::setLabsScratchpad(bool on) { return scratchpadShelf().setLabsScratchpad(on); }
void WindowManager::refreshMinimapScratchpad() { scratchpadShelf().refreshMinimapScratchpad(); }
std::vector<WindowMenuItem> WindowManager::scratchpadWindowItems() { return scratchpadShelf().scratchpadWindowItems(); }
void WindowManager::scratchpadDump() { scratchpadShelf().scratchpadDump(); }

}  // namespace kestrune
