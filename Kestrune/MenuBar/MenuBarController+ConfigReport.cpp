/*
 * Serves the status menu's troubleshooting entries and looks up the accent colour. A reload takes
 * the store's outcome and, when that carries diagnostics, joins them line by line into one alert.
 * The diagnostics item mirrors what the `diagnostics` provider returns at the moment of refresh,
 * and a click goes through the action stored then. The config commands do nothing while there are
 * no settings or no config store.
 */
#include "Kestrune/MenuBar/MenuBarController.hpp"

#include "Kestrune/Shell/FileURL.hpp"

#include "Platform/Defaults/Defaults.hpp"

#include <algorithm>
#include <cstdio>

// The troubleshooting side of the status menu: the diagnostics item at its
// top, "Reload Config" with the configuration report, "Open Config File",
// and the user's accent colour.

namespace kestrune {

namespace {

/// NSApplication.ActivationOptions.activateIgnoringOtherApps.
constexpr std::uint32_t reportActivation = 1u << 1;

constexpr SRGBColor rgb255(double red, double green, double blue) { return {red / 255, green / 255, blue / 255, 1}; }

}  // namespace

std::string reportLine(const ConfigDiagnostic& diagnostic) {
    std::string line = "[" + diagnostic.severity + "]";
    if (diagnostic.key) line += " " + *diagnostic.key;
    if (diagnostic.line) line += " (line " + std::to_string(*diagnostic.line) + ")";
    line += " " + diagnostic.message;
    return line;
}

SRGBColor systemAccentColor(const std::optional<PlistValue>& value) {
    // A missing value and one that is not an integer both become 4, which has no case of its own
    // and so gives the default blue, as does an unlisted number.
    const std::int64_t* number = value ? value->asInteger() : nullptr;
    switch (number ? *number : 4) {
        case -1: return rgb255(142, 142, 147);
        case 0: return rgb255(255, 59, 48);
        case 1: return rgb255(255, 149, 0);
        case 2: return rgb255(255, 204, 0);
        case 3: return rgb255(40, 205, 65);
        case 5: return rgb255(175, 82, 222);
        case 6: return rgb255(255, 45, 85);
        default: return AccentColor::systemBlue;
    }
}

SRGBColor MenuBarController::systemAccentColor() {
    std::optional<PlistValue> value;
    if (settings && settings->defaults()) value = settings->defaults()->object("AppleAccentColor");
    if (!value) value = host_.defaults().value(anyApplicationDomain, "AppleAccentColor");
    // The qualified name is needed: inside the class the bare one finds this member, which takes
    // no argument.
    return kestrune::systemAccentColor(value);
}

void MenuBarController::refreshDiagnosticsItem() {
    std::optional<DiagnosticsEntry> entry = diagnostics ? diagnostics() : std::nullopt;
    if (!entry) {
        diagnosticsAction = nullptr;
        diagnosticsItem->setTitle({});
        diagnosticsItem->clearAction();
        diagnosticsItem->setEnabled(false);
        diagnosticsItem->setHidden(true);
        diagnosticsSeparator->setHidden(true);
        return;
    }
    diagnosticsItem->setTitle(std::move(entry->title));
    diagnosticsAction = std::move(entry->action);
    if (diagnosticsAction) {
        // The weak reference keeps the menu item from holding the controller alive; a click after
        // the controller is gone does nothing.
        const std::weak_ptr<MenuBarController> weak = weak_from_this();
        diagnosticsItem->setAction(std::weak_ptr<const void>(weak), [weak](MenuItem&) {
            auto self = weak.lock();
            if (!self || !self->diagnosticsAction) return;
            // Runs a copy, because an action that refreshes this item would replace
            // `diagnosticsAction` and destroy the function while it executes.
            const std::function<void()> action = self->diagnosticsAction;
            action();
        });
        diagnosticsItem->setEnabled(true);
    } else {
        diagnosticsItem->clearAction();
        diagnosticsItem->setEnabled(false);
    }
    diagnosticsItem->setHidden(false);
    diagnosticsSeparator->setHidden(false);
}

void MenuBarController::reloadConfig() {
    if (!settings || !settings->config()) return;
    const ConfigStore::ReloadOutcome outcome = settings->config()->reload();
    if (outcome.diagnostics.empty()) return;
    showConfigReport(outcome.diagnostics, outcome.applied);
}

void MenuBarController::showConfigReport(const std::vector<ConfigDiagnostic>& diagnostics, bool applied) {
    AlertDescription alert;
    // Style follows severity and the headline follows `applied`, independently: one "error" entry
    // is enough for the warning style even when the configuration was applied.
    alert.style = std::any_of(diagnostics.begin(), diagnostics.end(),
                              [](const ConfigDiagnostic& d) { return d.severity == "error"; })
                      ? AlertStyle::warning
                      : AlertStyle::informational;
    alert.message = applied ? "Kestrune configuration" : "Config not applied \u2014 keeping last-good";
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
        if (i > 0) alert.informativeText += "\n";
        alert.informativeText += reportLine(diagnostics[i]);
    }
    alert.buttons = {"OK"};
    // Activation is requested before the alert runs, so that the report does not open behind
    // another application's windows; its result is ignored.
    Workspace& workspace = host_.workspace();
    (void)workspace.activate(workspace.currentApplication().pid, reportActivation);
    (void)host_.panels().runAlert(alert);
}

void MenuBarController::openConfigFile() {
    if (!settings || !settings->config()) return;
    const auto path = settings->config()->ensureFileURL();
    if (!path) return;
    (void)host_.workspace().openURL(fileURL(*path));
}

}  // namespace kestrune
