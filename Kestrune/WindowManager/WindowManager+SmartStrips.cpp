/*
 * Divides the work between routing, which deals with windows and apps on their way to a strip, and
 * membership, which deals with strips' definitions and the windows seated in them. A helper is
 * built for each call, so state shared by placing, ending, forgetting and rekeying a window has to
 * live outside it.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/SmartStrips/SmartStripMembership.hpp"
#include "Kestrune/SmartStrips/SmartStripRouting.hpp"

// The Smart Strips' entry points: each hands its call to its type in Kestrune/SmartStrips/.

namespace kestrune {

bool WindowManager::smartRoutesApplication(const std::optional<std::string>& bundleID) {
    return SmartStripRouting(*this).routesApplication(bundleID);
}

SmartRoute::Intake WindowManager::placeBySmartStripRules(WindowNumber window, const AXElement& element,
                                                         const RunningApp& app) {
    return SmartStripRouting(*this).place(window, element, app);
}

void WindowManager::endSmartClassification(WindowNumber window) { SmartStripRouting(*this).endClassification(window); }

void WindowManager::forgetSmartRouting(WindowNumber window) { SmartStripRouting(*this).forget(window); }

// The order of the arguments matters: the old number comes first, then the one that replaces it.
void WindowManager::rekeySmartRouting(WindowNumber from, WindowNumber to) { SmartStripRouting(*this).rekey(from, to); }

// relayoutAllCanvases calls this before its start check, so it has to cope with a manager that has
// not started.
void WindowManager::revalidatePendingSmartRoutes() { SmartStripRouting(*this).revalidatePending(); }

void WindowManager::smartStripsSwitched() { SmartStripRouting(*this).switched(); }

// An unset strip is passed on as unset, which is not the same as a strip with an empty name.
void WindowManager::setSmartMembership(WindowNumber window, const std::optional<std::string>& strip) {
    SmartStripMembership(*this).set(window, strip);
}

// The helper is built around a mutable manager, hence the cast in a const method. definition() has
// to remain a plain lookup, or a call that promises const would change the manager.
std::optional<SmartStripConfig::Strip> WindowManager::smartStripDefinition(const LaneID& lane) const {
    return SmartStripMembership(const_cast<WindowManager&>(*this)).definition(lane);
}

void WindowManager::restoreSmartStripMembership(ManagedWindow& window) { SmartStripMembership(*this).restore(window); }

void WindowManager::reconcileSmartStripDefinitions() { SmartStripMembership(*this).reconcileDefinitions(); }

void WindowManager::syncSmartMembership(Canvas& canvas, const std::set<WindowNumber>& excluding) {
    SmartStripMembership(*this).sync(canvas, excluding);
}

void WindowManager::placeSmartStripMembers(Canvas& canvas, const DisplayInfo& display) {
    SmartStripMembership(*this).placeMembers(canvas, display);
}

void WindowManager::seatInSmartStrip(ManagedWindow& window, const std::string& lane, Canvas& canvas) {
    SmartStripMembership(*this).seat(window, lane, canvas);
}

// Window and canvas come in as const, so the plan is a value for the caller to carry out. The cast
// sets the same condition as in smartStripDefinition: returnPlan must leave the manager unchanged.
SmartStripReturn::Plan WindowManager::smartReturnPlan(const ManagedWindow& window, const std::string& lane,
                                                      const SmartStripConfig::Strip& definition, const Canvas& canvas,
                                                      const DisplayInfo& display) const {
    return SmartStripMembership(const_cast<WindowManager&>(*this)).returnPlan(window, lane, definition, canvas, display);
}

bool WindowManager::withdrawSmartReturns(WindowNumber window, Canvas& canvas) {
    return SmartStripMembership(*this).withdrawReturns(window, canvas);
}

}  // namespace kestrune
