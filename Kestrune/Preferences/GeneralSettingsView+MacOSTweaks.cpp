#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Preferences/SettingReading.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"
#include "Kestrune/Views/ViewSlider.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"

#include <algorithm>
#include <cmath>

// The Advanced tab's "macOS tweaks": the Dock's reveal delay. The slider
// writes every value and applies once, 0.3 s after the last change and
// never while it is held (the pane's Dock apply); a typed delay and the
// restore button apply at once. The section reads the counter, so the
// restore button follows "system.instant-dock" at each rebuild.

namespace kestrune {

namespace {

constexpr double tweaksSliderMaximum = 2, tweaksSliderStep = 0.05, tweaksFieldWidth = 60;

// The stored delay as the field shows it: not limited, 0 when unset or not a number.
double tweaksStoredDelay(const Settings& settings) {
    const double seconds = settings.dockRevealDelay();
    return std::isnan(seconds) ? 0 : seconds;
}

}  // namespace

void GeneralSettingsView::dockDelayTyped(double seconds) {
    if (!context_ || !std::isfinite(seconds) || seconds < 0) return;
    ConfigStore& store = context_->configStore();
    store.set("system.dock-reveal-delay", JSONValue(seconds));
    store.set("system.instant-dock", JSONValue(true));
    // A pending slider apply stays: it finds nothing left to change, or the newer value.
    applyDockTimingsNow();
}

void GeneralSettingsView::restoreDockTimings() {
    if (!context_) return;
    context_->configStore().set("system.instant-dock", JSONValue(false));
    applyDockTimingsNow();
}

std::vector<ViewNode> GeneralSettingsView::macOSTweaksSection(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.advanced.dockDelay";
    const std::shared_ptr<Settings> settings = settings_;
    const ViewPalette palette = ViewPalette::of(environment);
    std::weak_ptr<GeneralSettingsView*> weak = self_;
    const auto with = [weak](auto action) {
        return [weak, action](auto... arguments) {
            if (const auto self = weak.lock()) action(**self, arguments...);
        };
    };

    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = prefix;
    row.alignment = ViewNode::Alignment::center;
    row.spacing = 10;
    row.fillsWidth = true;
    ViewNode title = ViewTextStyle::text(prefix + ".title", "Dock reveal delay", ViewTextStyle::body);
    title.foreground = palette.text;
    row.children.push_back(std::move(title));

    ViewSlider slider;
    slider.id = prefix + ".slider";
    slider.minimum = 0;
    slider.maximum = tweaksSliderMaximum;
    slider.step = tweaksSliderStep;
    slider.accessibilityLabel = "Dock reveal delay";
    // A custom delay above 2 s pins the slider at its right end.
    slider.value = {[settings] { return std::clamp(tweaksStoredDelay(*settings), 0.0, tweaksSliderMaximum); },
                    with([](GeneralSettingsView& self, double seconds) { self.dockDelayChanged(seconds); })};
    slider.onEditingChanged = with([](GeneralSettingsView& self, bool editing) { self.dockDelayEditingChanged(editing); });
    row.children.push_back(slider.node(environment));

    PreferencesNumberField field;
    field.id = prefix + ".field";
    field.value = {[settings] { return tweaksStoredDelay(*settings); },
                   with([](GeneralSettingsView& self, double seconds) { self.dockDelayTyped(seconds); })};
    field.format = numberFormat(0, 3);
    field.model = &model;
    field.state = numberField(field.id);
    field.width = tweaksFieldWidth;
    field.accessibilityLabel = "Custom Dock reveal delay in seconds";
    row.children.push_back(field.node(environment));
    ViewNode unit = ViewTextStyle::text(prefix + ".unit", "s", ViewTextStyle::body);
    unit.foreground = palette.secondaryText;
    row.children.push_back(std::move(unit));
    rows.push_back(std::move(row));

    rows.push_back(SettingRows::help(
        prefix + ".help",
        "Removes the Dock's hide/show animation and waits this long before revealing an auto-hidden Dock. 0 seconds "
        "reveals immediately. The slider goes up to 2 seconds; type a custom delay above that. Briefly restarts the "
        "Dock to apply.",
        helpWidth(), environment));

    const auto instant = SettingReading::stored(context_->configStore().config, "system.instant-dock");
    if (instant && instant->boolValue() == true) {
        ViewPushButton restore;
        restore.id = "settings.advanced.restoreDock";
        restore.title = "Restore macOS Dock timings";
        restore.style = ViewPushButton::Style::bordered;
        restore.width = 0;
        restore.action = with([](GeneralSettingsView& self, std::int64_t) { self.restoreDockTimings(); });
        rows.push_back(restore.node(environment));
    }
    return rows;
}

}  // namespace kestrune
