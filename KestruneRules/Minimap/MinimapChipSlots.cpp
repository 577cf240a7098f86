/*
 * Reduces the cap and the width to one slot limit, then gives up one of those slots to the
 * overflow chip if the count exceeds it.
 */
#include "KestruneRules/Minimap/MinimapChipSlots.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

MinimapChipSlots::Fit MinimapChipSlots::fit(std::int64_t count, std::optional<double> available, double slot,
                                            double gap, std::optional<std::int64_t> cap) {
    if (count < 1 || !(slot > 0) || !std::isfinite(slot)) return {};
    std::int64_t limit = cap.value_or(count);
    if (available) {
        // Negated so that a width of no number also ends here.
        if (!(slot <= *available)) {
            limit = std::min<std::int64_t>(limit, 0);
        } else {
            // Never converts a whole count beyond the chips (or of no number) to an integer.
            const double whole = std::floor((*available + gap) / (slot + gap));
            if (!(whole >= 0)) limit = std::min<std::int64_t>(limit, 0);
            else if (whole < static_cast<double>(limit)) limit = static_cast<std::int64_t>(whole);
        }
    }
    if (limit >= count) return {count, false};
    // A single slot holds just the overflow chip.
    return {limit > 1 ? limit - 1 : 0, limit > 0};
}

}  // namespace kestrune
