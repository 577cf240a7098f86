/*
 * Takes the top from the visible rectangle, the bottom from the full one, and the horizontal span
 * from either.
 */
#include "KestruneRules/Strip/DisplayBand.hpp"

namespace kestrune {

Rect DisplayBand::strip(const Rect& full, const Rect& visible, bool dockAutoHides) {
    const Rect& span = dockAutoHides ? full : visible;
    return Rect{span.minX(), visible.minY(), span.width(), full.maxY() - visible.minY()};
}

}  // namespace kestrune
