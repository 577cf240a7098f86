/*
 * Chooses a display by comparing the area each full frame shares with a rectangle.
 */
#include "Kestrune/WindowManager/DisplayOverlap.hpp"

namespace kestrune {

std::optional<DisplayInfo> displayWithLargestOverlap(const std::vector<DisplayInfo>& displays, const Rect& rect) {
    const DisplayInfo* best = nullptr;
    double bestArea = 0;
    for (const DisplayInfo& display : displays) {
        const Rect overlap = rect.intersection(display.frameFull);
        const double area = overlap.isNull() ? 0 : overlap.width() * overlap.height();
        // Strict and starting from 0, so a zero area never wins; areas of 300, 500 and 500 choose
        // the second display.
        if (area > bestArea) {
            bestArea = area;
            best = &display;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

}  // namespace kestrune
