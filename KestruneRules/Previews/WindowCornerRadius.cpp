/*
 * Estimates a corner radius in pixels and converts it to points at the end. Cheap shape checks
 * come first, then a search over candidate radii, then a check that the best circle really follows
 * the notch. A failure at either check yields no radius, whereas an unnotched patch yields 0.
 */
#include "KestruneRules/Previews/WindowCornerRadius.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrune {

namespace {

// The column a circle of radius r in the corner crosses on row i's centre line.
double cornerExpectedEntry(double r, std::size_t row) {
    // Sampled at the row's middle: for r = 10, row 0 has y = 0.5 and enters at 10 - sqrt(9.75),
    // about 6.88. Rows below the arc enter at 0.
    const double y = static_cast<double>(row) + 0.5;
    if (y >= r) return 0;
    return r - std::sqrt(std::max(r * r - (r - y) * (r - y), 0.0));
}

}  // namespace

std::optional<double> WindowCornerRadius::fit(std::span<const int> boundary, double pixelsPerPoint) {
    const std::size_t n = boundary.size();
    if (n < 4 || !(pixelsPerPoint > 0) || !std::isfinite(pixelsPerPoint)) return std::nullopt;
    const int last = static_cast<int>(n) - 1;
    if (std::any_of(boundary.begin(), boundary.end(), [last](int e) { return e < 0 || e > last; })) return std::nullopt;
    // The notch must have closed before the patch ends, otherwise the arc is cut off and cannot be
    // measured.
    if (std::any_of(boundary.end() - 4, boundary.end(), [](int e) { return e != 0; })) return std::nullopt;
    if (std::all_of(boundary.begin(), boundary.end(), [](int e) { return e == 0; })) return 0.0;
    if (boundary[0] < 1) return std::nullopt;
    for (std::size_t i = 1; i < n; ++i)
        if (boundary[i] > boundary[i - 1] + 1) return std::nullopt;

    double best = 0;
    double bestCost = std::numeric_limits<double>::infinity();
    for (std::size_t k = 1; k <= 10 * n; ++k) {
        const double r = static_cast<double>(k) / 10;
        double cost = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double miss = boundary[i] - cornerExpectedEntry(r, i);
            cost += miss * miss;
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = r;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const int e = boundary[i];
        if (e < 1) continue;
        // Signed distance of the row's entry point from the circle centred at (best, best). Rows
        // entering at 0 were skipped, as they lie on the straight side.
        const double off = std::hypot(e - best, static_cast<double>(i) + 0.5 - best) - best;
        if (std::abs(off) > 1.5) return std::nullopt;
    }
    return best / pixelsPerPoint;
}

}  // namespace kestrune
