#pragma once

// The tweaks to the system that are re-applied at each launch, each behind an
// explicit setting of the configuration's `system` section.

#include "Kestrune/Shell/TweakServices.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kestrune {

struct SystemTweak {
    std::string id;
    /// Whether the user turned the tweak on.
    std::function<bool()> isOptedIn;
    /// Re-applies the tweak at launch.
    std::function<void()> reapply;

    /// The registry, in the order it runs: "disableMacosTiling".
    static std::vector<SystemTweak> all(const TweakServices& services);
};

/// Runs the registry once: each opted-in tweak re-applies itself, in order.
void reapplySystemTweaks(const std::vector<SystemTweak>& tweaks);

}  // namespace kestrune
