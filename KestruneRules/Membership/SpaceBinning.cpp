/*
 * Chooses the bin of a window from the spaces it is mapped to, and tests whether a capture's lists
 * and a single window meet the conditions for use. The functions keep no state and do not call one
 * another; the caller supplies each input.
 */
#include "KestruneRules/Membership/SpaceBinning.hpp"

namespace kestrune {

namespace {

bool shareAny(const std::set<std::uint32_t>& a, const std::set<std::uint32_t>& b) {
    const auto& small = a.size() <= b.size() ? a : b;
    const auto& large = a.size() <= b.size() ? b : a;
    for (const std::uint32_t id : small)
        if (large.contains(id)) return true;
    return false;
}

}  // namespace

std::optional<SpaceBinning::Bin> SpaceBinning::bin(std::optional<std::uint64_t> hostedSpace,
                                                   std::span<const std::uint64_t> mappedSpaces,
                                                   const std::map<std::uint64_t, Bin>& spaceBins,
                                                   std::int64_t homeMonitor,
                                                   std::optional<std::uint64_t> homeCurrentSpace) {
    std::optional<Bin> firstHome;
    std::optional<Bin> firstAny;
    // Only the home display's current space ends the loop early. With home 0 and spaces 7 (display
    // 1), 8 and 9 (display 0), a current space of 9 gives 9's bin; with none current, 8's bin is
    // returned as the first home match.
    for (const std::uint64_t space : mappedSpaces) {
        const auto it = spaceBins.find(space);
        if (it == spaceBins.end()) continue;
        const Bin& b = it->second;
        if (b.monitor == homeMonitor) {
            if (homeCurrentSpace == space) return b;
            if (!firstHome) firstHome = b;
        }
        if (!firstAny) firstAny = b;
    }
    if (firstHome) return firstHome;
    if (firstAny) return firstAny;
    if (hostedSpace) {
        if (const auto it = spaceBins.find(*hostedSpace); it != spaceBins.end()) return it->second;
    }
    return std::nullopt;
}

bool SpaceBinning::membershipTrusted(std::int64_t totalMappedWindows,
                                     std::span<const MembershipPair> pairs) {
    if (totalMappedWindows <= 0) return false;
    bool anyPlaced = false;
    // One shared id in one pair is enough for true. Pairs that placed nothing are no evidence, so
    // a capture made of those alone also passes.
    for (const auto& pair : pairs) {
        if (pair.axPlaced.empty()) continue;
        if (shareAny(pair.axPlaced, pair.membership)) return true;
        anyPlaced = true;
    }
    // Every pair that placed windows disagreed with its space's list.
    return !anyPlaced;
}

bool SpaceBinning::supplementEligible(std::int64_t layer, std::optional<double> alpha,
                                      double width, double height, double minSize,
                                      const WindowLevels& levels) {
    // Both layer bounds are inclusive. An unknown alpha passes, while a known one must be above 0.
    return layer <= 0 && layer >= levels.backstopMenu && width >= minSize && height >= minSize &&
           (!alpha || *alpha > 0);
}

}  // namespace kestrune
