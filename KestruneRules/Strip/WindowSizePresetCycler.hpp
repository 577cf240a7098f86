#pragma once

// Steps a window's width (or a lane's height) through preset fractions of the usable extent.

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kestrune {

struct WindowSizePresetCycler {
    enum class Direction {
        /// The next larger preset, stopping at the largest.
        up,
        /// The next smaller preset, stopping at the smallest.
        down,
        /// The next larger preset, wrapping to the smallest.
        next,
    };

    static constexpr std::array<double, 4> defaultFractions{0.33, 0.5, 0.66, 0.9};

    /// Finite fractions in (0, 1], ascending, without near-duplicates.
    static std::vector<double> normalizedFractions(std::span<const double> fractions);
    /// The normalised list, or the defaults when nothing is left.
    static std::vector<double> effectiveFractions(std::span<const double> fractions);
    static double targetFraction(double currentFraction, std::span<const double> fractions, Direction direction);
    /// The extent to go to in points; absent for a non-finite input or an unusable extent.
    static std::optional<double> targetExtent(double currentExtent, double usableExtent, double minExtent,
                                              std::span<const double> fractions, Direction direction);
};

/// "up", "down" or "next", as log lines name a direction.
std::string_view toString(WindowSizePresetCycler::Direction direction);

}  // namespace kestrune
