/*
 * Turns the stored limelight and border settings into two lists of rows, and control changes back
 * into stored values. The closures written here first store the value, directly or through
 * settings, then run a hook copied when the rows were built; that order lets the overlay be
 * re-applied from the new value. Slider values pass through the "Written" functions, which force
 * them into range, while the text beside a slider is computed once per build. The border's style
 * controls exist only while the border is on, and its color well only while the accent color isn't
 * followed.
 */
#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Preferences/FineTuningRows.hpp"
#include "Kestrune/Preferences/SettingBinding.hpp"
#include "Kestrune/Preferences/SettingReading.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"
#include "Kestrune/Preferences/SettingsOptionTag.hpp"
#include "Platform/Process/HexColor.hpp"
#include "Kestrune/Views/ViewColorWell.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPicker.hpp"
#include "Kestrune/Views/ViewSlider.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"
#include "Kestrune/Views/ViewToggle.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The Limelight & Border tab. Every control reads its key afresh at each
// build and writes each change at once; the limelight's controls then call
// `onLimelightChanged` and the border's `onBorderChanged`, whatever the
// store did with the value, so the overlay is re-applied while the window
// stays open. A stored value out of range is shown as read until the user
// moves its control.

namespace kestrune {

namespace {

// Fixed, so the slider beside it stays put when the text grows from "5%" to "100%".
constexpr double focusValueWidth = 44;
// The low and high values serve both as the slider's ends and as the limits on what is written, so
// the two can't drift apart. The fallback is what an unset key reads as.
constexpr double focusBorderWidthLow = 1, focusBorderWidthHigh = 20, focusBorderWidthFallback = 3;
constexpr double focusRadiusLow = 0, focusRadiusHigh = 40, focusRadiusFallback = 10;

// The whole number a value shows as: rounded half away from zero, 0 when not finite.
double focusShownWhole(double value) {
    if (!std::isfinite(value)) return 0;
    // Adding 0.0 turns a negative zero into a plain one: -0.3 rounds to -0.0, which would
    // otherwise print as "-0".
    return std::round(value) + 0.0;
}

std::string focusWholeText(double value) {
    // The buffer has room for 47 characters and the closing null; snprintf cuts a longer number
    // instead of overrunning it.
    char text[48];
    std::snprintf(text, sizeof text, "%.0f", focusShownWhole(value));
    return text;
}

// Room for the longest title ("Fallback radius") and the value beside it.
double focusSliderWidth(double rowWidth) { return std::max(160.0, rowWidth - 190); }

ViewNode focusTitle(const std::string& id, const std::string& title, const ViewEnvironment& environment) {
    ViewNode text = ViewTextStyle::text(id + ".title", title, ViewTextStyle::body);
    text.foreground = ViewPalette::of(environment).text;
    return text;
}

// Title, slider and value, centred and 10 apart.
ViewNode focusSliderRow(const std::string& id, ViewNode title, ViewNode slider, const std::string& shown,
                        const ViewEnvironment& environment) {
    // The id passed in is the slider's own, so the row adds ".row" to keep the two apart.
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = id + ".row";
    row.alignment = ViewNode::Alignment::center;
    row.spacing = FineTuningRows::rowSpacing;
    row.fillsWidth = true;
    row.children.push_back(std::move(title));
    // The sliders of the tab line up, whatever their titles.
    row.children.push_back(spacerNode());
    row.children.push_back(std::move(slider));
    row.children.push_back(FineTuningRows::valueLabel(id, shown, focusValueWidth, environment));
    return row;
}

// Stacks the items under one id in the order given. It serves both for a control with its caption
// and for the border's style controls, which need different spacing.
ViewNode focusColumn(const std::string& id, std::vector<ViewNode> items, double spacing) {
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    column.id = id;
    column.alignment = ViewNode::Alignment::topLeading;
    column.fillsWidth = true;
    column.spacing = spacing;
    column.children = std::move(items);
    return column;
}

}  // namespace

std::string GeneralSettingsView::limelightHeader() { return "Limelight"; }

// Expects a fraction, so 0.376 gives "38%" and a stored 1.5 gives "150%". The text always ends in
// a percent sign; limelightRows relies on that when it cuts off the last character.
std::string GeneralSettingsView::intensityText(double value) {
    if (!std::isfinite(value)) return "0%";
    return focusWholeText(value * 100) + "%";
}

// Rounds to hundredths so that the stored number agrees with the whole percentage shown: 0.376 is
// stored as 0.38 and 0.004 as 0.
double GeneralSettingsView::intensityWritten(double slider) {
    const double hundredths = std::round(slider * 100) / 100;
    // The comparison is negated so that NaN, which is never greater than 0, ends up as 0 along
    // with the negatives. Infinity passes this test and is cut to 1 below.
    if (!(hundredths > 0)) return 0;
    return std::min(hundredths, 1.0);
}

// Keeps a width between 1 and 20 without rounding it: 0.5 becomes 1, 7.5 stays and 27 becomes 20.
// NaN fails the test and becomes 1. The function must stay static, since borderRows stores its
// address as a plain function pointer.
double GeneralSettingsView::borderWidthWritten(double points) {
    if (!(points > focusBorderWidthLow)) return focusBorderWidthLow;
    return std::min(points, focusBorderWidthHigh);
}

// Works like the width's function with limits of 0 and 40: -2 and NaN become 0, and 55 becomes 40.
double GeneralSettingsView::cornerRadiusWritten(double points) {
    if (!(points > focusRadiusLow)) return focusRadiusLow;
    return std::min(points, focusRadiusHigh);
}

std::vector<ViewNode> GeneralSettingsView::limelightRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.focus.";
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const std::shared_ptr<Settings> settings = settings_;
    // Copied, so the closures keep the hook of this build even if the view's own is replaced
    // later.
    const std::function<void()> changed = hooks.onLimelightChanged;
    const double width = helpWidth();
    // Runs the hook if there is one. It holds its own copy, so the setters below can carry it past
    // the end of this call.
    const auto then = [changed] {
        if (changed) changed();
    };

