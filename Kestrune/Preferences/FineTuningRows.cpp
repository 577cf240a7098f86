/*
 * Assembles each settings row from the same parts: a title, a flexible space, then the control
 * with its value or unit. The helpers at the top make those parts, controlRow() joins them, and
 * withHelp() puts the explanation underneath; the gap stepper alone goes without help. Values
 * reach the controls through bindings, and every shown string is made at build time, so a row
 * shows a new number only when it is built again. Child ids are derived from the row's id, which
 * therefore has to be unique within the pane.
 */
#include "Kestrune/Preferences/FineTuningRows.hpp"

#include "Kestrune/Preferences/SettingRows.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewSlider.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewStepper.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"

namespace kestrune {

namespace {

// Widths for the longest usual texts, such as "200 pt" in the first and "2.00 s" in the second; a
// wider unit or range needs them checked again.
constexpr double valueWidth = 52, warpValueWidth = 60;

ViewNode titleText(const std::string& id, const std::string& title, const ViewEnvironment& environment) {
    ViewNode text = ViewTextStyle::text(id + ".title", title, ViewTextStyle::body);
    text.foreground = ViewPalette::of(environment).text;
    return text;
}

// Monospaced digits in a fixed width, trailing, secondary.
ViewNode valueText(const std::string& id, const std::string& shown, double width, const ViewEnvironment& environment) {
    ViewNode text;
    text.kind = ViewNode::Kind::text;
    text.id = id + ".value";
    TextRun run{shown, ViewTextStyle::size(ViewTextStyle::body)};
    run.monospacedDigits = true;
    // The text gets the same limit as the frame around it, so a long value cannot push the stepper
    // or slider aside.
    text.text = ViewText{{std::move(run)}, width};
    text.foreground = ViewPalette::of(environment).secondaryText;
    // The spacer ahead of the text takes up the unused width, which keeps the unit at the same
    // place when 9 becomes 10.
    ViewNode frame;
    frame.kind = ViewNode::Kind::hstack;
    frame.id = id + ".valueFrame";
    frame.fixedWidth = width;
    frame.children.push_back(spacerNode());
    frame.children.push_back(std::move(text));
    return frame;
}

// Takes the items by value so that callers can move their list in; their order in the list is
// their order in the row.
ViewNode controlRow(const std::string& id, std::vector<ViewNode> items) {
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = id + ".row";
    row.spacing = FineTuningRows::rowSpacing;
    row.fillsWidth = true;
    row.children = std::move(items);
    return row;
}

// The row over its help.
ViewNode withHelp(const std::string& id, ViewNode row, const std::string& help, double width,
                  const ViewEnvironment& environment) {
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    // The column takes the plain id, while the row inside it has the ".row" suffix from
    // controlRow(), so the two never share one.
    column.id = id;
    column.alignment = ViewNode::Alignment::topLeading;
    column.fillsWidth = true;
    column.spacing = SettingRows::labelSpacing;
    column.children.push_back(std::move(row));
    column.children.push_back(SettingRows::help(id + ".help", help, width, environment));
    return column;
}

}  // namespace

ViewNode FineTuningRows::valueLabel(const std::string& id, const std::string& shown, double width,
                                    const ViewEnvironment& environment) {
    return valueText(id, shown, width, environment);
}

// Truncation means the text never claims a larger gap than the one set, whereas bandText() rounds
// to the nearest whole.
std::string FineTuningRows::gapText(double points, const NumberFormat& format) {
    return format.truncatedWhole(points) + " pt";
}

std::string FineTuningRows::bandText(double pixels, const NumberFormat& format) {
    return format.roundedWhole(pixels) + " px";
}

// Two digits match warpDelayStep: with one digit, neighbouring steps such as 0.05 and 0.10 could
// not be told apart.
std::string FineTuningRows::warpDelayText(double seconds, const NumberFormat& format) {
    return format.fixed(seconds, 2) + " s";
}

ViewNode FineTuningRows::gapStepper(const std::string& id, const std::string& title, ViewBinding<double> value,
                                    std::function<void(double)> apply, double stored,
                                    std::function<void()> onSettingsChanged, const NumberFormat& format,
                                    const ViewEnvironment& environment) {
    ViewStepper stepper;
    stepper.id = id + ".stepper";
    stepper.minimum = 0;
    stepper.maximum = gapMaximum;
    stepper.step = 1;
    stepper.accessibilityLabel = title;
    // The same text as the visible value, so that Accessibility reads "8 pt" and not a bare
    // number.
    stepper.accessibilityValue = gapText(value.value(), format);
    // Reads go straight to the caller's binding; only writes are wrapped. `stored` is captured by
    // value, so the comparison uses the number this row was built with until the row is built
    // again.
    stepper.value = {value.get, [value, apply = std::move(apply), stored,
                                 onSettingsChanged = std::move(onSettingsChanged)](double next) {
                         // The binding is written before the comparison, so the pane's own number
                         // follows the stepper even when nothing is applied. With 8 stored, a step
                         // to 9 updates the binding, applies 9 and reports the change; a write of
                         // 8 stops after the binding.
                         value.write(next);
                         // Only a value away from what the configuration holds is written.
                         if (next == stored) return;
                         // Either function may be left empty; calling an empty std::function would
                         // throw.
                         if (apply) apply(next);
                         if (onSettingsChanged) onSettingsChanged();
                     }};
    std::vector<ViewNode> items;
    items.push_back(titleText(id, title, environment));
    items.push_back(spacerNode());
    items.push_back(valueText(id, gapText(value.value(), format), valueWidth, environment));
    items.push_back(stepper.node(environment));
    ViewNode row = controlRow(id, std::move(items));
    // Replaces the ".row" id from controlRow(): with no help column around it, this row is the
    // outermost node and carries the caller's id itself.
    row.id = id;
    return row;
}

ViewNode FineTuningRows::navigateSensitivity(const std::string& id, ViewBinding<double> value, double width,
                                             const ViewEnvironment& environment) {
    ViewSlider slider;
    slider.id = id + ".slider";
    // The binding can be moved here because nothing below reads it; the rows that show their
    // number have to format it first.
    slider.value = std::move(value);
    slider.minimum = 0;
    slider.maximum = 1;
    slider.step = 0.01;
    slider.accessibilityLabel = "Navigate sensitivity";
    ViewNode more = ViewTextStyle::text(id + ".more", "more", ViewTextStyle::subheadline);
    more.foreground = ViewPalette::of(environment).secondaryText;
    std::vector<ViewNode> items;
    items.push_back(titleText(id, "Navigate sensitivity", environment));
    items.push_back(spacerNode());
    items.push_back(slider.node(environment));
    items.push_back(std::move(more));
    return withHelp(id, controlRow(id, std::move(items)),
                    "How far to swipe to move one window. Right = more sensitive (a shorter swipe moves on).", width,
                    environment);
}

ViewNode FineTuningRows::speedMultiplier(const std::string& id, ViewBinding<double> value, PreferencesModel* model,
                                         std::shared_ptr<PreferencesNumberField::State> state,
                                         const NumberFormat& format, double width, const ViewEnvironment& environment) {
    PreferencesNumberField field;
    field.id = id + ".field";
    field.value = std::move(value);
    // Works on the field's own copy, so the digit limits set next do not reach the caller's
    // format. With a minimum of 0, 2 is not padded to "2.00".
    field.format = format;
    field.format.minimumFractionDigits = 0;
    field.format.maximumFractionDigits = 2;
    field.model = model;
    // The editing state is shared with the caller because the field is a local that is gone after
    // this build.
    field.state = std::move(state);
    field.width = valueWidth;
    field.accessibilityLabel = "Edge-scroll speed multiplier";
    ViewNode unit = ViewTextStyle::text(id + ".unit", "x", ViewTextStyle::body);
    unit.foreground = ViewPalette::of(environment).secondaryText;
    std::vector<ViewNode> items;
    items.push_back(titleText(id, "Edge-scroll speed multiplier", environment));
    items.push_back(spacerNode());
    items.push_back(field.node(environment));
    items.push_back(std::move(unit));
    return withHelp(id, controlRow(id, std::move(items)),
                    "The speed slider in Mouse & Trackpad covers 0.5x to 5x; type any value here.", width, environment);
}

ViewNode FineTuningRows::triggerBand(const std::string& id, ViewBinding<double> value, double minimum, double maximum,
                                     const NumberFormat& format, double width, const ViewEnvironment& environment) {
    // Formatted before the binding is moved into the slider; read afterwards, the binding might be
    // empty. The one string serves both the label and Accessibility.
    const std::string shown = bandText(value.value(), format);
    ViewSlider slider;
    slider.id = id + ".slider";
    slider.value = std::move(value);
    slider.minimum = minimum;
    slider.maximum = maximum;
    slider.step = 1;
    slider.accessibilityLabel = "Edge-scroll trigger band";
    slider.accessibilityValue = shown;
    std::vector<ViewNode> items;
    items.push_back(titleText(id, "Edge-scroll trigger band", environment));
    items.push_back(spacerNode());
    items.push_back(slider.node(environment));
    items.push_back(valueText(id, shown, valueWidth, environment));
    return withHelp(id, controlRow(id, std::move(items)),
                    "How close to the screen edge the pointer must be to auto-scroll. Smaller = fewer accidental edge "
                    "scrolls.",
                    width, environment);
}

ViewNode FineTuningRows::warpDelay(const std::string& id, ViewBinding<double> value, const NumberFormat& format,
                                   double width, const ViewEnvironment& environment) {
    // Taken before the move below, as in triggerBand().
    const std::string shown = warpDelayText(value.value(), format);
    ViewStepper stepper;
    stepper.id = id + ".stepper";
    stepper.value = std::move(value);
    stepper.minimum = 0;
    // From 0 to 2 in steps of 0.05 makes 40 steps, so the range is a whole number of steps and the
    // maximum can be reached exactly.
    stepper.maximum = warpDelayMaximum;
    stepper.step = warpDelayStep;
    stepper.accessibilityLabel = "Warp delay";
    stepper.accessibilityValue = shown;
    std::vector<ViewNode> items;
    items.push_back(titleText(id, "Warp delay", environment));
    items.push_back(spacerNode());
    items.push_back(valueText(id, shown, warpValueWidth, environment));
    items.push_back(stepper.node(environment));
    return withHelp(id, controlRow(id, std::move(items)),
                    "Seconds the pointer must stay touching an outer edge before wrapping to the next display.", width,
                    environment);
}

}  // namespace kestrune
