#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/FloatingWindows/FloatHostDesktop.hpp"
#include "Kestrune/FloatingWindows/FloatOverlayRules.hpp"

// The float host: entry points into FloatHostDesktop (its elevated Space)
// and FloatOverlayRules (transient overlays and the program's own panels).

namespace kestrune {

bool WindowManager::floatHostActive() { return FloatHostDesktop(*this).isActive(); }
std::optional<SpaceId> WindowManager::ensureFloatHostSpace() { return FloatHostDesktop(*this).ensureFloatHostSpace(); }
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

}  // namespace kestrune
