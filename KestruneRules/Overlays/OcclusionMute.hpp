#pragma once

// Whether a hosted window's occlusion notifications are to be switched off or
// back on as its frame changes: muted while it is outside the visible clip,
// so that applications keep running it at full speed, and unmuted as soon as
// it comes back into view.

#include "KestruneRules/Geometry/Geometry.hpp"

namespace kestrune {

struct OcclusionMute {
    enum class Transition { mute, unmute, none };

    /// `presented`: where the window is shown now; `next`: where it is about
    /// to be; `clip`: the visible area it is shown through. A muted window
    /// whose next frame meets the clip is unmuted (eligible or not); an
    /// eligible, unmuted window leaving the clip is muted; nothing else.
    static Transition transition(const Rect& presented, const Rect& next, const Rect& clip, bool muted,
                                 bool eligible);
};

}  // namespace kestrune
