/*
 * Hands the admission of a window into its host to a TileAdmission made afresh for each call, so a
 * wait that spans several polls cannot be kept in that object. The window number ties the polling
 * and clearing calls to one wait.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

// Admission of a window into its tile host: entry points into TileAdmission.

namespace kestrune {

bool WindowManager::admitAndShowHost(WindowNumber window, bool hide, bool nativeWritten, TileHost& host) {
    return TileAdmission(*this).admitAndShowHost(window, hide, nativeWritten, host);
}
// No value in read differs from an empty list, so a caller must not turn one into the other.
bool WindowManager::awaitDragAdmission(WindowNumber window, bool written,
                                       const std::optional<std::vector<SpaceId>>& read, SpaceId want) {
    return TileAdmission(*this).awaitDragAdmission(window, written, read, want);
}
void WindowManager::clearAdmissionWait(WindowNumber window) { TileAdmission(*this).clearAdmissionWait(window); }
void WindowManager::scheduleAdmissionPoll(WindowNumber window) { TileAdmission(*this).scheduleAdmissionPoll(window); }
std::string WindowManager::hostMembershipDetail(bool written, const std::optional<std::vector<SpaceId>>& read,
                                                SpaceId want) {
    return TileAdmission(*this).hostMembershipDetail(written, read, want);
}
std::string WindowManager::spaceTypeLabel(SpaceId space) { return TileAdmission(*this).spaceTypeLabel(space); }

}  // namespace kestrune
