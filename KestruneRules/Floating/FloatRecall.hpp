#pragma once

// The order in which floats are recalled: the most recently used first,
// those never used last, equal times in the order given.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace kestrune {

struct FloatRecall {
    /// `lastUsed`: one time per float (system uptime), absent when never
    /// used; a time that is not a number counts as never used. The indices
    /// of `lastUsed`, in recall order.
    static std::vector<std::size_t> order(std::span<const std::optional<double>> lastUsed);
};

}  // namespace kestrune
