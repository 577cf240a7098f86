/*
 * Rules for a border that follows a moving window: what to do with it next, whether its path stays
 * on one display, and where its ring is drawn.
 */
#include "KestruneRules/Pointer/BorderRide.hpp"

namespace kestrune {

BorderRide::Action BorderRide::action(std::optional<std::uint32_t> ridden, bool riddenGliding,
                                      std::optional<std::uint32_t> target, bool targetGliding) {
    if (!ridden) return Action::place;
    if (!target) return Action::land;
    // The same window is kept only while it still glides; a different one is taken over only if it
    // glides itself.
    if (*target == *ridden) return riddenGliding ? Action::keep : Action::land;
    return targetGliding ? Action::transfer : Action::land;
}

bool BorderRide::staysOnDisplay(std::span<const Rect> displays, const Rect& frame, Point offset, const Rect& home) {
    // The union is a bounding box, so a diagonal move also counts corners the window never
    // crosses.
    const Rect path = frame.united(frame.offsetBy(offset.x, offset.y));
    for (const Rect& display : displays)
        if (!(display == home) && display.intersects(path)) return false;
    return true;
}

Rect BorderRide::ringFrame(const Rect& presented, Point from, Point to, double width) {
    // With from.x 100, to.x 40 and width 4, a window presented at x 200 shifts to 260 and its ring
    // starts at 256, 8 wider than the window.
    const Rect shifted = presented.offsetBy(from.x - to.x, from.y - to.y);
    return Rect{shifted.origin.x - width, shifted.origin.y - width, shifted.size.width + 2 * width,
                shifted.size.height + 2 * width};
}

}  // namespace kestrune
