/*
 * Turns a current extent into a fraction of the usable one, finds the neighbouring preset in the
 * asked direction, and turns that back into an extent. Presets are cleaned and sorted on each
 * call, which the scans rely on, and the defaults step in for an empty list.
 */
#include "KestruneRules/Strip/WindowSizePresetCycler.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {
// Also the margin by which a preset must differ from the current fraction, so rounding cannot make
// a step land on the preset already in use.
constexpr double kPresetTolerance = 0.0001;
}

std::vector<double> WindowSizePresetCycler::normalizedFractions(std::span<const double> fractions) {
    std::vector<double> kept;
    for (double f : fractions) {
        if (std::isfinite(f) && f > 0 && f <= 1) kept.push_back(f);
    }
    std::sort(kept.begin(), kept.end());
    std::vector<double> result;
    for (double f : kept) {
        // Compares with the last kept value, not the last seen: of 0.5, 0.50006 and 0.50012, only
        // the middle one is dropped.
        if (result.empty() || f - result.back() > kPresetTolerance) result.push_back(f);
    }
    return result;
}

std::vector<double> WindowSizePresetCycler::effectiveFractions(std::span<const double> fractions) {
    auto result = normalizedFractions(fractions);
    if (result.empty()) return {defaultFractions.begin(), defaultFractions.end()};
    return result;
}

double WindowSizePresetCycler::targetFraction(double currentFraction, std::span<const double> fractions,
                                              Direction direction) {
    const auto presets = effectiveFractions(fractions);
    if (direction == Direction::down) {
        for (auto it = presets.rbegin(); it != presets.rend(); ++it) {
            if (*it < currentFraction - kPresetTolerance) return *it;
        }
        return presets.front();
    }
    for (double preset : presets) {
        if (preset > currentFraction + kPresetTolerance) return preset;
    }
    // Past the largest preset: from 0.9 with the defaults, up stays at 0.9 and next returns to
    // 0.33.
    return direction == Direction::up ? presets.back() : presets.front();
}

std::optional<double> WindowSizePresetCycler::targetExtent(double currentExtent, double usableExtent,
                                                           double minExtent, std::span<const double> fractions,
                                                           Direction direction) {
    if (!std::isfinite(currentExtent) || !std::isfinite(usableExtent) || !std::isfinite(minExtent)) {
        return std::nullopt;
    }
    if (!(usableExtent > 0)) return std::nullopt;
    const double target = targetFraction(currentExtent / usableExtent, fractions, direction);
    // The usable extent wins over the minimum: 500 of 1000 going up gives 660, but a minimum of
    // 1200 gives 1000.
    return std::min(std::max(usableExtent * target, minExtent), usableExtent);
}

std::string_view toString(WindowSizePresetCycler::Direction direction) {
    switch (direction) {
        case WindowSizePresetCycler::Direction::up: return "up";
        case WindowSizePresetCycler::Direction::down: return "down";
        case WindowSizePresetCycler::Direction::next: return "next";
    }
    return "next";
}

}  // namespace kestrune
