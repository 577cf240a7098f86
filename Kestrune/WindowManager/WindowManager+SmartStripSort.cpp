/*
 * Takes the requests that rearrange a desktop by its strips or change which strip an app belongs
 * to. Sorting answers with a bool, while the editing calls hand back a StripEditError for the
 * caller to show or handle.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/SmartStrips/SmartStripPromotion.hpp"
#include "Kestrune/SmartStrips/SmartStripSorting.hpp"

// Sorting a desktop into its Smart Strips, promotion and app assignment:
// each hands its call to its type in Kestrune/SmartStrips/.

namespace kestrune {

// Either argument may be unset and is passed on that way; resortForApp below needs both.
bool WindowManager::sortThisDesktop(const std::optional<std::string>& bundleID, const std::optional<SpaceKey>& key) {
    return SmartStripSorting(*this).sortThisDesktop(bundleID, key);
}

void WindowManager::resortForApp(const std::string& bundleID, const SpaceKey& key) {
    SmartStripSorting(*this).resortForApp(bundleID, key);
}

std::variant<std::string, StripEditError> WindowManager::promoteStrip(WindowNumber window, const std::string& name,
                                                                      const std::optional<std::string>& app) {
    return SmartStripPromotion(*this).promoteStrip(window, name, app);
}

// A set result means failure, the reverse of the bool from sortThisDesktop, so `if (result)` is
// the error branch.
std::optional<StripEditError> WindowManager::assignApp(const std::string& bundleID,
                                                       const std::optional<std::string>& strip, const SpaceKey& key) {
    return SmartStripPromotion(*this).assignApp(bundleID, strip, key);
}

}  // namespace kestrune
