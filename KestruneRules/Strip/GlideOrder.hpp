#pragma once

// The order in which the windows of a glide are moved.

#include <cstdint>
#include <span>
#include <vector>

namespace kestrune {

struct GlideOrder {
    struct Item {
        /// The window's leading edge in the direction of motion.
        double lead = 0;
        bool stackChild = false;
        /// Unique; breaks ties.
        std::uint64_t id = 0;
        friend bool operator==(const Item&, const Item&) = default;
    };

    /// A permutation of the item indices: the leading edge first in the direction of
    /// motion (descending lead for `delta` ≥ 0), stack children first among equal leads,
    /// then the smaller id.
    static std::vector<std::int64_t> order(std::span<const Item> items, double delta);
};

}  // namespace kestrune
