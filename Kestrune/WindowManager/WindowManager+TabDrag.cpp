/*
 * Passes each step of a tab-drag hold, from engaging through polling to landing or release, to a
 * TabDrag built on this manager for that one call. The temporary is destroyed when the call
 * returns, so what a hold must remember between steps has to live outside it. Arguments and
 * results go through unchanged, and no state is checked or altered here.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/TabDrag.hpp"

// Tab-drag holds: entry points into TabDrag.

namespace kestrune {

void WindowManager::engageTabDrag(Pid pid, WindowNumber window, std::string_view reason, bool flag,
                                  std::optional<Rect> frame) {
    TabDrag(*this).engage(pid, window, reason, flag, frame);
}
void WindowManager::engageTabDragOnFocusChange(Pid pid, const AXElement& element) {
    TabDrag(*this).engageOnFocusChange(pid, element);
}
bool WindowManager::tabDragHoldsNativeMove(WindowNumber window, const AXElement& element, const SpaceKey& key) {
    return TabDrag(*this).holdsNativeMove(window, element, key);
}
bool WindowManager::tabDragHoldsDisplay(const std::string& displayUUID) {
    return TabDrag(*this).holdsDisplay(displayUUID);
}
void WindowManager::addTabDragMembership(WindowNumber window, SpaceId hostSpace, SpaceId home) {
    TabDrag(*this).addMembership(window, hostSpace, home);
}
// A landing poll carries engagedAt and deadline as arguments, the same pair pollTabDragLanding
// takes, while the release poll takes none.
void WindowManager::scheduleTabDragLandingPoll(double engagedAt, double deadline) {
    TabDrag(*this).scheduleLandingPoll(engagedAt, deadline);
}
void WindowManager::pollTabDragLanding(double engagedAt, double deadline) {
    TabDrag(*this).pollLanding(engagedAt, deadline);
}
bool WindowManager::landTabDragTarget(WindowNumber window, const TabDragTarget& target) {
    return TabDrag(*this).landTarget(window, target);
}
void WindowManager::abandonTabDragLanding() { TabDrag(*this).abandonLanding(); }
void WindowManager::scheduleTabDragReleasePoll() { TabDrag(*this).scheduleReleasePoll(); }
void WindowManager::pollTabDragRelease() { TabDrag(*this).pollRelease(); }
void WindowManager::restoreTabDragExclusiveMembership(const TabDragHold& hold) {
    TabDrag(*this).restoreExclusiveMembership(hold);
}

}  // namespace kestrune
