/*
 * Sorts indices by time, newest first, leaving the input untouched.
 */
#include "KestruneRules/Floating/FloatRecall.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace kestrune {

std::vector<std::size_t> FloatRecall::order(std::span<const std::optional<double>> lastUsed) {
    std::vector<double> times;
    times.reserve(lastUsed.size());
    // A NaN would break the sort's ordering; it counts as never used.
    for (const auto& time : lastUsed)
        times.push_back(time && !std::isnan(*time) ? *time : -std::numeric_limits<double>::infinity());
    std::vector<std::size_t> indices(lastUsed.size());
    std::iota(indices.begin(), indices.end(), std::size_t{0});
    // The sort must be stable to keep ties in input order: times 5, none, 9, 5 give 2, 0, 3, 1.
    std::stable_sort(indices.begin(), indices.end(), [&](std::size_t a, std::size_t b) { return times[a] > times[b]; });
    return indices;
}

}  // namespace kestrune
