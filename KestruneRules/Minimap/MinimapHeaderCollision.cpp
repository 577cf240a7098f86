/*
 * Grows the title's rectangle sideways once, then tests that one rectangle against each neighbour;
 * the first hit hides the title.
 */
#include "KestruneRules/Minimap/MinimapHeaderCollision.hpp"

namespace kestrune {

bool MinimapHeaderCollision::resolve(const std::optional<Rect>& title, const std::optional<Rect>& pills,
                                     const std::optional<Rect>& icons, std::span<const Rect> chipGroups,
                                     bool dragActive) {
    if (dragActive || !title || title->isEmpty()) return false;
    const Rect grown = title->insetBy(-titleClearance, 0);
    // Touching counts as reaching: with the title starting at 100, pills that end at 88 already
    // hide it.
    for (const std::optional<Rect>& left : {pills, icons})
        if (left && !left->isEmpty() && left->maxX() >= grown.minX()) return false;
    for (const Rect& group : chipGroups)
        if (!group.intersection(grown).isEmpty()) return false;
    return true;
}

}  // namespace kestrune
