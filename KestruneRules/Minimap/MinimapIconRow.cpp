/*
 * Tries runs from the widest down: all icons, then shorter runs that give one slot to the overflow
 * mark, then the focused icon alone. Dividers are recounted for each shorter run, since they
 * depend on where it starts and ends.
 */
#include "KestruneRules/Minimap/MinimapIconRow.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

MinimapIconRow::Fit MinimapIconRow::fit(std::int64_t count, std::optional<std::int64_t> focused, double available,
                                        double slot, double gap, const std::set<std::int64_t>& laneStarts,
                                        double dividerWidth) {
    if (count < 1) return {};
    // Negated, so an available width of no number fits nothing.
    if (!(slot > 0) || !std::isfinite(slot) || !(slot <= available)) return {};
    const std::int64_t f = focused ? std::clamp<std::int64_t>(*focused, 0, count - 1) : 0;
    const double p = slot + gap;
    // Whole slots, saturated at the icon count (a larger number changes nothing below).
    const double whole = std::floor((available + gap) / p);
    const std::int64_t fits =
        !(whole >= 0) ? 0 : whole >= static_cast<double>(count) ? count : static_cast<std::int64_t>(whole);
    const std::int64_t capacity = std::min(count, fits);
    const double dividerCost = gap + dividerWidth;
    // With slot 20 and gap 4, three slots take 3 * 24 - 4 = 68; each divider adds its width and
    // one gap.
    const auto width = [&](std::int64_t slots, std::int64_t dividers) {
        return p * static_cast<double>(slots) - gap + static_cast<double>(dividers) * dividerCost;
    };
    if (count <= fits && width(count, static_cast<std::int64_t>(laneStarts.size())) <= available)
        return {{0, count}, false};
    const Fit alone{{f, f + 1}, false};
    if (capacity == 1) return alone;
    for (std::int64_t k = capacity; k >= 2; --k) {
        // k slots hold k - 1 icons and the mark. With count 10 and k 5, focus 5 gives [3, 7),
        // while focus 9 is held back to [6, 10).
        const std::int64_t start = focused ? std::min(count - (k - 1), std::max<std::int64_t>(0, f - (k - 1) / 2)) : 0;
        const std::int64_t end = start + k - 1;
        const auto dividers = std::distance(laneStarts.upper_bound(start), laneStarts.lower_bound(end));
        if (width(k, std::max<std::int64_t>(dividers, 0)) <= available) return {{start, end}, true};
    }
    return alone;
}

}  // namespace kestrune
