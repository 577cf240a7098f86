#pragma once

// How wide a minimap tile's title is drawn: the system font at 13 points,
// semibold, rounded up to whole points. Widths are kept by text, the memory
// starting anew above 4000 texts; one per process, shared by its panels.
// Main thread.

#include "Kestrune/Views/TextSystem.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kestrune {

class MinimapTitleMeasure {
public:
    explicit MinimapTitleMeasure(const TextSystem& text) : text_(text) {}

    double operator()(std::string_view title);
    /// The text system it measures with.
    const TextSystem& text() const { return text_; }
    /// Texts measured by the font since the start (for tests and benchmarks).
    std::size_t measuredCount() const { return measured_; }

    static constexpr std::size_t limit = 4000;

private:
    const TextSystem& text_;
    std::unordered_map<std::string, double> widths_;
    std::size_t measured_ = 0;
};

}  // namespace kestrune
