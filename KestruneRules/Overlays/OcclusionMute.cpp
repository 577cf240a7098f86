/*
 * Decides on muting from where the window is and where it is going.
 */
#include "KestruneRules/Overlays/OcclusionMute.hpp"

namespace kestrune {

OcclusionMute::Transition OcclusionMute::transition(const Rect& presented, const Rect& next, const Rect& clip,
                                                    bool muted, bool eligible) {
    const bool nextMeets = next.intersects(clip);
    if (muted && nextMeets) return Transition::unmute;
    // Requiring the presented frame to meet the clip means a window already outside is not muted
    // by moving further away.
    if (!muted && eligible && presented.intersects(clip) && !nextMeets) return Transition::mute;
    return Transition::none;
}

}  // namespace kestrune
