/*
 * Works out the difference between two states of a defaults domain, folds later differences into
 * earlier ones and plays them onto a domain. Values sit behind shared pointers to const, so
 * domains and changes can share them without copying. Both between and merge keep a key out of
 * `set` when it is in `removed`.
 */
#include "Sim/World/DefaultsChange.hpp"

#include <algorithm>
#include <utility>

namespace kestrune::sim {

SharedDomainValues sharedValues(const DefaultsDomainValues& values) {
    SharedDomainValues out;
    // The source is walked in key order, so the end is the right hint each time.
    for (const auto& [key, value] : values) out.emplace_hint(out.end(), key, std::make_shared<const PlistValue>(value));
    return out;
}

DefaultsDomainValues plainValues(const SharedDomainValues& values) {
    DefaultsDomainValues out;
    for (const auto& [key, value] : values) out.emplace_hint(out.end(), key, *value);
    return out;
}

DefaultsChange DefaultsChange::between(const SharedDomainValues& from, const DefaultsDomainValues& to) {
    DefaultsChange change;
    // From {a:1, b:2} to {a:1, c:3} this sets c and removes b; a is left out because its values
    // are equal, not because its pointers are.
    for (const auto& [key, value] : to)
        if (const auto was = from.find(key); was == from.end() || !(*was->second == value))
            change.set.emplace(key, std::make_shared<const PlistValue>(value));
    for (const auto& [key, value] : from)
        if (!to.contains(key)) change.removed.insert(key);
    return change;
}

void DefaultsChange::merge(const DefaultsChange& later) {
    for (const auto& [key, value] : later.set) {
        set.insert_or_assign(key, value);
        // A key set again must leave `removed`, or it would stand in both.
        removed.erase(key);
    }
    for (const auto& key : later.removed) {
        if (const auto found = set.find(key); found != set.end()) set.erase(found);
        // Recorded even if the key was only in `set`, since the domain may have held an older
        // value before.
        removed.insert(key);
    }
}

bool DefaultsChange::applyTo(SharedDomainValues& values) const {
    bool changed = false;
    for (const auto& key : removed)
        if (const auto found = values.find(key); found != values.end()) {
            values.erase(found);
            changed = true;
        }
    for (const auto& [key, value] : set) {
        const auto found = values.find(key);
        if (found == values.end()) {
            values.emplace(key, value);
        } else {
            // Equal pointers spare the deep comparison. An equal value keeps the old pointer and
            // does not count as a change.
            if (found->second == value || *found->second == *value) continue;
            found->second = value;
        }
        changed = true;
    }
    return changed;
}

bool operator==(const DefaultsChange& a, const DefaultsChange& b) {
    // Values are compared through their pointers, as equal changes may hold separate copies.
    return a.removed == b.removed && std::equal(a.set.begin(), a.set.end(), b.set.begin(), b.set.end(),
                                                [](const auto& x, const auto& y) {
                                                    return x.first == y.first && *x.second == *y.second;
                                                });
}

}  // namespace kestrune::sim
