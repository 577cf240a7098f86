#pragma once

// Reordering saved lists by a target list of keys: the items that take part are
// sorted stably by their key's first position in the target (keys not in it
// last) and written back into the positions they held; every other item keeps
// its place.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kestrune::checkpointorder {

template <class Item, class KeyOf, class TakesPart, class Key>
std::vector<Item> applyOrder(const std::vector<Item>& items, KeyOf keyOf, TakesPart takesPart,
                             const std::vector<Key>& target) {
    std::unordered_map<Key, std::size_t> rank;
    for (std::size_t i = 0; i < target.size(); ++i) rank.try_emplace(target[i], i);
    std::vector<std::size_t> slots;
    std::vector<std::pair<std::size_t, std::size_t>> ranked;  // (rank, index)
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!takesPart(items[i])) continue;
        slots.push_back(i);
        const auto found = rank.find(keyOf(items[i]));
        ranked.emplace_back(found == rank.end() ? std::numeric_limits<std::size_t>::max() : found->second, i);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Item> result = items;
    for (std::size_t k = 0; k < slots.size(); ++k) result[slots[k]] = items[ranked[k].second];
    return result;
}

/// Exactly the items whose key is in `target` take part.
template <class Item, class KeyOf, class Key>
std::vector<Item> reorderBy(const std::vector<Item>& items, KeyOf keyOf, const std::vector<Key>& target) {
    const std::unordered_set<Key> named(target.begin(), target.end());
    return applyOrder(items, keyOf, [&](const Item& item) { return named.contains(keyOf(item)); }, target);
}

}  // namespace kestrune::checkpointorder
