#pragma once

// The Permissions pane of the Settings window: the setup gate's kind of live
// checklist at any time after setup (two required rows, two optional ones,
// an Input Monitoring row to troubleshoot with, and a notice while another
// application holds Secure Input). `PermissionRows` is its model: made the
// first time the pane is built and kept by it, refreshed once a second only
// while the window shows this pane, and once each time the program becomes
// active. The Accessibility verdict is cached: once the self-test passed,
// a poll only asks whether the process is still trusted. A poll compares
// each row's reading, a small number, with the last; statuses are worded
// and assigned only when one changed, the Secure Input flag only when it
// did, so a steady poll builds no text and redraws nothing. Main thread.

#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/Onboarding/GateRow.hpp"
#include "Kestrune/Views/ObservableModel.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class PreferencesModel;
class ProcessContext;
class Settings;

class PermissionRows : public ObservableModel {
public:
    static constexpr double pollSeconds = 1.0;

    PermissionRows(ProcessContext& context, std::shared_ptr<Settings> settings);
    ~PermissionRows();

    const std::map<std::string, GateRowStatus>& statuses() const { return statuses_; }
    bool secureInput() const { return secureInput_; }
    std::vector<GateRow> required, optional, troubleshooting;
    /// The last Accessibility verdict; none before the first.
    std::optional<AXClient::AXHealth> lastHealth;
    bool polling() const { return timer_.has_value(); }

    /// Asks every row for its status once, and reads Secure Input.
    void refresh();
    /// Starts (refreshing at once) or stops the one-second poll.
    void setPolling(bool on);
    /// The Accessibility verdict: the self-test runs only while trusted and not yet passed.
    AXClient::AXHealth accessibilityHealth();

private:
    /// A row's platform reading as a small number, and its status from it.
    struct Reading {
        std::string id;
        std::function<int()> read;
        std::function<std::optional<GateRowStatus>(int)> words;
    };

    ProcessContext& context_;
    std::shared_ptr<Settings> settings_;
    std::vector<Reading> readings_;
    std::vector<int> shown_, fresh_;
    std::map<std::string, GateRowStatus> statuses_;
    bool secureInput_ = false;
    std::optional<WorkItem> timer_;
    std::shared_ptr<PermissionRows*> self_ = std::make_shared<PermissionRows*>(this);
};

class PermissionsSettingsView {
public:
    static constexpr const char* paneID = "permissions";
    static constexpr const char* formID = "permissions.form";
    /// The width the rows are laid out in at the window's first size.
    static constexpr double defaultRowWidth = 640;

    /// Without a process (a picture of the window alone) the pane shows nothing.
    explicit PermissionsSettingsView(PreferencesModel& model, ProcessContext* context = nullptr);
    PermissionsSettingsView(const PermissionsSettingsView&) = delete;
    PermissionsSettingsView& operator=(const PermissionsSettingsView&) = delete;

    PreferencesModel& model;
    /// The pane's model changed: the window builds again (set by the controller).
    std::function<void()> onStateChange;
    double rowWidth = defaultRowWidth;

    /// The model, once the pane has been built.
    PermissionRows* rows() { return rows_.get(); }
    /// Visible and on the `permissions` tab.
    bool onScreen() const;
    ViewNode node(const ViewEnvironment& environment);

private:
    ProcessContext* context_;
    std::shared_ptr<PermissionRows> rows_;
    std::shared_ptr<PermissionsSettingsView*> self_ = std::make_shared<PermissionsSettingsView*>(this);
};

}  // namespace kestrune