    // Read here for the text only; the slider reads the store again through its binding. An unset
    // key counts as 0, which is off.
    const double intensity = SettingReading::readNumber(store->config, "limelight.intensity", 0);
    const std::string shown = intensityText(intensity);
    ViewSlider slider;
    slider.id = prefix + "intensity";
    slider.minimum = 0;
    slider.maximum = 1;
    slider.width = focusSliderWidth(width);
    slider.accessibilityLabel = "Limelight intensity";
    // Swaps the percent sign for the word, so "38%" becomes "38 percent".
    slider.accessibilityValue = shown.substr(0, shown.size() - 1) + " percent";
    slider.value = {[store] {
                        const double stored = SettingReading::readNumber(store->config, "limelight.intensity", 0);
                        // NaN or infinity puts the slider at 0, matching the "0%" that
                        // intensityText gives for it.
                        return std::isfinite(stored) ? stored : 0.0;
                    },
                    [store, then](double value) {
                        // The value must be stored before the hook runs, or the overlay would be
                        // re-applied with the old intensity.
                        store->set("limelight.intensity", JSONValue(intensityWritten(value)));
                        then();
                    }};
    std::vector<ViewNode> intensityCell;
    intensityCell.push_back(focusSliderRow(slider.id, focusTitle(slider.id, "Intensity", environment),
                                           slider.node(environment), shown, environment));
    intensityCell.push_back(SettingRows::help(
        slider.id + ".caption",
        "Dim around your highlighted work. 0% turns it off; higher recedes the rest further, up to near-black "
        "tunnel vision.",
        width, environment));
    rows.push_back(focusColumn(slider.id + ".cell", std::move(intensityCell), SettingRows::labelSpacing));

