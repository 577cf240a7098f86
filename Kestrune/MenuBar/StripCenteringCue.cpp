/*
 * Turns a strip's centering mode into shapes to be drawn and words to be read out. The shapes come
 * from a static function that depends on its arguments alone. The node built here does not hold
 * finished shapes: it carries a callback that computes them for whatever size it is given. The
 * lines may run past the bounds, so the node's rounded clip is part of the picture.
 */
#include "Kestrune/MenuBar/StripCenteringCue.hpp"

#include <cmath>

namespace kestrune {

namespace {

std::string_view centeringWords(CenteringMode mode) {
    switch (mode) {
        case CenteringMode::alwaysCenter: return "Always Center";
        case CenteringMode::fillToEdges: return "Fill to Edges";
        case CenteringMode::edgePacked: return "Edge Packed";
    }
    // Reached only by a value outside the three modes, which then reads as the default one.
    return "Always Center";
}

}  // namespace

ViewPathList StripCenteringCue::pattern(CenteringMode mode, Size size, bool increasedContrast) {
    ViewPathList list;
    list.color = SRGBColor{1, 1, 1, increasedContrast ? 0.18 : 0.08};
    const double width = size.width, height = size.height;
    // A size that is not finite draws nothing rather than looping without end.
    if (!std::isfinite(width) || !std::isfinite(height)) return list;
    switch (mode) {
        case CenteringMode::alwaysCenter: break;
        case CenteringMode::fillToEdges:
            list.paint = ViewPathList::Paint::fill;
            // The test is on a dot's centre: a height of 20 gives rows at 3.5, 10.5 and 17.5, and
            // the next, at 24.5, ends the loop. Zero or negative sizes give no dots.
            for (int row = 0; dotInset + dotPitch * row < height; ++row) {
                const double y = dotInset + dotPitch * row;
                for (int column = 0; dotInset + dotPitch * column < width; ++column) {
                    const double x = dotInset + dotPitch * column;
                    list.ellipses.push_back(Rect{x - dotSize / 2, y - dotSize / 2, dotSize, dotSize});
                }
            }
            break;
        case CenteringMode::edgePacked:
            list.paint = ViewPathList::Paint::stroke;
            list.lineWidth = 1;
            if (height <= 0) break;
            // Each line climbs at 45 degrees from the bottom edge to the top. Starting at -height
            // covers the left corner too: 30 by 20 gives x = -20, -11, -2, 7, 16 and 25.
            for (int k = 0; -height + hatchPitch * k < width; ++k) {
                const double x = -height + hatchPitch * k;
                list.segments.push_back({Point{x, height}, Point{x + height, 0}});
            }
            break;
    }
    return list;
}

std::string StripCenteringCue::accessibilityLabel() const {
    return name + ", " + std::string(centeringWords(mode)) + ", " +
           (isPinned ? "pinned for this Strip" : "follows global default");
}

ViewNode StripCenteringCue::build(const std::string& id, bool increasedContrast) const {
    ViewNode cue;
    cue.kind = ViewNode::Kind::spacer;
    cue.id = id;
    cue.fillsWidth = true;
    cue.fillsHeight = true;
    ViewShape clip;
    clip.kind = ShapeKind::roundedRect;
    clip.cornerRadius = cornerRadius;
    cue.clipShape = clip;
    cue.allowsHitTesting = false;
    cue.accessibility.label = accessibilityLabel();
    cue.accessibility.childrenKept = false;
    // Copied so that the callback holds plain values and may outlive this cue.
    const CenteringMode shown = mode;
    cue.paths = [shown, increasedContrast](Size size) { return pattern(shown, size, increasedContrast); };
    return cue;
}

}  // namespace kestrune
