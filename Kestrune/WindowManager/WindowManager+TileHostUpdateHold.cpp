/*
 * Drives the shared ScreenUpdateHold of the process context through arm, request and close,
 * handing it the phase times at each step.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

// The screen-update hold of hosted navigation: entry points into ScreenUpdateHold.

namespace kestrune {

void WindowManager::armScreenUpdateHold() { context_.screenUpdateHold().arm(context_.phaseTimes()); }

void WindowManager::requestScreenUpdateHold(bool moveMark) {
    context_.screenUpdateHold().request(moveMark, context_.skyLight(), context_.phaseTimes());
}

void WindowManager::closeScreenUpdateHold() {
    context_.screenUpdateHold().close(context_.skyLight(), context_.phaseTimes());
}

// Skips the hold only if hostAll and glideAllowed are set and plannedNative is empty; a single
// planned window, say {7}, requests it. The result tells whether edge zones were deferred, not
// whether a hold was requested.
bool WindowManager::requestHostAllHold(bool hostAll, const std::set<WindowNumber>& plannedNative, bool glideAllowed) {
    if (!(hostAll && glideAllowed && plannedNative.empty())) requestScreenUpdateHold(true);
    if (!tileHosting.deferredEdgeZones && context_.benchSwitches().isOn(BenchSwitch::navreads)) {
        tileHosting.deferredEdgeZones = false;
        return true;
    }
    return false;
}

}  // namespace kestrune
