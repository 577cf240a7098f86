/*
 * Updates and checks the confirmations; a failed, empty or multi-space read removes the window's
 * entry.
 */
#include "KestruneRules/Membership/HostMembershipCache.hpp"

namespace kestrune {

bool HostMembershipCache::record(std::uint32_t window, std::uint64_t space, double now,
                                 const SpaceList& spaces) {
    return settle(window, space, now, spaces && spaces->size() == 1 && spaces->front() == space);
}

bool HostMembershipCache::settle(std::uint32_t window, std::uint64_t space, double now, bool exclusive) {
    if (exclusive) {
        confirmed_[window] = Confirmation{space, now};
        return true;
    }
    // Removes the entry even if it confirmed a different space.
    confirmed_.erase(window);
    return false;
}

bool HostMembershipCache::isConfirmed(std::uint32_t window, std::uint64_t space, double now,
                                      double ttl) const {
    const auto it = confirmed_.find(window);
    // The limit itself is too old: confirmed at 10 with ttl 2, it no longer counts at 12.
    return it != confirmed_.end() && it->second.space == space && now - it->second.at < ttl;
}

}  // namespace kestrune
