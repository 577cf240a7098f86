/*
 * Turns a rule's optional width into a row: a checkbox, then either a slider with its percentage
 * or the word "Default". Which of the two appears is settled by one read of the rule at build
 * time. The controls' bindings read the rule afresh and write an edited copy back, so a change of
 * the box shows its other form only at the next build.
 */
#include "Kestrune/RulesEditorView/WidthControl.hpp"

#include "Kestrune/RulesEditorView/RuleEdit.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewSlider.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"
#include "Kestrune/Views/ViewToggle.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

// NaN and infinity come out as a dash, since converting them to an integer is undefined. Nothing
// is clamped to the slider's range: 0.02 reads "2%" and 1.5 reads "150%".
std::string widthPercentText(double fraction) {
    const double percent = fraction * 100;
    if (!std::isfinite(percent)) return "\u2014";
    // std::round takes halves away from zero; a hair below a half from the
    // product's rounding (0.125 × 100) is not an issue at two decimals.
    return std::to_string(static_cast<long long>(std::round(percent))) + "%";
}

ViewNode WidthControl::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const AppRule current = rule.value();
    // Presence decides, not the value: a stored width of 0 still counts as an override. The
    // dereferences of `current.widthFraction` below rely on this test.
    const bool on = current.widthFraction.has_value();

    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = id;
    row.spacing = spacing;

    ViewToggle box;
    box.id = boxID();
    box.style = ViewToggle::Style::checkbox;
    box.accessibilityLabel = boxHelp;
    box.enabled = boxEnabled;
    // The box reads the rule anew through a copied binding, so it outlives this struct and doesn't
    // depend on `current`.
    box.isOn = {[rule = rule] { return rule.value().widthFraction.has_value(); },
                [rule = rule](bool checked) { rule.write(RuleEdit::widthOverride(rule.value(), checked)); }};
    ViewNode boxNode = box.node(environment);
    // A disabled box without a reason of its own falls back to the ordinary help, so the tooltip
    // is never blank.
    boxNode.helpText = boxEnabled || disabledHelp.empty() ? boxHelp : disabledHelp;
    row.children.push_back(std::move(boxNode));

    if (on) {
        ViewSlider slider;
        slider.id = sliderID();
        slider.minimum = minimum;
        slider.maximum = maximum;
        slider.step = step;
        slider.accessibilityLabel = "Window width";
        slider.accessibilityValue = widthPercentText(*current.widthFraction);
        // What is left after the box, the two gaps and the label: a width of 200 gives 200 - 14 -
        // 12 - 40 = 134. Below 106 the floor of 40 wins and the row exceeds `width`.
        slider.width = std::max(40.0, width - 14 - 2 * spacing - labelWidth);
        // The override may have been removed since this build, so the read falls back to
        // `RuleEdit::overrideWidth` instead of dereferencing an empty optional.
        slider.value = {[rule = rule] { return rule.value().widthFraction.value_or(RuleEdit::overrideWidth); },
                        [rule = rule](double fraction) { rule.write(RuleEdit::widthFraction(rule.value(), fraction)); }};
        row.children.push_back(slider.node(environment));

        ViewNode label;
        label.kind = ViewNode::Kind::text;
        label.id = labelID();
        TextRun run{widthPercentText(*current.widthFraction), 11, FontWeight::medium};
        run.monospacedDigits = true;
        label.text = ViewText{{run}, labelWidth};
        label.foreground = palette.text;
        // The percentage at the trailing edge of its 40 points.
        ViewNode frame;
        frame.kind = ViewNode::Kind::hstack;
        frame.id = labelID() + ".frame";
        frame.fixedWidth = labelWidth;
        // The spacer takes the slack in front of the text, so "5%" and "100%" end at the same
        // edge.
        ViewNode lead;
        lead.kind = ViewNode::Kind::spacer;
        frame.children.push_back(std::move(lead));
        label.accessibility.identifier = labelID();
        label.accessibility.role = "AXStaticText";
        // Taken from the run itself, so the spoken text matches the drawn one; it has to be read
        // before `label` is moved into the frame.
        label.accessibility.label = label.text->runs.front().text;
        frame.children.push_back(std::move(label));
        row.children.push_back(std::move(frame));
    } else {
        ViewNode shown = ViewTextStyle::text(defaultID(), "Default", ViewTextStyle::subheadline);
        shown.foreground = palette.secondaryText;
        shown.accessibility.identifier = defaultID();
        shown.accessibility.role = "AXStaticText";
        shown.accessibility.label = "Default";
        row.children.push_back(std::move(shown));
    }
    return row;
}

}  // namespace kestrune
