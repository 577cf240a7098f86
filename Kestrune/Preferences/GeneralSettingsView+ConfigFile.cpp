/*
 * Shows what the config store knows about its file and carries out the buttons beneath.
 * ConfigFileState copies the store's report, configFileRows() turns that into wording, and
 * configFileSection() turns the wording into nodes, so the wording can be worked out without a
 * pane. The actions return at once when there is no context. Reload and reset raise refreshTick
 * and then call onStateChange, after which the rows can be built from the store's new report.
 */
#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Onboarding/SetupGateController.hpp"
#include "Kestrune/Onboarding/StatusLabel.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"
#include "Kestrune/Preferences/SettingsAlerts.hpp"
#include "Kestrune/Shell/FileURL.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/Views/ViewLabel.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Workspace/Workspace.hpp"

// The Advanced tab's "Config file" section: where the file is, whether it
// loaded, its errors and warnings, the notice of a broken file and the file
// moved aside; open, reveal, reload and a confirmed reset. It writes nothing
// itself but through the store's reload and reset.

namespace kestrune {

namespace {

constexpr std::uint16_t configEscapeKey = 53;
// Has to match the position of "Cancel" in the alert made by SettingsAlerts::resetConfirmation(),
// since the Escape handler presses the button by index.
constexpr std::size_t configCancelButton = 1;
constexpr double configStatusWidth = 120;

ViewPushButton configButton(std::string id, std::string title, std::function<void()> action) {
    ViewPushButton button;
    button.id = std::move(id);
    button.title = std::move(title);
    button.style = ViewPushButton::Style::bordered;
    button.width = 0;
    // Drops the number the push button passes, so the callers can hand over plain functions; an
    // empty one makes the click do nothing.
    button.action = [action = std::move(action)](std::int64_t) {
        if (action) action();
    };
    return button;
}

// 11-point secondary text on one line.
ViewNode configSmallText(const std::string& id, const std::string& text, const ViewEnvironment& environment) {
    ViewNode node;
    node.kind = ViewNode::Kind::text;
    node.id = id;
    node.text = ViewText{{TextRun{text, SettingRows::helpSize}}, std::nullopt};
    node.foreground = ViewPalette::of(environment).secondaryText;
    node.accessibility.label = text;
    return node;
}

}  // namespace

GeneralSettingsView::ConfigFileState GeneralSettingsView::ConfigFileState::of(const ConfigStore& store) {
    // The values are matched by position, so their order has to follow the declaration of
    // ConfigFileState.
    return {store.diagnostics(), store.runningOnDefaults(), store.onDiskUnparseable(), store.movedAsidePath()};
}

std::string GeneralSettingsView::diagnosticText(const ConfigDiagnostic& diagnostic) {
    std::string prefix;
    if (diagnostic.line) prefix = "line " + std::to_string(*diagnostic.line);
    if (diagnostic.column) prefix += (prefix.empty() ? "" : ", ") + std::string("column ") + std::to_string(*diagnostic.column);
    if (!prefix.empty()) prefix += ": ";
    constexpr std::string_view noise = "config parse error: ";
    std::string message = diagnostic.message;
    // Removes the phrase wherever it occurs, so "config parse error: config parse error: bad key"
    // becomes "bad key". The search resumes at the same position because the erase has moved the
    // rest of the message there, and it ends because each pass shortens the message.
    for (std::size_t at = message.find(noise); at != std::string::npos; at = message.find(noise, at))
        message.erase(at, noise.size());
    return prefix + message;
}

GeneralSettingsView::ConfigFileRows GeneralSettingsView::configFileRows(const ConfigFileState& state) {
    ConfigFileRows rows;
    for (const ConfigDiagnostic& diagnostic : state.diagnostics) {
        // A diagnostic of any other severity gets no row. Order within each list is that of the
        // store.
        if (diagnostic.severity == "error") rows.errorNotes.push_back(diagnosticText(diagnostic));
        else if (diagnostic.severity == "warning") rows.warningNotes.push_back("Warning: " + diagnosticText(diagnostic));
    }
    // Only errors count, so a file with nothing but warnings still has the status "Loaded".
    rows.hasError = !rows.errorNotes.empty();
    // At most one notice is shown; running on defaults wins when both conditions hold.
    if (state.runningOnDefaults)
        rows.notice = "Kestrune is using defaults. Fix config.toml before saving changes.";
    else if (state.onDiskUnparseable)
        rows.notice = "Changing a setting here moves the broken file aside as config.toml.invalid-<date> and starts a "
                      "fresh one.";
    rows.movedAside = state.movedAsidePath;
    return rows;
}

std::vector<ViewNode> GeneralSettingsView::configFileSection(const ViewEnvironment& environment) {
    (void)refreshTick;
    if (!context_) return {};
    const ConfigStore& store = context_->configStore();
    // The rows are a temporary that ends with this statement, so the other overload must copy
    // whatever its button actions keep.
    return configFileSection(store.path(), configFileRows(ConfigFileState::of(store)), environment);
}

std::vector<ViewNode> GeneralSettingsView::configFileSection(const std::string& path, const ConfigFileRows& shown,
                                                             const ViewEnvironment& environment) {
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.advanced.configFile.";

    ViewNode file = configSmallText(prefix + "path", path, environment);
    file.selectable = true;
    rows.push_back(ViewForm::row(prefix + "file", "File", std::move(file), environment));
    ViewLabel status;
    status.id = prefix + "status";
    status.text = shown.hasError ? "Has an error" : "Loaded";
    status.symbol = shown.hasError ? "exclamationmark.triangle.fill" : "checkmark.circle.fill";
    status.tint = shown.hasError ? StatusLabel::orange : StatusLabel::green;
    // Room for "Has an error" and its symbol on one line; a label wraps to its width.
    status.width = configStatusWidth;
    status.lineLimit = 1;
    rows.push_back(ViewForm::row(prefix + "statusRow", "Status", status.node(), environment));
    // The index keeps the ids distinct when several errors are listed; the warnings below do the
    // same under their own prefix.
    for (std::size_t i = 0; i < shown.errorNotes.size(); ++i)
        rows.push_back(caption(prefix + "error." + std::to_string(i), shown.errorNotes[i], environment));
    if (shown.notice) rows.push_back(caption(prefix + "notice", *shown.notice, environment));
    if (shown.movedAside) {
        const std::string& aside = *shown.movedAside;
        // Only the file name is shown: "/a/b/config.toml.invalid-1" becomes
        // "config.toml.invalid-1", and a path without a slash is shown whole. The button still
        // gets the full path.
        const std::size_t slash = aside.rfind('/');
        ViewNode stack;
        stack.kind = ViewNode::Kind::hstack;
        stack.id = prefix + "movedAside.content";
        stack.spacing = 8;
        stack.alignment = ViewNode::Alignment::center;
        ViewNode name = configSmallText(prefix + "movedAside.name",
                                        slash == std::string::npos ? aside : aside.substr(slash + 1), environment);
        // Clears the secondary colour set by configSmallText(), so the name stands out from the
        // small texts around it.
        name.foreground.reset();
        stack.children.push_back(std::move(name));
        Host* host = &context_->host();
        // The action copies the path, because `aside` refers to rows that are gone by the time of
        // a click. It needs the host alone, so it does not go through the pane.
        stack.children.push_back(configButton(prefix + "movedAside.reveal", "Show in Finder", [host, aside] {
                                     host->workspace().revealInFileBrowser({aside});
                                 }).node(environment));
        rows.push_back(ViewForm::row(prefix + "movedAside", "Moved aside", std::move(stack), environment));
    }
    for (std::size_t i = 0; i < shown.warningNotes.size(); ++i)
        rows.push_back(caption(prefix + "warning." + std::to_string(i), shown.warningNotes[i], environment));

    std::weak_ptr<GeneralSettingsView*> weak = self_;
    // Makes a button action from a member function; the pane is looked up at the click, and a
    // click after it is gone does nothing.
    const auto with = [weak](void (GeneralSettingsView::*action)()) {
        return [weak, action] {
            if (const auto self = weak.lock()) ((**self).*action)();
        };
    };
    ViewNode buttons;
    buttons.kind = ViewNode::Kind::hstack;
    buttons.id = prefix + "buttons";
    buttons.spacing = 8;
    buttons.alignment = ViewNode::Alignment::center;
    buttons.fillsWidth = true;
    buttons.children.push_back(
        configButton(prefix + "open", "Open Config File", with(&GeneralSettingsView::openConfigFile)).node(environment));
    buttons.children.push_back(
        configButton(prefix + "reveal", "Show in Finder", with(&GeneralSettingsView::revealConfigFile)).node(environment));
    buttons.children.push_back(
        configButton(prefix + "reload", "Reload", with(&GeneralSettingsView::reloadConfig)).node(environment));
    // Pushes the reset button to the far end, away from the harmless ones.
    buttons.children.push_back(spacerNode());
    buttons.children.push_back(configButton(prefix + "reset", "Reset All Settings\xE2\x80\xA6",
                                            with(&GeneralSettingsView::confirmResetAllSettings))
                                   .node(environment));
    rows.push_back(std::move(buttons));
    return rows;
}

void GeneralSettingsView::openConfigFile() {
    if (!context_) return;
    ConfigStore& store = context_->configStore();
    Host& host = context_->host();
    const auto path = store.ensureFileURL();
    // Either failure, no file or a file that could not be opened, ends in the same alert. The
    // order of the test matters: the path is dereferenced only once it is known to exist.
    if (!path || !host.workspace().openURL(fileURL(*path))) SettingsAlerts::showConfigAccess(host, store.path());
}

void GeneralSettingsView::revealConfigFile() {
    if (!context_) return;
    ConfigStore& store = context_->configStore();
    Host& host = context_->host();
    const auto path = store.ensureFileURL();
    // Returns before the path is dereferenced below.
    if (!path) {
        SettingsAlerts::showConfigAccess(host, store.path());
        return;
    }
    host.workspace().revealInFileBrowser({*path});
}

void GeneralSettingsView::reloadConfig() {
    if (!context_) return;
    (void)context_->configStore().reload();
    // The reload's result is dropped because the next build reads the store's diagnostics again,
    // and an error then shows up in the rows.
    ++refreshTick;
    if (onStateChange) onStateChange();
}

void GeneralSettingsView::confirmResetAllSettings() {
    if (!context_) return;
    Host& host = context_->host();
    SettingsAlerts::activate(host);
    // Escape chooses "Cancel": the alert gives it no key of its own.
    Panels& panels = host.panels();
    // Listens for key presses only while the alert is up. The reference to the panels stays valid
    // because the monitor is removed before this function returns.
    const auto monitor =
        host.graphics().addLocalMonitor(eventMask::keyDown, [&panels](const MonitorEvent& event) -> std::optional<MonitorEvent> {
            // Other keys pass through unchanged; Escape is swallowed by returning nothing, so it
            // does not act a second time elsewhere.
            if (event.keyCode != configEscapeKey) return event;
            panels.clickAlertButton(configCancelButton);
            return std::nullopt;
        });
    const AlertDescription confirmation = SettingsAlerts::resetConfirmation();
    // The hook, when set, replaces the real alert and has to return the same response codes.
    const int response = hooks.runModal ? hooks.runModal(confirmation) : panels.runAlert(confirmation).response;
    // Comes before the early return below, so that cancelling removes the monitor too; left in
    // place, it would go on swallowing Escape.
    if (monitor) host.graphics().removeMonitor(*monitor);
    // Anything but the first button, including a response that is not known here, leaves the
    // settings as they are.
    if (response != alertFirstButtonReturn) return;

    const auto reset = context_->configStore().resetToDefaults();
    if (!reset.ok()) SettingsAlerts::runModal(host, hooks.runModal, SettingsAlerts::resetFailure(reset.error().description));
    // Refreshed whether it reset or not.
    ++refreshTick;
    // The pane's own values and the access flag are read anew before onStateChange, so whoever
    // rebuilds the pane in that call finds them up to date.
    reloadFromConfig();
    requiredAccessReady = SetupGateController::requirementsMet(*context_);
    if (onStateChange) onStateChange();
}

}  // namespace kestrune
