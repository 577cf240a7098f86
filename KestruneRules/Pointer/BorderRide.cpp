#include "KestruneRules/Pointer/BorderRide.hpp"

namespace kestrune {

BorderRide::Action BorderRide::action(std::optional<std::uint32_t> ridden, bool riddenGliding,
                                      std::optional<std::uint32_t> target, bool targetGliding) {
    if (!ridden) return Action::place;
    if (!target) return Action::land;
    if (*target == *ridden) return riddenGliding ? Action::keep : Action::land;
    return targetGliding ? Action::transfer : Action::land;
}

bool BorderRide::staysOnDisplay(std::span<const Rect> displays, const Rect& frame, Point offset, const Rect& home) {
    const Rect path = frame.united(frame.offsetBy(offset.x, offset.y));
    for (const Rect& display : displays)
        if (!(display == home) && display.intersects(path)) return false;
    return true;
}

}  // namespace kestrune
