#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Preferences/SettingBinding.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"

// The Desktops tab: the desktop-switch overlay, the names over Mission
// Control and automatic naming. Each switch edits its mirror; a change
// writes only a value other than the stored one (or, unset, the default),
// and the two naming switches then re-lay out the application.

namespace kestrune {

std::vector<ViewNode> GeneralSettingsView::switchingRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.desktops.";
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    rows.push_back(SettingRows::settingSwitch(
        prefix + "switchOverlay", "Show Desktop number on switch",
        "Briefly show the Desktop's number, and its name if it has one, when you switch.",
        SettingBinding::mirror(desktopSwitchOverlay, store, "desktops.switch-overlay", true), helpWidth(),
        environment));
    rows.push_back(ViewForm::row(prefix + "menuBar", "Desktops in the menu bar", tabLink(Tab::general, environment),
                                 environment));
    return rows;
}

std::vector<ViewNode> GeneralSettingsView::namesRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.desktops.";
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const double width = helpWidth();
    rows.push_back(SettingRows::settingSwitch(
        prefix + "missionControlLabels", "Show names in Mission Control",
        "Show each named Desktop's name over its picture in Mission Control.",
        SettingBinding::mirror(missionControlLabels, store, "desktops.mission-control-labels", true, onSettingsChanged),
        width, environment));
    ViewNode autoName = SettingRows::settingSwitch(
        prefix + "autoName", "Name Desktops automatically",
        "Name each Desktop from its windows, on this Mac. A name you typed is never replaced, and turning this off "
        "removes the automatic names.",
        SettingBinding::mirror(autoNameDesktops, store, "desktops.auto-name", false, onSettingsChanged), width,
        environment);
    // Its title alone names it to assistive software.
    autoName.accessibility.hint.clear();
    rows.push_back(std::move(autoName));
    return rows;
}

}  // namespace kestrune
