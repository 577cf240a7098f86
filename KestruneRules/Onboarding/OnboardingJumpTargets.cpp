#include "KestruneRules/Onboarding/OnboardingJumpTargets.hpp"

#include "KestruneRules/AppRules/RuleResolver.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// The known desktops a window is listed on, without repeats; most windows are
// on one, which needs no allocation.
struct JumpMembership {
    std::uint64_t first = 0;
    std::vector<std::uint64_t> more;
    bool any = false;

    void add(std::uint64_t desktop) {
        if (!any) {
            first = desktop;
            any = true;
        } else if (!contains(desktop)) {
            more.push_back(desktop);
        }
    }
    bool contains(std::uint64_t desktop) const {
        return any && (first == desktop || std::find(more.begin(), more.end(), desktop) != more.end());
    }
    std::size_t count() const { return any ? 1 + more.size() : 0; }
};

// At least 300 x 200 points; a negative or non-finite side is too small.
bool largeEnoughToPractise(const Size& size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 300 && size.height >= 200;
}

}  // namespace

std::map<std::uint64_t, std::int64_t> OnboardingJumpTargets::counts(
    std::span<const Row> rows, std::int32_t ownPID, std::int64_t backstopLevel, std::optional<std::uint64_t> current,
    const std::set<std::uint64_t>& desktops, const std::unordered_map<std::uint32_t, Tracked>& tracked,
    const std::unordered_map<std::uint32_t, std::uint64_t>& hosted, const Eligible& eligible,
    const OrderedIn& orderedIn) {
    std::set<std::uint64_t> known = desktops;
    if (current) known.insert(*current);

    std::unordered_map<std::uint32_t, JumpMembership> memberships;
    memberships.reserve(rows.size());
    std::set<std::uint64_t> unordered;
    for (const std::uint64_t desktop : known) {
        auto order = orderedIn ? orderedIn(desktop) : std::nullopt;
        if (!order) {
            unordered.insert(desktop);
            continue;
        }
        for (const std::uint32_t window : *order) memberships[window].add(desktop);
    }
    for (const auto& [window, desktop] : hosted)
        if (known.contains(desktop)) memberships[window].add(desktop);
    const bool severalOrdered = known.size() - unordered.size() >= 2;

    const JumpMembership none;
    std::map<std::uint64_t, std::int64_t> result;
    for (const Row& row : rows) {
        if (row.layer > 0 || row.layer < backstopLevel || row.ownerPID == ownPID) continue;
        const auto listed = memberships.find(row.windowID);
        const JumpMembership& on = listed == memberships.end() ? none : listed->second;
        std::uint64_t target = 0;
        if (const auto entry = tracked.find(row.windowID); entry != tracked.end()) {
            const Tracked& filed = entry->second;
            if (!filed.tile) continue;
            if (on.count() == 0) {
                // Not listed anywhere: its filed desktop only when that desktop could not be read.
                if (!unordered.contains(filed.space)) continue;
                target = filed.space;
            } else if (on.count() == 1) {
                // The window server's one answer wins over where the manager files it.
                target = on.first;
            } else {
                if (!on.contains(filed.space)) continue;
                target = filed.space;
            }
        } else {
            if (on.count() != 1 || !severalOrdered || !largeEnoughToPractise(row.size)) continue;
            if (!eligible || !eligible(row)) continue;
            target = on.first;
        }
        // The current desktop was only looked at; it counts when it was asked for.
        if (desktops.contains(target)) ++result[target];
    }
    return result;
}

bool OnboardingJumpTargets::untitledMayBeIgnored(const std::vector<AppRule>& rules,
                                                 const std::optional<std::string>& bundleID) {
    if (!RuleResolver::hasTitleSensitiveIgnore(rules, bundleID)) return false;
    return std::any_of(rules.begin(), rules.end(), [&](const AppRule& rule) {
        // A rule whose application could not be read applies to no window.
        const bool applies =
            !rule.matchesNoWindow() && (!rule.bundleID || (bundleID && *bundleID == *rule.bundleID));
        return rule.isEnabled && rule.isIgnored == true && applies;
    });
}

}  // namespace kestrune
