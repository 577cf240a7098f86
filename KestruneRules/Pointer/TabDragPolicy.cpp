/*
 * Gates the start of a tab drag and filters the windows that may receive the drop.
 */
#include "KestruneRules/Pointer/TabDragPolicy.hpp"

#include "KestruneRules/Strip/NeighborBleed.hpp"

namespace kestrune {

bool TabDragPolicy::shouldEngage(bool hostingAvailable, bool leftButtonHeld, bool tilingPaused,
                                 bool interactionInFlight) {
    return hostingAvailable && leftButtonHeld && !tilingPaused && !interactionInFlight;
}

bool TabDragPolicy::isVisibleDropTarget(const Rect& presented, const Rect& display, std::span<const Rect> neighbors,
                                        double minHomeFraction) {
    if (presented.isEmpty() || !(presented.width() * presented.height() > 0)) return false;
    const double onDisplay = NeighborBleed::fraction(presented, display);
    // Written so that a fraction that is not a number refuses.
    if (!(onDisplay >= 0.05)) return false;
    // Enough of the frame on the display settles it without looking at neighbours. With a minimum
    // of 0.5, a frame showing 0.3 goes on to the loop, where one overlapping neighbour refuses it.
    if (minHomeFraction <= onDisplay) return true;
    for (const Rect& neighbor : neighbors)
        if (NeighborBleed::fraction(presented, neighbor) != 0) return false;
    return true;
}

}  // namespace kestrune
