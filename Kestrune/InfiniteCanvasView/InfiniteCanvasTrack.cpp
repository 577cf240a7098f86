/*
 * Wraps a desktop's content in a plate, an outline and an accessibility element, with isCurrent
 * deciding both the colours and the spoken label.
 */
#include "Kestrune/InfiniteCanvasView/InfiniteCanvasTrack.hpp"

#include "Kestrune/Views/UX.hpp"

namespace kestrune {

// Any count but 1 takes the plural, zero included: "Work, 0 windows".
std::string InfiniteCanvasTrack::accessibilityLabel() const {
    return name + (isCurrent ? ", current" : "") + ", " + std::to_string(windowCount) +
           (windowCount == 1 ? " window" : " windows");
}

ViewNode InfiniteCanvasTrack::apply(ViewNode content, const AccentColor& accent) const {
    // This return comes before the accessibility fields are touched, so undecorated content also
    // keeps its own identifier and label.
    if (!active || !spaceID) return content;
    ViewShape plate;
    plate.kind = ShapeKind::roundedRect;
    plate.cornerRadius = 14;
    plate.fill = isCurrent ? UX::accent14.resolved(accent) : withOpacity(UX::white10, 0.45);
    ViewShape outline;
    outline.kind = ShapeKind::roundedRect;
    outline.cornerRadius = 14;
    outline.stroke = isCurrent ? withOpacity(accent.current(), 0.55) : UX::white14;
    outline.strokeWidth = 1;
    // The plate under what the content already draws, the outline over it.
    content.backgrounds.insert(content.backgrounds.begin(), plate);
    content.overlays.push_back(outline);
    content.accessibility.identifier = "infinite-canvas-track-" + std::to_string(*spaceID);
    content.accessibility.label = accessibilityLabel();
    content.accessibility.childrenKept = true;
    return content;
}

}  // namespace kestrune
