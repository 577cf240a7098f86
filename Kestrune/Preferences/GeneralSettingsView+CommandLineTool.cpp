/*
 * Shows the state of the tool's link and runs the installation. commandLineToolRows() asks the
 * installer for the link on each build, cliRow() picks the wording, and the button leads through
 * installCommandLineTool() to cliInstallTask(). installingCommandLineTool is raised before the
 * task starts and lowered when it ends, with onStateChange called after both so the button can
 * follow.
 */
#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Preferences/SettingsAlerts.hpp"
#include "Kestrune/Shell/CLIInstaller.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"

// The Advanced tab's "Command-line tool" section: whether the tool is linked
// into a command folder, and "Install…", which runs the installer's task.

namespace kestrune {

namespace {

ViewNode cliSmallText(const std::string& id, const std::string& text, const ViewEnvironment& environment) {
    ViewNode node;
    node.kind = ViewNode::Kind::text;
    node.id = id;
    node.text = ViewText{{TextRun{text, SettingRows::helpSize}}, std::nullopt};
    node.foreground = ViewPalette::of(environment).secondaryText;
    node.accessibility.label = text;
    return node;
}

// The install: the counter raised when the installer answers, then a
// failure's alert. The pane may be gone by then; its window's state is not.
Task<> cliInstallTask(std::weak_ptr<GeneralSettingsView*> weak, std::shared_ptr<CLIInstaller> installer,
                      ProcessContext* context, std::function<int(const AlertDescription&)> runModal) {
    // The parameters are taken by value, so they live in the coroutine's frame while it is
    // suspended. The pane is looked up only after the wait, since it may have been destroyed
    // meanwhile.
    const CLIInstaller::Outcome outcome = co_await installer->install();
    const auto self = weak.lock();
    if (self) {
        GeneralSettingsView& pane = **self;
        // The pane is brought up to date before any alert, so the row behind a modal failure
        // message is no longer marked as installing.
        pane.installingCommandLineTool = false;
        ++pane.refreshTick;
        if (pane.onStateChange) pane.onStateChange();
    }
    // Outside the check for the pane, so a failure is reported even after the pane is gone; it
    // needs only the context and the copied function.
    if (const auto* failed = std::get_if<CLIInstaller::Failed>(&outcome))
        (void)SettingsAlerts::runModal(context->host(), runModal, SettingsAlerts::installFailure(failed->message));
}

}  // namespace

// The note is set exactly when the install button is offered, and commandLineToolRows() relies on
// that when it dereferences the note.
GeneralSettingsView::CommandLineToolRow GeneralSettingsView::cliRow(const std::optional<std::string>& linkPath) {
    if (linkPath) return {"Installed at " + *linkPath, false, std::nullopt};
    return {"Not installed", true,
            "Links " + std::string(CLIInstall::linkPath) + " to this copy of Kestrune so you can run kestrune in " +
                "Terminal. macOS may ask for an administrator password."};
}

std::vector<ViewNode> GeneralSettingsView::commandLineToolRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.advanced.commandLineTool.";
    // Created on first need and kept, so later builds and the installation use the same installer.
    if (!cliInstaller) cliInstaller = std::make_shared<CLIInstaller>(context_->host(), context_->logger());
    // The installer reads under its prefix; the row names the paths the user knows.
    std::optional<std::string> shownPath;
    // Any link other than the installer's own linkPath() is shown as CLIInstall::homebrewLinkPath;
    // a third location would need its own case here.
    if (const auto linked = cliInstaller->installedLinkPath())
        shownPath = std::string(*linked == cliInstaller->linkPath() ? CLIInstall::linkPath : CLIInstall::homebrewLinkPath);
    const CommandLineToolRow row = cliRow(shownPath);
    if (!row.installButton) {
        ViewNode installed = cliSmallText(prefix + "status", row.text, environment);
        installed.selectable = true;
        rows.push_back(ViewForm::row(prefix + "row", "kestrune", std::move(installed), environment));
        return rows;
    }
    ViewNode stack;
    stack.kind = ViewNode::Kind::hstack;
    stack.id = prefix + "content";
    stack.spacing = 8;
    stack.alignment = ViewNode::Alignment::center;
    stack.children.push_back(cliSmallText(prefix + "status", row.text, environment));
    ViewPushButton install;
    install.id = prefix + "install";
    install.title = "Install\xE2\x80\xA6";
    install.style = ViewPushButton::Style::bordered;
    install.width = 0;
    // One install at a time: a second would ask for the password again and race the first.
    install.enabled = !installingCommandLineTool;
    // The button's action can outlast the pane, so it holds a weak handle to the pane's address
    // and does nothing once that has expired.
    std::weak_ptr<GeneralSettingsView*> weak = self_;
    install.action = [weak](std::int64_t) {
        if (const auto self = weak.lock()) (**self).installCommandLineTool();
    };
    stack.children.push_back(install.node(environment));
    rows.push_back(ViewForm::row(prefix + "row", "kestrune", std::move(stack), environment));
    rows.push_back(caption(prefix + "note", *row.note, environment));
    return rows;
}

void GeneralSettingsView::installCommandLineTool() {
    // Checked here as well as on the button, because a tree built before the flag was raised still
    // has an enabled one.
    if (!context_ || installingCommandLineTool) return;
    if (!cliInstaller) cliInstaller = std::make_shared<CLIInstaller>(context_->host(), context_->logger());
    // Raised before the task starts, so a second call returns above; cliInstallTask() lowers it
    // whatever the outcome.
    installingCommandLineTool = true;
    if (onStateChange) onStateChange();
    cliInstallTask(self_, cliInstaller, context_, hooks.runModal).start(context_->host().mainQueue());
}

}  // namespace kestrune
