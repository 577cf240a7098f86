#include "Sim/World/DefaultsChange.hpp"

#include <utility>

namespace kestrune::sim {

DefaultsChange DefaultsChange::between(const DefaultsDomainValues& from, const DefaultsDomainValues& to) {
    DefaultsChange change;
    for (const auto& [key, value] : to)
        if (const auto was = from.find(key); was == from.end() || !(was->second == value)) change.set.emplace(key, value);
    for (const auto& [key, value] : from)
        if (!to.contains(key)) change.removed.insert(key);
    return change;
}

void DefaultsChange::merge(const DefaultsChange& later) {
    for (const auto& [key, value] : later.set) {
        set.insert_or_assign(key, value);
        removed.erase(key);
    }
    for (const auto& key : later.removed) {
        if (const auto found = set.find(key); found != set.end()) set.erase(found);
        removed.insert(key);
    }
}

bool DefaultsChange::applyTo(DefaultsDomainValues& values) const& {
    bool changed = false;
    for (const auto& key : removed)
        if (const auto found = values.find(key); found != values.end()) {
            values.erase(found);
            changed = true;
        }
    for (const auto& [key, value] : set) {
        const auto found = values.find(key);
        if (found != values.end() && found->second == value) continue;
        values.insert_or_assign(key, value);
        changed = true;
    }
    return changed;
}

bool DefaultsChange::applyTo(DefaultsDomainValues& values) && {
    bool changed = false;
    for (const auto& key : removed)
        if (const auto found = values.find(key); found != values.end()) {
            values.erase(found);
            changed = true;
        }
    for (auto& [key, value] : set) {
        const auto found = values.find(key);
        if (found != values.end() && found->second == value) continue;
        if (found != values.end()) {
            found->second = std::move(value);
        } else {
            values.emplace(key, std::move(value));
        }
        changed = true;
    }
    return changed;
}

}  // namespace kestrune::sim
