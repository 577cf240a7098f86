/*
 * Draws a spinner as a stack of stroked lines whose opacity depends on the time given.
 * leadingSpoke maps the time to the brightest spoke, and node fades the others by how far they
 * trail it. Nothing here advances the time, so the same inputs give the same picture.
 */
#include "Kestrune/Views/ViewProgressSpinner.hpp"

#include "Kestrune/Views/ViewPalette.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

constexpr int spinnerSpokes = 8;

}  // namespace

int ViewProgressSpinner::leadingSpoke(double now) {
    // NaN or infinity falls back to the top spoke, as converting such a value to int is undefined.
    if (!std::isfinite(now)) return 0;
    // At 2.4 the fraction 0.4 gives 3.2, so spoke 3; floor keeps negative times in range too,
    // -0.25 becoming 0.75 and spoke 6.
    const double turns = now - std::floor(now);
    return static_cast<int>(std::floor(turns * spinnerSpokes)) % spinnerSpokes;
}

ViewNode ViewProgressSpinner::node(const ViewEnvironment& environment) const {
    const ViewColor ink = ViewPalette::of(environment).text;
    ViewNode spinner;
    spinner.kind = ViewNode::Kind::zstack;
    spinner.id = id;
    spinner.alignment = ViewNode::Alignment::topLeading;
    spinner.fixedWidth = size;
    spinner.fixedHeight = size;
    spinner.accessibility.identifier = id;
    spinner.accessibility.role = "AXProgressIndicator";
    spinner.accessibility.label = accessibilityLabel;
    spinner.accessibility.traits = {AccessibilityTrait::updatesFrequently};
    const int lead = leadingSpoke(now);
    for (int spoke = 0; spoke < spinnerSpokes; ++spoke) {
        const double angle = 2 * M_PI * spoke / spinnerSpokes;
        const double inner = size * 0.22, outer = size * 0.46, c = size / 2;
        ViewNode line;
        line.kind = ViewNode::Kind::box;
        // Every line's box covers the whole square, so all spokes share one centre.
        line.placedAt = Rect{0, 0, size, size};
        // The leading spoke brightest, the ones behind it fading.
        const int behind = (lead - spoke + spinnerSpokes) % spinnerSpokes;
        // With spoke 1 leading, spoke 7 is two behind and gets 0.78; the last, seven behind, still
        // shows at 0.23.
        line.opacity = 1.0 - 0.11 * behind;
        const ViewColor colour = ink;
        line.paths = [angle, inner, outer, c, colour, size = size](Size) {
            ViewPathList paths;
            paths.paint = ViewPathList::Paint::stroke;
            paths.color = colour;
            paths.lineWidth = std::max(1.0, size / 9);
            // The minus puts angle 0 at the top, as y grows downwards.
            const double sx = std::sin(angle), cy = -std::cos(angle);
            paths.segments.push_back({Point{c + sx * inner, c + cy * inner}, Point{c + sx * outer, c + cy * outer}});
            return paths;
        };
        spinner.children.push_back(std::move(line));
    }
    return spinner;
}

}  // namespace kestrune
