/*
 * Judges a capture's blankness by a strict comparison and keeps the recency list in a vector owned
 * by the caller, so the front is what goes first.
 */
#include "KestruneRules/Switcher/ThumbnailCachePolicy.hpp"

#include <algorithm>

namespace kestrune {

bool ThumbnailCachePolicy::isBlank(double nonBackgroundFraction, double threshold) {
    return nonBackgroundFraction < threshold;
}

void ThumbnailCachePolicy::touch(std::vector<std::uint32_t>& order, std::uint32_t key) {
    if (auto at = std::find(order.begin(), order.end(), key); at != order.end()) order.erase(at);
    order.push_back(key);
}

std::vector<std::uint32_t> ThumbnailCachePolicy::lruEvict(std::vector<std::uint32_t>& order, int maxEntries) {
    const std::size_t cap = static_cast<std::size_t>(std::max(0, maxEntries));
    if (order.size() <= cap) return {};
    // The excess sits at the front: five keys with a cap of 3 put the cut at index 2.
    const auto cut = order.begin() + static_cast<std::ptrdiff_t>(order.size() - cap);
    std::vector<std::uint32_t> evicted(order.begin(), cut);
    order.erase(order.begin(), cut);
    return evicted;
}

}  // namespace kestrune
