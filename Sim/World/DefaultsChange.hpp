#pragma once

// What one process changed in a user-defaults domain: the keys it set and
// those it removed. A preferences daemon takes a process's writes key by
// key, so a key another writer set meanwhile (a `defaults write`, another
// process of the program) is kept unless this process changed that key too.

#include "Platform/Defaults/DefaultsBackend.hpp"

#include <set>
#include <string>

namespace kestrune::sim {

struct DefaultsChange {
    DefaultsDomainValues set;
    std::set<std::string, std::less<>> removed;

    /// What turns `from` into `to`.
    static DefaultsChange between(const DefaultsDomainValues& from, const DefaultsDomainValues& to);
    /// Adds a later change: where both name a key, the later one's stands.
    void merge(const DefaultsChange& later);
    /// Changes `values` by it; whether anything changed.
    bool applyTo(DefaultsDomainValues& values) const&;
    /// The same, moving the values set instead of copying them.
    bool applyTo(DefaultsDomainValues& values) &&;
    bool empty() const { return set.empty() && removed.empty(); }
    friend bool operator==(const DefaultsChange&, const DefaultsChange&) = default;
};

}  // namespace kestrune::sim
