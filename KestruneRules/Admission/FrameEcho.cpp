/*
 * Compares origin and size separately, so a window that moved but kept its size is no echo.
 */
#include "KestruneRules/Admission/FrameEcho.hpp"

#include <cmath>

namespace kestrune {

bool FrameEcho::isEcho(const Rect& observed, const std::optional<Rect>& lastWritten,
                       double tolerance) {
    if (!lastWritten) return false;
    // The limit is inclusive: with tolerance 1, 10 against 11 matches. A NaN does not match.
    const auto near = [tolerance](double a, double b) { return std::fabs(a - b) <= tolerance; };
    return near(observed.minX(), lastWritten->minX()) && near(observed.minY(), lastWritten->minY()) &&
           near(observed.width(), lastWritten->width()) && near(observed.height(), lastWritten->height());
}

}  // namespace kestrune