    ViewPicker scope;
    scope.id = prefix + "focusScope";
    scope.style = ViewPicker::Style::segmented;
    scope.accessibilityLabel = "Focus scope";
    scope.options = {{settingsOptionTag(LimelightFocusScope::global), "Global"},
                     {settingsOptionTag(LimelightFocusScope::perMonitor), "Per display"}};
    // The picker deals in integer tags. The binding wrapped here is of the enum itself, so its
    // closures needn't know about tags.
    scope.selection = settingsOptionSelection(ViewBinding<LimelightFocusScope>{
        [settings] { return settings->limelightFocusScope(); },
        [store, then](LimelightFocusScope chosen) {
            // A choice that isn't perMonitor is written as global, so the key receives one of the
            // two scopes offered.
            const LimelightFocusScope written =
                chosen == LimelightFocusScope::perMonitor ? LimelightFocusScope::perMonitor : LimelightFocusScope::global;
            store->set("limelight.focus-scope", SettingBinding::encoded(written));
            then();
        }});
    rows.push_back(SettingRows::pickerRow(scope.id, "Focus scope", scope,
                                          "Global follows keyboard focus. Per display keeps the last focused window on "
                                          "each display's current Desktop; a display stays bright until you focus a "
                                          "window there.",
                                          width, environment));

    ViewPicker highlight;
    highlight.id = prefix + "keepBright";
    highlight.style = ViewPicker::Style::segmented;
    highlight.accessibilityLabel = "Keep bright";
    highlight.options = {{settingsOptionTag(LimelightHighlight::window), "Window"},
                         {settingsOptionTag(LimelightHighlight::app), "App"}};
    highlight.selection = settingsOptionSelection(ViewBinding<LimelightHighlight>{
        [settings] { return settings->limelightHighlight(); },
        [store, then](LimelightHighlight chosen) {
            // Here window is what gets written for a choice other than app.
            const LimelightHighlight written =
                chosen == LimelightHighlight::app ? LimelightHighlight::app : LimelightHighlight::window;
            store->set("limelight.highlight", SettingBinding::encoded(written));
            then();
        }});
    rows.push_back(SettingRows::pickerRow(
        highlight.id, "Keep bright", highlight,
        "App keeps that app's windows bright. With Per display, each display can highlight a different app.", width,
        environment));

    // Adds one switch per entry of displayRows, in its order. The key is built from the uuid and
    // not from the label, so a display with the uuid "AB" uses "displays.AB.limelight-enabled" and
    // keeps its setting when its label changes.
    for (const DisplayRow& display : displayRows()) {
        const std::string key = "displays." + display.uuid + ".limelight-enabled";
        rows.push_back(SettingRows::settingSwitch(
            prefix + "display." + display.uuid, display.label, "Apply Limelight on this display.",
            {[settings, uuid = display.uuid] { return settings->limelightEnabled(uuid); },
             [store, key, then](bool on) {
                 store->set(key, JSONValue(on));
                 then();
             }},
            width, environment));
    }
    // Stands outside the loop, so it is added even when there are no displays to list.
    rows.push_back(SettingRows::help(
        prefix + "limelightFooter",
        "A window follows the display it belongs to. Its dimmed edge can still appear on a display you've excluded.",
        width, environment));
    return rows;
}

