#pragma once

// The values a stepper or a stepped slider may take: lo + k·step, counted
// in whole units of a power of ten so that every value is the double
// nearest its decimal (0.35 + 33 × 0.05 is exactly 2, not 2.000000000000001).
// The step's digits are those of its shortest round-trip text (0.05 is
// 5 / 100). A value off the grid is left as it is until a step moves it.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune {

struct StepGrid {
    /// The bounds, low first.
    double low = 0;
    double high = 0;
    /// The step is `units` / 10^`digits`; the low bound `lowUnits` / 10^`digits`.
    std::int64_t units = 0;
    int digits = 0;
    double lowUnits = 0;

    /// None for a step that is not finite and positive, bounds not finite, or
    /// a grid too fine to count in 64-bit units.
    static std::optional<StepGrid> of(double minimum, double maximum, double step) {
        if (!(std::isfinite(minimum) && std::isfinite(maximum) && std::isfinite(step) && step > 0)) return std::nullopt;
        char text[64];
        const auto written = std::to_chars(text, text + sizeof text, step, std::chars_format::fixed);
        if (written.ec != std::errc()) return std::nullopt;
        const std::string_view shown(text, static_cast<std::size_t>(written.ptr - text));
        const auto point = shown.find('.');
        const int digits = point == std::string_view::npos ? 0 : static_cast<int>(shown.size() - point - 1);
        if (digits > 15) return std::nullopt;
        const double scale = std::pow(10.0, digits);
        StepGrid grid;
        grid.low = std::min(minimum, maximum);
        grid.high = std::max(minimum, maximum);
        grid.units = static_cast<std::int64_t>(std::llround(step * scale));
        grid.digits = digits;
        grid.lowUnits = std::round(grid.low * scale);
        if (grid.units <= 0 || !(std::abs(grid.high * scale) < 9e15)) return std::nullopt;
        return grid;
    }

    /// The k-th value from the low bound.
    double value(double k) const { return (lowUnits + k * static_cast<double>(units)) / std::pow(10.0, digits); }

    /// The next grid value above (+1) or below (−1) `from`; `from` itself
    /// when that lies past a bound or `from` is not finite.
    double stepped(double from, int direction) const {
        if (!std::isfinite(from)) return from;
        const double at = (from * std::pow(10.0, digits) - lowUnits) / static_cast<double>(units);
        const double nearest = std::round(at);
        double k;
        if (std::abs(at - nearest) < 1e-6) k = nearest + (direction > 0 ? 1 : -1);
        else k = direction > 0 ? std::ceil(at) : std::floor(at);
        const double next = value(k);
        if (next > high + 1e-12 || next < low - 1e-12) return from;
        return std::clamp(next, low, high);
    }

    /// The grid value nearest `v`, within the bounds; `v` when not a number.
    double snapped(double v) const {
        if (std::isnan(v)) return v;
        const double clamped = std::clamp(v, low, high);
        const double k = std::round((clamped * std::pow(10.0, digits) - lowUnits) / static_cast<double>(units));
        return std::clamp(value(k), low, high);
    }
};

}  // namespace kestrune
