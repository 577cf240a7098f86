#include "Kestrune/Onboarding/PermissionsSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Onboarding/GateRowView.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Shell/LaunchRequirementsController.hpp"
#include "Kestrune/Shell/MacTilingControl.hpp"
#include "Kestrune/Shell/TweakServices.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/Views/ViewForm.hpp"
#include "Kestrune/Views/ViewLabel.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

namespace kestrune {

namespace {

using PaneTone = GateRowStatus::Tone;
using WeakRows = std::weak_ptr<PermissionRows*>;

constexpr const char* paneAccessibilityURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
constexpr const char* paneSpacesURL = "x-apple.systempreferences:com.apple.Desktop-Settings.extension";
constexpr const char* paneScreenCaptureURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";
constexpr const char* secureInputNotice =
    "Another app has Secure Input on. Shortcuts still work; \"Show shortcut keys on screen\" can't see key presses "
    "until it ends.";

GateRowStatus paneStatus(std::string text, PaneTone tone, bool showsAction,
                         std::optional<std::string> detail = std::nullopt,
                         std::optional<std::string> actionTitle = std::nullopt) {
    return GateRowStatus{std::move(text), tone, std::move(detail), showsAction, std::move(actionTitle)};
}

void refreshRows(const WeakRows& weak) {
    if (const auto self = weak.lock()) (*self)->refresh();
}

// "system.disable-macos-tiling" explicitly true: Kestrune turned tiling off and can turn it back on.
bool tilingTurnedOffByUs(ProcessContext& context) {
    const auto read = ConfigKeyPath::get(context.configStore().config, "system.disable-macos-tiling");
    return read && read->explicit_ && read->value.boolValue() == true;
}

}  // namespace

PermissionRows::PermissionRows(ProcessContext& context, std::shared_ptr<Settings> settings)
    : context_(context), settings_(std::move(settings)) {
    const WeakRows weak = self_;
    ProcessContext* shared = &context_;
    Settings* tweaks = settings_.get();

    GateRow access{"accessibility", "macwindow.and.cursorarrow", "Move and resize windows",
                   "Privacy & Security › Device Control and Data Access.", true, "Open…", {}, {}, false};
    access.status = [weak]() -> std::optional<GateRowStatus> {
        const auto self = weak.lock();
        const AXClient::AXHealth health = self ? (*self)->accessibilityHealth() : AXClient::AXHealth::notTrusted;
        switch (health) {
            case AXClient::AXHealth::ok: return paneStatus("Allowed", PaneTone::done, false);
            case AXClient::AXHealth::readsBroken:
                return paneStatus("Allowed but not working", PaneTone::warning, true,
                                  "Turn Kestrune off and on again in Device Control and Data Access.");
            case AXClient::AXHealth::notTrusted: break;
        }
        return paneStatus("Not allowed", PaneTone::needed, true);
    };
    access.action = [weak, shared] {
        shared->host().accessibility().isProcessTrusted(true);
        shared->host().workspace().openURL(paneAccessibilityURL);
        refreshRows(weak);
    };
    required.push_back(std::move(access));

    GateRow spaces{"separateSpaces", "rectangle.on.rectangle", "Separate Spaces for each display",
                   "Desktop & Dock › Mission Control.", true, "Open…", {}, {}, false};
    spaces.status = [shared]() -> std::optional<GateRowStatus> {
        const SpansDisplaysReading spans = readSpansDisplays(*shared);
        switch (LaunchRequirements::separateSpaces(spans.preference, spans.runningMode)) {
            case SeparateSpacesStatus::on: return paneStatus("On", PaneTone::done, false);
            case SeparateSpacesStatus::off:
                return paneStatus("Off", PaneTone::needed, true,
                                  "Turn on “Displays have separate Spaces” in Desktop & Dock › Mission Control.");
            case SeparateSpacesStatus::logOutToFinish:
                return paneStatus("Log out to finish", PaneTone::warning, false,
                                  "It’s turned on. Log out and back in to finish.");
            case SeparateSpacesStatus::unknown: break;
        }
        return paneStatus("Couldn’t check", PaneTone::unknown, false);
    };
    spaces.action = [shared] { shared->host().workspace().openURL(paneSpacesURL); };
    required.push_back(std::move(spaces));

    GateRow tiling{"edgeTiling", "rectangle.split.2x1", "macOS edge tiling",
                   "Desktop & Dock › Windows. Turned off, dragging a window to a screen edge reorders the Strip "
                   "instead of snapping it to half the screen.",
                   false, "Turn Off", {}, {}, false};
    tiling.status = [shared]() -> std::optional<GateRowStatus> {
        if (isNativeTilingEnabled(shared->host().defaults())) return paneStatus("On", PaneTone::needed, true);
        return paneStatus("Turned off", PaneTone::done, tilingTurnedOffByUs(*shared), std::nullopt, "Turn On");
    };
    tiling.action = [weak, shared, tweaks] {
        Host& host = shared->host();
        // On: turned off and remembered; turned off by Kestrune: restored.
        setNativeTilingDisabled(TweakServices{*tweaks, host.defaults(), host.processInfo(), shared->logger()},
                                isNativeTilingEnabled(host.defaults()));
        refreshRows(weak);
    };
    optional.push_back(std::move(tiling));

    GateRow previews{"windowPreviews", "rectangle.inset.filled.on.rectangle", "Window previews",
                     "Privacy & Security › Screen Recording. Kestrune uses it only for window previews.", false,
                     "Allow…", {}, {}, false};
    previews.status = [shared]() -> std::optional<GateRowStatus> {
        if (shared->host().graphics().preflightScreenCaptureAccess())
            return paneStatus("Allowed", PaneTone::done, false);
        const auto read = ConfigKeyPath::get(shared->configStore().config, "previews.enabled");
        std::optional<std::string> detail;
        if (read && read->explicit_ && read->value.boolValue() == true)
            detail = "After you allow it in Screen Recording, quit and reopen Kestrune.";
        return paneStatus("Not allowed", PaneTone::needed, true, std::move(detail));
    };
    previews.action = [weak, shared] {
        shared->configStore().set("previews.enabled", JSONValue(true));
        shared->host().graphics().requestScreenCaptureAccess();
        shared->host().workspace().openURL(paneScreenCaptureURL);
        refreshRows(weak);
    };
    optional.push_back(std::move(previews));

    GateRow monitoring{"inputMonitoring", "keyboard", "Input Monitoring",
                       "Privacy & Security › Input Monitoring. On macOS 27 it comes with Device Control and Data "
                       "Access after Kestrune reopens.",
                       false, "", {}, {}, false};
    monitoring.status = [shared]() -> std::optional<GateRowStatus> {
        if (shared->host().graphics().preflightListenEventAccess())
            return paneStatus("Allowed", PaneTone::done, false);
        return paneStatus("Not allowed", PaneTone::needed, false);
    };
    monitoring.action = [] {};
    troubleshooting.push_back(std::move(monitoring));

    refresh();
}

PermissionRows::~PermissionRows() {
    if (timer_) timer_->cancel();
}

AXClient::AXHealth PermissionRows::accessibilityHealth() {
    const bool trusted = context_.host().accessibility().isProcessTrusted();
    if (lastHealth == AXClient::AXHealth::ok && trusted) return AXClient::AXHealth::ok;
    // The self-test walks every application's windows: only while trusted and not yet passed.
    lastHealth = trusted ? AXClient::health(true, context_.axClient().selfTestWindowCounts())
                         : AXClient::AXHealth::notTrusted;
    return *lastHealth;
}

void PermissionRows::refresh() {
    std::map<std::string, GateRowStatus> next;
    for (const auto* rows : {&required, &optional, &troubleshooting})
        for (const GateRow& row : *rows)
            if (row.status)
                if (auto status = row.status()) next.emplace(row.id, std::move(*status));
    publish(statuses_, std::move(next));
    publish(secureInput_, context_.host().hotKeys().isSecureEventInputEnabled());
}

void PermissionRows::setPolling(bool on) {
    if (timer_) timer_->cancel();
    timer_.reset();
    if (!on) return;
    refresh();
    const WeakRows weak = self_;
    timer_ = context_.host().mainQueue().repeating(pollSeconds, [weak] { refreshRows(weak); });
}

PermissionsSettingsView::PermissionsSettingsView(PreferencesModel& preferencesModel, ProcessContext* context)
    : model(preferencesModel), context_(context) {}

bool PermissionsSettingsView::onScreen() const {
    return model.isVisible() && model.tab() == PreferencesWindowController::Tab::permissions;
}

ViewNode PermissionsSettingsView::node(const ViewEnvironment& environment) {
    ViewNode pane;
    pane.kind = ViewNode::Kind::vstack;
    pane.id = paneID;
    pane.alignment = ViewNode::Alignment::topLeading;
    pane.fillsWidth = true;
    pane.fillsHeight = true;
    if (!context_) return pane;
    std::weak_ptr<PermissionsSettingsView*> weak = self_;
    if (!rows_) {
        Host& host = context_->host();
        rows_ = std::make_shared<PermissionRows>(
            *context_, std::make_shared<Settings>(context_->sharedConfigStore(), host.defaults().userDefaults().standard()));
        rows_->willChange.push_back([weak] {
            const auto self = weak.lock();
            if (self && (*self)->onStateChange) (*self)->onStateChange();
        });
    }
    PermissionRows& rows = *rows_;
    const double now = context_->host().mainQueue().now();
    const auto section = [&](std::string id, std::string header, const std::vector<GateRow>& list) {
        ViewForm::Section out{std::move(id), header, std::nullopt, {}};
        for (const GateRow& row : list) {
            const auto status = rows.statuses().find(row.id);
            if (status == rows.statuses().end()) continue;
            out.rows.push_back(
                GateRowView{row, status->second, header, rowWidth, now}.node(environment, context_->textSystem()));
        }
        return out;
    };
    ViewForm form;
    form.id = formID;
    form.sections.push_back(section("permissions.required", "Required", rows.required));
    form.sections.push_back(section("permissions.optional", "Optional", rows.optional));
    if (rows.secureInput()) {
        ViewLabel notice;
        notice.id = "permissions.secureInput.notice";
        notice.text = secureInputNotice;
        notice.symbol = "info.circle.fill";
        notice.colour = LabelColour::secondary;
        notice.width = rowWidth;
        notice.tint = ViewPalette::of(environment).secondaryText;
        ViewForm::Section secure{"permissions.secureInput", "Secure Input", std::nullopt, {}};
        secure.rows.push_back(notice.node());
        form.sections.push_back(std::move(secure));
    }
    form.sections.push_back(section("permissions.troubleshooting", "Troubleshooting", rows.troubleshooting));
    ViewNode content = form.node(environment);
    content.fillsWidth = true;
    content.fillsHeight = true;
    pane.children.push_back(std::move(content));

    const auto poll = [weak] {
        if (const auto self = weak.lock(); self && (*self)->rows_) (*self)->rows_->setPolling((*self)->onScreen());
    };
    pane.onAppear = poll;
    pane.watches.push_back({"polling", onScreen() ? "1" : "0", poll});
    pane.observes.push_back({std::string(applicationDidBecomeActiveNotification), [weak] {
                                 if (const auto self = weak.lock(); self && (*self)->rows_) (*self)->rows_->refresh();
                             }});
    return pane;
}

}  // namespace kestrune
