/*
 * Builds a list of tweaks whose closures read settings when run, then reapplies the opted-in ones.
 */
#include "Kestrune/Shell/SystemTweak.hpp"

#include "Kestrune/Shell/MacTilingControl.hpp"
#include "Kestrune/Store/Settings.hpp"

namespace kestrune {

// The closures copy only references, so the referenced services must outlive the returned list.
std::vector<SystemTweak> SystemTweak::all(const TweakServices& services) {
    return {
        SystemTweak{"disableMacosTiling", [services] { return services.settings.disableMacosTiling(); },
                    [services] { MacTilingControl::reapplyAtLaunch(services); }},
    };
}

void reapplySystemTweaks(const std::vector<SystemTweak>& tweaks) {
    for (const SystemTweak& tweak : tweaks)
        if (tweak.isOptedIn()) tweak.reapply();
}

}  // namespace kestrune
