#pragma once

// Where the switcher's cursor lands in a newly ranked list: on the best
// match, on the item it was on, or on that item else the current one.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestrune {

struct SwitcherSelection {
    enum class Policy { followRanking, preserveCursor, preferCurrent };

    /// None for an empty list; otherwise 0 unless the policy finds `prior`
    /// (its first position) or, for `preferCurrent`, the first current item.
    template <class Item, class IsCurrent>
    static std::optional<std::int64_t> index(const std::vector<Item>& navigable, const std::optional<Item>& prior,
                                             Policy policy, IsCurrent&& isCurrent) {
        if (navigable.empty()) return std::nullopt;
        if (policy == Policy::followRanking) return 0;
        const auto position = [&](auto at) { return static_cast<std::int64_t>(at - navigable.begin()); };
        if (prior)
            if (auto at = std::find(navigable.begin(), navigable.end(), *prior); at != navigable.end())
                return position(at);
        if (policy == Policy::preferCurrent)
            if (auto at = std::find_if(navigable.begin(), navigable.end(),
                                       [&](const Item& item) { return static_cast<bool>(isCurrent(item)); });
                at != navigable.end())
                return position(at);
        return 0;
    }
};

}  // namespace kestrune
