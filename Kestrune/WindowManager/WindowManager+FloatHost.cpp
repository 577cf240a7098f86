/*
 * Forwards the float host's work to three short-lived helpers, each built around this manager for
 * a single call. A helper is gone when its call returns, so what must last between ticks or
 * commands can't be kept in its own members. Two methods do a little more: one records a launch
 * step before it cleans up, the other writes the helper's text to the log.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/FloatingWindows/FloatHostDesktop.hpp"
#include "Kestrune/FloatingWindows/FloatHostSync.hpp"
#include "Kestrune/FloatingWindows/FloatOverlayRules.hpp"

// The float host: entry points into FloatHostDesktop (its elevated Space),
// FloatOverlayRules (transient overlays and the program's own panels) and
// FloatHostSync (hosting and releasing floats).

namespace kestrune {

bool WindowManager::floatHostActive() { return FloatHostDesktop(*this).isActive(); }
std::optional<SpaceId> WindowManager::ensureFloatHostSpace() { return FloatHostDesktop(*this).ensureFloatHostSpace(); }
// The step is noted before the work starts, so it is on record whatever the result.
bool WindowManager::destroyStaleFloatHost() {
    // The launch is ordered against the tile-host clean-up by this step.
    noteStep("destroyStaleFloatHost");
    return FloatHostDesktop(*this).destroyStaleFloatHost();
}
void WindowManager::unhostAllFloats() { FloatHostDesktop(*this).unhostAllFloats(); }
bool WindowManager::tearDownFloatHost() { return FloatHostDesktop(*this).tearDownFloatHost(); }

std::set<WindowNumber> WindowManager::transientBlockedWindows(
    const std::set<WindowNumber>& windows, const std::map<WindowNumber, Rect>& bounds,
    const std::vector<FloatPollTick::WindowList::Overlay>& overlays, std::optional<WindowNumber> focused) {
    return FloatOverlayRules(*this).transientBlockedWindows(windows, bounds, overlays, focused);
}
void WindowManager::syncFloatHostPanels(const std::vector<FloatPollTick::WindowList::Overlay>& overlays,
                                        SpaceId space, bool floatsWanted, bool idle) {
    FloatOverlayRules(*this).syncFloatHostPanels(overlays, space, floatsWanted, idle);
}

void WindowManager::syncFloatHost(FloatPollTick& tick) { FloatHostSync(*this).sync(tick); }
// Either half of the pair may be empty, which is not the same as false, so a caller has to test
// for a value before it reads one.
std::pair<std::optional<bool>, std::optional<bool>> WindowManager::floatHostMembership(WindowNumber window,
                                                                                       SpaceId host,
                                                                                       std::optional<SpaceId> home) {
    return FloatHostSync(*this).membership(window, host, home);
}
// An optional that holds false still counts as true in a condition, so callers must look at the
// value inside.
std::optional<bool> WindowManager::floatHostHolds(WindowNumber window, SpaceId space) {
    return FloatHostSync(*this).holds(window, space);
}
void WindowManager::releaseFromFloatHost(WindowNumber window) { FloatHostSync(*this).release(window); }
bool WindowManager::releaseFromFloatHostForSend(WindowNumber window, const SpaceKey& from) {
    return FloatHostSync(*this).releaseForSend(window, from);
}
void WindowManager::pruneFloatHostSentAway() { FloatHostSync(*this).pruneSentAway(); }
std::pair<std::map<WindowNumber, Pid>, std::optional<Pid>> WindowManager::floatHostDialogOwners(
    const std::set<WindowNumber>& desired, std::optional<WindowNumber> focused) {
    return FloatHostSync(*this).dialogOwners(desired, focused);
}
// Both ids have the same type and swapped arguments would compile: the id being replaced comes
// first.
void WindowManager::rekeyFloatHost(WindowNumber from, WindowNumber to) { FloatHostSync(*this).rekey(from, to); }
void WindowManager::floatHostDump() { context_.logger().log(LogLevel::info, FloatHostSync(*this).dumpLine()); }

}  // namespace kestrune
