#pragma once

// The overview hand-off: before Mission Control opens at the program's
// request, the tiled windows of the current desktops leave their containers
// for ordinary native frames on their home desktops. It hands over every
// candidate and leaves the episode held, or declines before touching any
// window, or, failing half-way, takes everything back at once. Main thread,
// synchronous.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <functional>
#include <map>
#include <vector>

namespace kestrune {

class WindowManager;

class OverviewHandOff {
public:
    struct PlanEntry {
        /// The window's frame before the hand-off.
        Rect saved;
        /// The user desktop it belongs to during the episode.
        SpaceKey home;
        friend bool operator==(const PlanEntry&, const PlanEntry&) = default;
    };
    using Plan = std::map<WindowNumber, PlanEntry>;

    explicit OverviewHandOff(WindowManager& manager) : manager_(manager) {}

    bool handOff(const std::function<bool()>& isCurrent);
    bool isCandidate(WindowNumber window);
    bool isHostOffscreen(WindowNumber window, const Plan& plan);

    /// Off-screen hosts first, each part in candidate order.
    std::vector<WindowNumber> order(const std::vector<WindowNumber>& candidates, const Plan& plan);

private:
    /// Declined (false) when the preflight says no.
    bool preflight(const std::vector<WindowNumber>& candidates);
    bool planWindow(WindowNumber window, Plan& plan);
    /// False: abandon.
    bool handOver(WindowNumber window, const PlanEntry& entry, bool visible, std::int64_t generation,
                  const std::function<bool()>& isCurrent);
    bool abandon();

    WindowManager& manager_;
};

}  // namespace kestrune
