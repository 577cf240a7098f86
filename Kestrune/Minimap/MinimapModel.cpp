/*
 * Stores the pills and the drag values, and runs what follows when a drag ends. The drag setters
 * store first and call back afterwards, so a callback reads the new value.
 */
#include "Kestrune/Minimap/MinimapModel.hpp"

namespace kestrune {

void MinimapDesktopPills::setDesktops(std::vector<MinimapDesktop> desktops) {
    for (const auto& observer : willChange)
        if (observer) observer();
    desktops_ = std::move(desktops);
}

void MinimapModel::setStripDrag(std::optional<StripReorderPreview> drag) {
    // Worked out before the store overwrites the old value; replacing one drag with another is no
    // end.
    const bool ended = stripDrag_.has_value() && !drag;
    announceAndStore(stripDrag_, std::move(drag));
    if (!ended) return;
    dragEndedForPress = true;
    if (onInteractionEnded) onInteractionEnded();
}

void MinimapModel::setDraggingIndex(std::optional<std::int64_t> index) {
    const bool ended = draggingIndex_.has_value() && !index;
    announceAndStore(draggingIndex_, index);
    if (!ended) return;
    dragEndedForPress = true;
    if (lanePreviewHeight_ != 0) setLanePreviewHeight(0);
}

void MinimapModel::setLanePreviewHeight(double height) {
    const double previous = lanePreviewHeight_;
    announceAndStore(lanePreviewHeight_, height);
    // Setting 12 twice in a row calls back once.
    if (height != previous && onLanePreviewHeight) onLanePreviewHeight(height);
}

void MinimapModel::endLaneHeightDrag() {
    if (!laneHeightDrag_) return;
    setLaneHeightDrag(std::nullopt);
    dragEndedForPress = true;
    // Cleared before applyCursorNow, since the hosting view picks the up-down cursor from this
    // flag.
    laneHeightHovered = false;
    if (lanePreviewHeight_ != 0) setLanePreviewHeight(0);
    if (applyCursorNow) applyCursorNow();
    if (onInteractionEnded) onInteractionEnded();
}

}  // namespace kestrune
