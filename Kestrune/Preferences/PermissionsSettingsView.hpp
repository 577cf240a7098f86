#pragma once

// The Permissions pane of the Settings window, built with the window's
// model (it polls only while the window is on screen). So far it shows
// nothing.

#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

namespace kestrune {

class PreferencesModel;

class PermissionsSettingsView {
public:
    static constexpr const char* paneID = "permissions";

    explicit PermissionsSettingsView(PreferencesModel& model) : model(model) {}

    PreferencesModel& model;

    ViewNode node(const ViewEnvironment&) const {
        ViewNode pane;
        pane.kind = ViewNode::Kind::vstack;
        pane.id = paneID;
        pane.fillsWidth = true;
        pane.fillsHeight = true;
        return pane;
    }
};

}  // namespace kestrune
