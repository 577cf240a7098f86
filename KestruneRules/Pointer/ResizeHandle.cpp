/*
 * Maps the drag situation to a handle state, and that state with the gap width to drawing sizes.
 */
#include "KestruneRules/Pointer/ResizeHandle.hpp"

#include <algorithm>

namespace kestrune {

ResizeHandle::State ResizeHandle::state(std::optional<bool> sessionLimited, bool edgeDrag) {
    if (!sessionLimited) return edgeDrag ? State::dragging : State::hover;
    return *sessionLimited ? State::limit : State::dragging;
}

ResizeHandle::Metrics ResizeHandle::metrics(State state, bool leading, double innerGap, double thickness,
                                            bool contrast) {
    const double gap = innerGap > 0 ? innerGap : 0;
    const double width = (state == State::hover ? 2.0 : 3.0) + (contrast ? 1.0 : 0.0);
    const double clamped = std::min(gap, width);
    // A gap of 10, width 2 and thickness 20 give min(9, 4) = 4, so the bar covers 3 to 5 from the
    // centre, flush with the window's side of the gap. The first term keeps it inside the handle
    // area.
    const double offset = std::min(thickness / 2 - width / 2, gap / 2 - clamped + width / 2);
    const double rimCap = contrast ? 2.0 : 1.0;
    const double provisionalRim = std::min(gap / 2, rimCap);
    Metrics m;
    m.lineWidth = width;
    m.lineOffset = leading ? offset : -offset;
    m.gripWidth = std::min(gap - provisionalRim, 6.0);
    m.rim = m.gripWidth > 0 ? provisionalRim : 0;
    m.halo = gap >= rimCap + 6;
    return m;
}

}  // namespace kestrune
