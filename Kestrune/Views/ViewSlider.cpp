/*
 * Converts between a number in a range and a knob position on a track, and builds the slider's
 * nodes and handlers. Drawing goes from the bound value to a fraction of the track; taps and drags
 * go back from a local x through valueAt to the binding. The handlers keep a copy of the slider
 * and the track length it was built with.
 */
#include "Kestrune/Views/ViewSlider.hpp"

#include "Kestrune/Views/StepGrid.hpp"

#include "Kestrune/Views/ViewPalette.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

constexpr double knobSide = 16, trackThickness = 4;

}  // namespace

// The bounds are sorted, so a reversed range still has its lower value on the left. An empty track
// or an x that is not finite gives that lower value. On a track of 144 points over 0 to 1, x = 36
// gives 0.25 before snapping; without a usable grid it stays unsnapped.
double ViewSlider::valueAt(double x, double track) const {
    const double low = std::min(minimum, maximum), high = std::max(minimum, maximum);
    const double fraction = track > 0 && std::isfinite(x) ? std::clamp(x / track, 0.0, 1.0) : 0.0;
    double at = low + (high - low) * fraction;
    if (step)
        if (const auto grid = StepGrid::of(low, high, *step)) at = grid->snapped(at);
    return at;
}

ViewNode ViewSlider::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const bool on = enabled && environment.isEnabled;
    const double low = std::min(minimum, maximum), high = std::max(minimum, maximum);
    // Clamped for display only: a bound value outside the range is drawn at the nearer end and not
    // written back.
    const double current = std::clamp(value.value(), low, high);
    const double fraction = high > low ? (current - low) / (high - low) : 0;
    // The knob's centre runs along the track inside the half knobs at its ends.
    const double track = std::max(0.0, width - knobSide);

    ViewNode slider;
    slider.kind = ViewNode::Kind::zstack;
    slider.id = id;
    slider.alignment = ViewNode::Alignment::topLeading;
    slider.fixedWidth = width;
    slider.fixedHeight = knobSide + 4;
    slider.opacity = on ? 1 : palette.disabledOpacity;
    slider.disabled = !on;

    ViewNode rail;
    rail.kind = ViewNode::Kind::box;
    // Half a knob in from the left, and (16 + 4 - 4) / 2 = 8 down: the rail spans 8 to 12, centred
    // on a knob that spans 2 to 18.
    rail.placedAt = Rect{knobSide / 2, (knobSide + 4 - trackThickness) / 2, track, trackThickness};
    rail.backgrounds.push_back(ViewShape{ShapeKind::capsule, 0, palette.controlFill, palette.controlBorder, 0.5, {}});
    rail.allowsHitTesting = false;
    // Copied before the rail is moved into the children, so it keeps the same origin and stays out
    // of hit testing.
    ViewNode filled = rail;
    filled.placedAt->size.width = track * fraction;
    filled.backgrounds = {ViewShape{ShapeKind::capsule, 0, palette.accent, std::nullopt, 0, {}}};
    ViewNode knob;
    knob.kind = ViewNode::Kind::box;
    knob.id = id + ".knob";
    knob.placedAt = Rect{track * fraction, 2, knobSide, knobSide};
    knob.backgrounds.push_back(ViewShape{ShapeKind::circle, 0, ViewColor{1, 1, 1, 1}, ViewColor{0, 0, 0, 0.25}, 0.5, {}});
    knob.allowsHitTesting = false;
    slider.children.push_back(std::move(rail));
    slider.children.push_back(std::move(filled));
    slider.children.push_back(std::move(knob));

    slider.accessibility.identifier = id;
    slider.accessibility.role = "AXSlider";
    slider.accessibility.label = accessibilityLabel;
    if (accessibilityValue.empty()) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", current);
        slider.accessibility.value = text;
    } else {
        slider.accessibility.value = accessibilityValue;
    }
    if (!on) return slider;
    // Taking off half a knob turns a slider x into a track x: at width 160, a tap at 44 becomes 36
    // of 144, a quarter of the range.
    const auto at = [self = *this, track](Point local) { return self.valueAt(local.x - knobSide / 2, track); };
    // A click on the track: one value, no editing.
    slider.onTapAt = [self = *this, at](Point local) { self.value.write(at(local)); };
    ViewDrag drag;
    drag.minimumDistance = 2;
    drag.onBegan = [self = *this](const ViewDragValue&) {
        if (self.onEditingChanged) self.onEditingChanged(true);
    };
    drag.onChanged = [self = *this, at](const ViewDragValue& moved) {
        if (self.continuous) self.value.write(at(moved.location));
    };
    drag.onEnded = [self = *this, at](const ViewDragValue& moved) {
        // The last value is written before the end is reported, so a listener reading the binding
        // then finds it there.
        self.value.write(at(moved.location));
        if (self.onEditingChanged) self.onEditingChanged(false);
    };
    // A cancel still closes the editing that began, but writes nothing; values already written
    // during the drag stay.
    drag.onCancelled = [self = *this] {
        if (self.onEditingChanged) self.onEditingChanged(false);
    };
    slider.drag = std::move(drag);
    for (const auto& [name, direction] : {std::pair{"increment", 1}, std::pair{"decrement", -1}})
        slider.accessibilityActions.emplace_back(name, [self = *this, direction = direction] {
            const double low2 = std::min(self.minimum, self.maximum), high2 = std::max(self.minimum, self.maximum);
            // Without a positive step, one action moves a tenth of the range, such as 0.1 for 0 to
            // 1.
            const double by = self.step && *self.step > 0 ? *self.step : (high2 - low2) / 10;
            self.value.write(std::clamp(self.value.value() + direction * by, low2, high2));
        });
    return slider;
}

}  // namespace kestrune
