#pragma once

// The settings pane behind nine of the Settings window's tabs (General,
// Layout, Mouse & Trackpad, Minimap & Switcher, Desktops, Limelight &
// Border, Labs, Advanced, Developer). It is built with what its rows will
// write through and read: `onSettingsChanged`, the hooks and the window's
// model. So far it lays out an empty grouped form for the current tab.

#include "Kestrune/Preferences/PreferenceHooks.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <functional>

namespace kestrune {

class PreferencesModel;

class GeneralSettingsView {
public:
    static constexpr const char* formID = "settings.form";

    GeneralSettingsView(std::function<void()> onSettingsChanged, PreferenceHooks hooks, PreferencesModel& model)
        : onSettingsChanged(std::move(onSettingsChanged)), hooks(std::move(hooks)), model(model) {}

    const std::function<void()> onSettingsChanged;
    const PreferenceHooks hooks;
    PreferencesModel& model;

    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
