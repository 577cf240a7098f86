/*
 * Computes the next value of a bounded number and builds the two arrows and the accessibility
 * actions that apply it. Taps and actions step from the binding's value at that moment, not from
 * the one read while building. The earlier reading decides which arrows are active and what number
 * is announced by default.
 */
#include "Kestrune/Views/ViewStepper.hpp"

#include "Kestrune/Views/StepGrid.hpp"
#include "Kestrune/Views/ViewPalette.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrune {

// The step's sign is dropped, so direction alone says which way to go. When no grid can be made,
// the step is simply added and the sum clamped.
double ViewStepper::stepped(double from, int direction) const {
    if (const auto grid = StepGrid::of(minimum, maximum, std::abs(step))) return grid->stepped(from, direction);
    const double low = std::min(minimum, maximum), high = std::max(minimum, maximum);
    // Checked before the clamp, which would turn an infinity into a bound.
    if (!std::isfinite(from)) return from;
    return std::clamp(from + direction * std::abs(step), low, high);
}

ViewBinding<double> ViewStepper::integer(ViewBinding<std::int64_t> binding) {
    return {[binding] { return static_cast<double>(binding.value()); },
            [binding](double v) {
                // The result of llround is unspecified for NaN and infinities, so those writes are
                // dropped. Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
                if (std::isfinite(v)) binding.write(static_cast<std::int64_t>(std::llround(v)));
            }};
}

ViewNode ViewStepper::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const bool on = enabled && environment.isEnabled;
    const double current = value.value();
    // Capturing by reference is fine here because arrow runs only within this call; the tap
    // handler outlives it and so copies the stepper.
    const auto arrow = [&](const char* name, const char* glyph, int direction) {
        ViewNode half;
        half.kind = ViewNode::Kind::zstack;
        half.id = id + "." + name;
        half.fixedWidth = 14;
        half.fixedHeight = 10;
        ViewNode mark;
        mark.kind = ViewNode::Kind::text;
        mark.text = ViewText{{TextRun{glyph, 7}}, std::nullopt};
        mark.allowsHitTesting = false;
        half.children.push_back(std::move(mark));
        half.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 3, palette.controlFill, std::nullopt, 0, {}});
        half.accessibility.identifier = half.id;
        // At the bound, the arrow past it does nothing.
        const bool moves = on && stepped(current, direction) != current;
        half.disabled = !moves;
        half.opacity = moves ? 1 : 0.45;
        if (moves)
            half.onTap = [self = *this, direction] { self.value.write(self.stepped(self.value.value(), direction)); };
        return half;
    };
    ViewNode stepper;
    stepper.kind = ViewNode::Kind::vstack;
    stepper.id = id;
    stepper.spacing = 2;
    stepper.foreground = palette.text;
    stepper.opacity = on ? 1 : palette.disabledOpacity;
    stepper.accessibility.identifier = id;
    stepper.accessibility.role = "AXIncrementor";
    stepper.accessibility.label = accessibilityLabel;
    if (accessibilityValue.empty()) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", current);
        stepper.accessibility.value = text;
    } else {
        stepper.accessibility.value = accessibilityValue;
    }
    stepper.children.push_back(arrow("up", "\xE2\x96\xB2", 1));
    stepper.children.push_back(arrow("down", "\xE2\x96\xBC", -1));
    // Unlike the arrows, both actions are offered whenever the stepper is enabled, even at a
    // bound.
    if (on) {
        for (const auto& [name, direction] : {std::pair{"increment", 1}, std::pair{"decrement", -1}})
            stepper.accessibilityActions.emplace_back(name, [self = *this, direction = direction] {
                self.value.write(self.stepped(self.value.value(), direction));
            });
    }
    stepper.disabled = !on;
    return stepper;
}

}  // namespace kestrune
