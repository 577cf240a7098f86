#pragma once

// Arrange: the columns that hold a selected window gather into one block at
// the first of them, each as wide as the block needs to fill the display's
// usable length; the block becomes the strip's held set. The plan is the
// strip rule's (StripArrangement); this gathers its inputs, refuses what a
// group forbids, carries the plan out and reports it. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Strip/StripArrangement.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrune {

class Settings;
class WindowManager;

class ArrangeStrip {
public:
    explicit ArrangeStrip(WindowManager& manager) : manager_(manager) {}

    /// The display's usable main length, "layout.inner-gap" only when set (else 8), columns of at least 240.
    static StripArrangement::Band band(const Settings& settings, const DisplayInfo& display);
    /// The columns an arrange of the selection would take; none when a group forbids it.
    static std::optional<std::int64_t> count(const Canvas& canvas);
    /// True when the columns were arranged.
    bool arrange(Canvas& canvas, const DisplayInfo& display);

    /// Every window of each column holding a selected window, columns in order.
    static std::vector<std::uint32_t> columnIDs(const std::vector<Canvas::WindowList>& columns, const Canvas& canvas);
    static std::vector<StripArrangement::Window> windows(const std::vector<Canvas::WindowList>& columns);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
