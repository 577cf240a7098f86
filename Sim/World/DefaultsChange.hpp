#pragma once

// What one process changed in a user-defaults domain: the keys it set and
// those it removed. A preferences daemon takes a process's writes key by
// key, so a key another writer set meanwhile (a `defaults write`, another
// process of the program) is kept unless this process changed that key too.

#include "Platform/Defaults/DefaultsBackend.hpp"

#include <memory>
#include <set>
#include <string>

namespace kestrune::sim {

/// A stored value, never changed once made: the World's domain and each
/// client's record of what it stored hold the same bytes of one set.
using SharedDefaultsValue = std::shared_ptr<const PlistValue>;
using SharedDomainValues = std::map<std::string, SharedDefaultsValue, std::less<>>;

/// The values as a domain holds them, and back; each copies every value.
SharedDomainValues sharedValues(const DefaultsDomainValues& values);
DefaultsDomainValues plainValues(const SharedDomainValues& values);

struct DefaultsChange {
    SharedDomainValues set;
    std::set<std::string, std::less<>> removed;

    /// What turns `from` into `to`.
    static DefaultsChange between(const SharedDomainValues& from, const DefaultsDomainValues& to);
    /// Adds a later change: where both name a key, the later one's stands.
    void merge(const DefaultsChange& later);
    /// Changes `values` by it, sharing the values set; whether anything changed.
    bool applyTo(SharedDomainValues& values) const;
    bool empty() const { return set.empty() && removed.empty(); }
    /// The same keys set to equal values and the same keys removed.
    friend bool operator==(const DefaultsChange& a, const DefaultsChange& b);
};

}  // namespace kestrune::sim
