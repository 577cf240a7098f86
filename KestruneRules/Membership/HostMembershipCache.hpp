#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrune {

/// Remembers, per window, that the window server last reported it on exactly
/// one space, and when. An entry exists only while the last read found exactly
/// that space; no entry ever records a negative answer, and entries never
/// expire by themselves (freshness is asked with `isConfirmed`).
class HostMembershipCache {
public:
    using SpaceList = std::optional<std::vector<std::uint64_t>>;

    HostMembershipCache() = default;

    /// Whether the window is on `space` and no other. Calls `read` (returning
    /// the window's spaces, or nothing when the read fails) at most once, and
    /// only when the cache cannot answer.
    template <class Read>
    bool isExclusive(std::uint32_t window, std::uint64_t space, double now, Read&& read) {
        if (const auto it = confirmed_.find(window); it != confirmed_.end() && it->second.space == space)
            return true;
        const SpaceList spaces = read();
        return record(window, space, now, spaces);
    }

    /// Records an outcome the caller already read, exactly as `isExclusive`
    /// does after a read, and hands the list back unchanged.
    SpaceList observe(std::uint32_t window, std::uint64_t space, double now, SpaceList spaces) {
        record(window, space, now, spaces);
        return spaces;
    }
    /// The same of a list the caller keeps, which is not copied.
    void observeKept(std::uint32_t window, std::uint64_t space, double now, std::span<const std::uint64_t> spaces) {
        settle(window, space, now, spaces.size() == 1 && spaces.front() == space);
    }

    /// The window was confirmed on `space` less than `ttl` seconds ago.
    bool isConfirmed(std::uint32_t window, std::uint64_t space, double now, double ttl) const;

    void forget(std::uint32_t window) { confirmed_.erase(window); }
    // Clearing wipes every bucket, even of an empty table: a teardown
    // forgets once per host.
    void forgetAll() {
        if (!confirmed_.empty()) confirmed_.clear();
    }

    friend bool operator==(const HostMembershipCache&, const HostMembershipCache&) = default;

private:
    struct Confirmation {
        std::uint64_t space = 0;
        double at = 0;
        friend bool operator==(const Confirmation&, const Confirmation&) = default;
    };

    bool record(std::uint32_t window, std::uint64_t space, double now, const SpaceList& spaces);
    /// Confirms the window on `space` when `exclusive`, else forgets it; answers `exclusive`.
    bool settle(std::uint32_t window, std::uint64_t space, double now, bool exclusive);

    std::unordered_map<std::uint32_t, Confirmation> confirmed_;
};

}  // namespace kestrune