std::vector<ViewNode> GeneralSettingsView::borderRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.focus.border.";
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const std::shared_ptr<Settings> settings = settings_;
    const std::function<void()> changed = hooks.onBorderChanged;
    const auto then = [changed] {
        if (changed) changed();
    };
    const double width = helpWidth();

    rows.push_back(SettingRows::settingSwitch(prefix + "enabled", "Outline the focused window",
                                              "Draw a colored border around the window you're focused on.",
                                              SettingBinding::direct(store, "border.enabled", false, changed), width,
                                              environment));
    // Stops after the switch unless a true is stored. An unset key counts as off, in line with the
    // false default given to the switch above.
    const auto enabled = SettingReading::stored(store->config, "border.enabled");
    if (!enabled || enabled->boolValue() != true) return rows;

    std::vector<ViewNode> style;
    // The two sliders differ only in these fields, so one loop builds both. Another one would need
    // its limits, a fallback and a static function that forces a value into those limits.
    const struct {
        const char* id;
        const char* title;
        const char* key;
        double low, high, fallback;
        double (*written)(double);
        const char* hover;
    } sliders[] = {
        {"thickness", "Thickness", "border.width", focusBorderWidthLow, focusBorderWidthHigh, focusBorderWidthFallback,
         &GeneralSettingsView::borderWidthWritten, ""},
        {"radius", "Fallback radius", "border.corner-radius", focusRadiusLow, focusRadiusHigh, focusRadiusFallback,
         &GeneralSettingsView::cornerRadiusWritten,
         "Corners are matched automatically when Screen Recording is allowed. This radius is used when sampling is "
         "unavailable."},
    };
    for (const auto& row : sliders) {
        // Copied out of the table, as the array ends with this call while the slider's closures
        // can run later. The row's function pointer is captured by value for the same reason.
        const std::string key = row.key;
        const double fallback = row.fallback;
        ViewSlider slider;
        slider.id = prefix + row.id;
        slider.minimum = row.low;
        slider.maximum = row.high;
        // Whole steps suit the whole number shown beside the slider; the functions that prepare
        // the stored value clamp it but don't round.
        slider.step = 1;
        slider.width = focusSliderWidth(width);
        slider.accessibilityLabel = row.title;
        slider.value = {[store, key, fallback] {
                            const double stored = SettingReading::readNumber(store->config, key, fallback);
                            return std::isfinite(stored) ? stored : fallback;
                        },
                        [store, key, written = row.written, then](double points) {
                            store->set(key, JSONValue(written(points)));
                            then();
                        }};
        ViewNode title = focusTitle(slider.id, row.title, environment);
        title.helpText = row.hover;
        const double shown = SettingReading::readNumber(store->config, key, fallback);
        style.push_back(focusSliderRow(slider.id, std::move(title), slider.node(environment), focusWholeText(shown),
                                       environment));
    }

    ViewToggle follows;
    follows.id = prefix + "followsAccent";
    follows.title = "Follow system accent color";
    // Goes through settings both ways instead of naming a store key. The hook still runs after the
    // write, so the border is re-applied with the new choice of color.
    follows.isOn = {[settings] { return settings->borderColorFollowsAccent(); },
                    [settings, then](bool on) {
                        settings->setBorderColorFollowsAccent(on);
                        then();
                    }};
    style.push_back(follows.node(environment));

    // Decided at build time, so the well appears or goes with the next build after the toggle
    // changes.
    if (!settings->borderColorFollowsAccent()) {
        ViewColorWell well;
        well.id = prefix + "color";
        well.accessibilityLabel = "Color";
        well.color = {[settings] { return settings->borderColor(); },
                      [store, then](SRGBColor color) {
                          // The color is stored as the text that HexColor::text makes of it, not
                          // as separate channels.
                          store->set("border.color", JSONValue(HexColor::text(color)));
                          then();
                      }};
        // The panel closure captures a plain pointer to the host and not the view, so it doesn't
        // depend on the view staying in place. The host must outlive the well.
        Host* host = &context_->host();
        well.runPanel = [host](SRGBColor initial) { return host->panels().runColorPanel(initial, false); };
        ViewNode line;
        line.kind = ViewNode::Kind::hstack;
        line.id = prefix + "color.row";
        line.alignment = ViewNode::Alignment::center;
        line.fillsWidth = true;
        line.children.push_back(focusTitle(well.id, "Color", environment));
        // The spacer takes up the free width and so puts the well at the trailing edge.
        line.children.push_back(spacerNode());
        line.children.push_back(well.node(environment));
        style.push_back(std::move(line));
    }
    // The style controls go in as a single row, 8 apart, so the result holds either the switch
    // alone or the switch and this column.
    rows.push_back(focusColumn(prefix + "style", std::move(style), 8));
    return rows;
}

}  // namespace kestrune
