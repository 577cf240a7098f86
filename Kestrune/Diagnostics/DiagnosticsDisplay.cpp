/*
 * Takes the first display that passes all three tests; a positive width lets callers divide by it.
 */
#include "Kestrune/Diagnostics/DiagnosticsDisplay.hpp"

namespace kestrune {

std::optional<DisplayInfo> diagnosticsDisplay(DisplayModel& model) {
    for (const DisplayInfo& display : DisplayInfo::all(model))
        if (display.mainAxis == Axis::horizontal && display.frameFull.minX() == 0 && display.frameFull.width() > 0)
            return display;
    return std::nullopt;
}

}  // namespace kestrune
