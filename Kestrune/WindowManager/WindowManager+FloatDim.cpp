/*
 * Forwards each float dimming call to a FloatDimming built for that call alone. State that must
 * last from one tick to the next can't sit in that object's own members, since it is gone when the
 * call returns.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/FloatingWindows/FloatDimming.hpp"

// Float dimming: entry points into FloatDimming.

namespace kestrune {

void WindowManager::updateFloatDim(FloatPollTick& tick) { FloatDimming(*this).update(tick); }
bool WindowManager::hostScrim(FloatDimPanel& scrim, WindowNumber forFloat) {
    return FloatDimming(*this).hostScrim(scrim, forFloat);
}
void WindowManager::tearDownFloatScrims(bool releaseFromHost) { FloatDimming(*this).tearDown(releaseFromHost); }
void WindowManager::refreshFloatDim() { FloatDimming(*this).refresh(); }
std::pair<std::set<LimelightFocus::Context>, std::vector<LimelightFocus::Window>>
WindowManager::limelightFocusCandidates() {
    return FloatDimming(*this).focusCandidates();
}

}  // namespace kestrune
