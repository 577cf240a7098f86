#pragma once

// View state kept by identity: a view's per-child state (a row's hover, a
// field's draft) in a map keyed by the child's id, taken while a build
// runs and swept after it, so a child that left the tree loses its state
// and one that comes back starts anew (as MinimapView sweeps its kept tiles).

#include <map>
#include <set>
#include <string>

namespace kestrune {

template <class State>
class ViewStateMap {
public:
    /// The child's state, made at its initial value the first time; marks it seen in this build.
    State& of(const std::string& id) {
        seen_.insert(id);
        return states_[id];
    }
    /// The child's state without marking it; none for a child that has none.
    const State* find(const std::string& id) const {
        const auto found = states_.find(id);
        return found == states_.end() ? nullptr : &found->second;
    }
    /// After a build: the states of children not seen in it go.
    void sweep() {
        std::erase_if(states_, [&](const auto& entry) { return !seen_.contains(entry.first); });
        seen_.clear();
    }
    std::size_t size() const { return states_.size(); }

private:
    std::map<std::string, State> states_;
    std::set<std::string> seen_;
};

}  // namespace kestrune
