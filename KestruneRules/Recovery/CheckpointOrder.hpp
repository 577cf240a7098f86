#pragma once

// Reordering saved lists by a target list of keys: exactly the items whose key
// is in the target take part, sorted stably by the key's first position there and
// written back into the positions they held; every other item keeps its place.

#include <unordered_set>
#include <vector>

#include "KestruneRules/Strip/StripReorder.hpp"

namespace kestrune::checkpointorder {

template <class Item, class KeyOf, class Key>
std::vector<Item> reorderBy(const std::vector<Item>& items, KeyOf keyOf, const std::vector<Key>& target) {
    const std::unordered_set<Key> named(target.begin(), target.end());
    return StripReorder::applyOrder(
        items, keyOf, [&](const Item& item) { return named.contains(keyOf(item)); }, target);
}

}  // namespace kestrune::checkpointorder
