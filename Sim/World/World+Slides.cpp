/*
 * Models the sideways slide between two desktops as a start time, a length and a range of
 * progress, from which positions are worked out on demand. startSlide records one slide per
 * display in slides_, and slideShift turns its progress at the present time into an offset.
 */
#include "Sim/World/World.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune::sim {

// Linear and clamped at both ends: from 0.2 to 1 over 2 seconds, halfway gives 0.6. Without a
// positive length it is at its end at once.
double World::DesktopSlide::progress(double at) const {
    if (!(seconds > 0)) return endProgress;
    const double done = std::clamp((at - startAt) / seconds, 0.0, 1.0);
    return startProgress + (endProgress - startProgress) * done;
}

std::optional<World::DesktopSlide> World::slideOf(DisplayId display) const {
    auto found = slides_.find(display);
    if (found == slides_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::pair<double, Rect>> World::slideShift(SpaceId desktop) const {
    for (const auto& [id, slide] : slides_) {
        if (desktop != slide.from && desktop != slide.to) continue;
        const DisplayState* owner = display(id);
        if (!owner) continue;
        const double width = owner->frame.width();
        const double p = slide.progress(now());
        // The two desktops stay one width apart: at width 1000, direction 1 and p 0.25, the old
        // one is at -250 and the new one at 750.
        const double shift = desktop == slide.from ? -slide.direction * p * width
                                                   : slide.direction * (1 - p) * width;
        return std::pair{shift, owner->frame};
    }
    return std::nullopt;
}

void World::startSlide(DisplayState& owner, SpaceId to, double progress, double endProgress, double seconds) {
    const auto& desktops = owner.desktops;
    const auto indexOf = [&](SpaceId id) {
        return std::find_if(desktops.begin(), desktops.end(), [&](const DesktopState& d) { return d.id == id; }) -
               desktops.begin();
    };
    DesktopSlide slide;
    // Must run while owner.current is still the desktop being left.
    slide.from = owner.current;
    slide.to = to;
    slide.direction = indexOf(to) > indexOf(owner.current) ? 1 : -1;
    slide.startProgress = progress;
    slide.endProgress = endProgress;
    slide.startAt = now();
    slide.seconds = seconds;
    // Replaces a slide already under way on this display.
    slides_[owner.id] = slide;
    noteVisibleChange();
}

}  // namespace kestrune::sim
