#include "Kestrune/Preferences/SettingsAlerts.hpp"

#include "Platform/Host/Host.hpp"
#include "Platform/Workspace/Workspace.hpp"

namespace kestrune {

namespace {

/// NSApplication.ActivationOptions.activateIgnoringOtherApps.
constexpr std::uint32_t settingsAlertActivation = 1u << 1;

AlertDescription settingsWarning(std::string message, std::string informative, std::vector<std::string> buttons) {
    AlertDescription alert;
    alert.style = AlertStyle::warning;
    alert.message = std::move(message);
    alert.informativeText = std::move(informative);
    alert.buttons = std::move(buttons);
    return alert;
}

}  // namespace

AlertDescription SettingsAlerts::configAccess(const std::string& path) {
    return settingsWarning("Couldn\xE2\x80\x99t access the Kestrune config file",
                           "Check that " + path + " is a writable file and that macOS has " +
                               "an app available for this action, then try again.",
                           {"OK"});
}

AlertDescription SettingsAlerts::resetConfirmation() {
    AlertDescription alert = settingsWarning("Reset all settings to their defaults?",
                                             "Kestrune saves your current file next to it as a backup first.",
                                             {"Reset", "Cancel"});
    // Return must not reset: it is Cancel's.
    alert.buttonRoles = {AlertButtonRole{"", true}, AlertButtonRole{"\r", false}};
    return alert;
}

AlertDescription SettingsAlerts::resetFailure(const std::string& description) {
    return settingsWarning("Couldn't back up the config file, so nothing was reset.", description, {"OK"});
}

AlertDescription SettingsAlerts::installFailure(const std::string& message) {
    return settingsWarning("Couldn\xE2\x80\x99t install the command-line tool", message, {"OK"});
}

void SettingsAlerts::activate(Host& host) {
    Workspace& workspace = host.workspace();
    workspace.activate(workspace.currentApplication().pid, settingsAlertActivation);
}

void SettingsAlerts::showConfigAccess(Host& host, const std::string& path) {
    activate(host);
    (void)host.panels().runAlert(configAccess(path));
}

int SettingsAlerts::runModal(Host& host, const std::function<int(const AlertDescription&)>& runModal,
                             const AlertDescription& alert) {
    activate(host);
    return runModal ? runModal(alert) : host.panels().runAlert(alert).response;
}

}  // namespace kestrune
