/*
 * Judges from accessibility groups whether the system overview has appeared on a display. Groups
 * are narrowed first by kind, then by frame, and the survivors must show an identified button. The
 * frame test decides which rule applies, so it has to come before any child is examined.
 */
#include "KestruneRules/OverviewReadiness/OverviewReadiness.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kestrune {

namespace {

// Origin and size are each compared with the tolerance: an offset of 1.5 passes, one of 3 does
// not.
bool readinessCoversDisplay(const Rect& frame, const Rect& display) {
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 2; };
    return near(frame.minX(), display.minX()) && near(frame.minY(), display.minY()) &&
           near(frame.width(), display.width()) && near(frame.height(), display.height());
}

}  // namespace

bool OverviewReadiness::isReady(std::span<const Group> groups, const Rect& displayFrame, std::uint64_t spaceID,
                                std::optional<Kind> expecting) {
    std::vector<const Group*> kinded;
    for (const auto& g : groups) {
        if (!expecting || g.kind == *expecting) kinded.push_back(&g);
    }
    std::vector<const Group*> onDisplay;
    for (const auto* g : kinded) {
        if (readinessCoversDisplay(g->frame, displayFrame)) onDisplay.push_back(g);
    }
    if (onDisplay.empty()) {
        // The emptiness check matters because all_of is true for an empty range, which would
        // report ready with no groups at all.
        return !kinded.empty() &&
               std::all_of(kinded.begin(), kinded.end(), [](const Group* g) { return g->kind == Kind::appExpose; });
    }
    // The leading ".space." keeps ids apart: for Space 5, an identifier ending in ".space.15" does
    // not match.
    const std::string spaceSuffix = ".space." + std::to_string(spaceID);
    for (const auto* g : onDisplay) {
        // Unreadable children prove nothing, so the search moves on to the next group.
        if (!g->children) continue;
        for (const auto& child : *g->children) {
            if (child.role != "AXButton" || child.identifier.empty()) continue;
            if (g->kind == Kind::appExpose) return true;
            if (child.identifier.ends_with(spaceSuffix)) return true;
        }
    }
    return false;
}

}  // namespace kestrune
