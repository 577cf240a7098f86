/*
 * Turns five system permissions and settings into checklist rows and lays them out as the
 * Permissions pane. Each row pairs a read that gives a small number with words that make a status
 * from it; refresh runs the reads, compares the numbers with the last ones and publishes new
 * statuses when they differ. The view makes the rows on its first build with a context, then hooks
 * their change notice so that the window builds again. Callbacks reach the model and the view
 * through weak pointers, since rows and nodes can be copied out and outlive them.
 */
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

// The two privacy addresses name a section after the question mark; the Spaces one opens Desktop &
// Dock as a whole, which is why that row's text tells the user to look under Mission Control.
constexpr const char* paneAccessibilityURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
constexpr const char* paneSpacesURL = "x-apple.systempreferences:com.apple.Desktop-Settings.extension";
constexpr const char* paneScreenCaptureURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";
constexpr const char* secureInputNotice =
    "Another app has Secure Input on. Shortcuts still work; \"Show shortcut keys on screen\" can't see key presses "
    "until it ends.";

// The parameters are not in the order of the fields: showsAction comes before detail here, so that
// the two optional texts can be left off at the end.
GateRowStatus paneStatus(std::string text, PaneTone tone, bool showsAction,
                         std::optional<std::string> detail = std::nullopt,
                         std::optional<std::string> actionTitle = std::nullopt) {
    return GateRowStatus{std::move(text), tone, std::move(detail), showsAction, std::move(actionTitle)};
}

// The weak pointer leads to a kept address, not to the model itself, so locking it doesn't extend
// the model's life. It expires with the model, and a late tick or click then does nothing.
void refreshRows(const WeakRows& weak) {
    if (const auto self = weak.lock()) (*self)->refresh();
}

// "system.disable-macos-tiling" explicitly true: Kestrune turned tiling off and can turn it back on.
bool tilingTurnedOffByUs(ProcessContext& context) {
    // A value that is merely a default fails explicit_, so tiling that is off without Kestrune's
    // own record counts as the user's choice and gets no button to turn it on.
    const auto read = ConfigKeyPath::get(context.configStore().config, "system.disable-macos-tiling");
    return read && read->explicit_ && read->value.boolValue() == true;
}

}  // namespace

// The rows' order in readings_ is the order of the add calls below and stays fixed, because
// refresh matches readings by index.
PermissionRows::PermissionRows(ProcessContext& context, std::shared_ptr<Settings> settings)
    : context_(context), settings_(std::move(settings)) {
    // self_ is set by its member initializer, so it is already valid in the constructor's body.
    const WeakRows weak = self_;
    ProcessContext* shared = &context_;
    Settings* tweaks = settings_.get();
    // A row's status is its reading put into words: the row's own `status`
    // does both, the poll reads and words only what changed.
    const auto add = [this](std::vector<GateRow>& list, GateRow row, std::function<int()> read,
                            std::function<std::optional<GateRowStatus>(int)> words) {
        // The lambda copies read and words before the next line moves them away, and the row
        // itself is moved last because its id is still needed there.
        row.status = [read, words] { return words(read()); };
        readings_.push_back({row.id, std::move(read), std::move(words)});
        list.push_back(std::move(row));
    };

    GateRow access{"accessibility", "macwindow.and.cursorarrow", "Move and resize windows",
                   "Privacy & Security › Device Control and Data Access.", true, "Open…", {}, {}, false};
    const auto accessRead = [weak] {
        const auto self = weak.lock();
        return static_cast<int>(self ? (*self)->accessibilityHealth() : AXClient::AXHealth::notTrusted);
    };
    // A failed verdict and a number outside the enum both leave the switch and read as not
    // allowed, so the row never claims access it can't confirm.
    const auto accessStatus = [](int read) -> std::optional<GateRowStatus> {
        switch (static_cast<AXClient::AXHealth>(read)) {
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
    add(required, std::move(access), accessRead, accessStatus);

    GateRow spaces{"separateSpaces", "rectangle.on.rectangle", "Separate Spaces for each display",
                   "Desktop & Dock › Mission Control.", true, "Open…", {}, {}, false};
    // Both the stored preference and the mode now running are needed: a preference switched on may
    // not be in effect until the next login, which is the case worded as logging out to finish.
    const auto spacesRead = [shared] {
        const SpansDisplaysReading spans = readSpansDisplays(*shared);
        return static_cast<int>(LaunchRequirements::separateSpaces(spans.preference, spans.runningMode));
    };
    const auto spacesStatus = [](int read) -> std::optional<GateRowStatus> {
        switch (static_cast<SeparateSpacesStatus>(read)) {
            case SeparateSpacesStatus::on: return paneStatus("On", PaneTone::done, false);
            case SeparateSpacesStatus::off:
                return paneStatus("Off", PaneTone::needed, true,
                                  "Turn on “Displays have separate Spaces” in Desktop & Dock › Mission Control.");
            // No button here, as the setting is already on and only a new login is left.
            case SeparateSpacesStatus::logOutToFinish:
                return paneStatus("Log out to finish", PaneTone::warning, false,
                                  "It’s turned on. Log out and back in to finish.");
            case SeparateSpacesStatus::unknown: break;
        }
        return paneStatus("Couldn’t check", PaneTone::unknown, false);
    };
    spaces.action = [shared] { shared->host().workspace().openURL(paneSpacesURL); };
    add(required, std::move(spaces), spacesRead, spacesStatus);

    GateRow tiling{"edgeTiling", "rectangle.split.2x1", "macOS edge tiling",
                   "Desktop & Dock › Windows. Turned off, dragging a window to a screen edge reorders the Strip "
                   "instead of snapping it to half the screen.",
                   false, "Turn Off", {}, {}, false};
    // On; turned off by the user; turned off by Kestrune.
    const auto tilingRead = [shared] {
        // The live setting is asked first, so a leftover record of Kestrune turning tiling off
        // doesn't matter once tiling is on again.
        if (isNativeTilingEnabled(shared->host().defaults())) return 0;
        return tilingTurnedOffByUs(*shared) ? 2 : 1;
    };
    const auto tilingStatus = [](int read) -> std::optional<GateRowStatus> {
        if (read == 0) return paneStatus("On", PaneTone::needed, true);
        // The button shows only for 2. For 1 the title is passed along too, but showsAction is
        // false.
        return paneStatus("Turned off", PaneTone::done, read == 2, std::nullopt, "Turn On");
    };
    // The setting is read again at the click instead of being taken from the last poll. With
    // tiling on the second argument is true and turns it off; with tiling off it is false and
    // restores it.
    tiling.action = [weak, shared, tweaks] {
        Host& host = shared->host();
        // On: turned off and remembered; turned off by Kestrune: restored.
        setNativeTilingDisabled(TweakServices{*tweaks, host.defaults(), host.processInfo(), shared->logger()},
                                isNativeTilingEnabled(host.defaults()));
        refreshRows(weak);
    };
    add(optional, std::move(tiling), tilingRead, tilingStatus);

    GateRow previews{"windowPreviews", "rectangle.inset.filled.on.rectangle", "Window previews",
                     "Privacy & Security › Screen Recording. Kestrune uses it only for window previews.", false,
                     "Allow…", {}, {}, false};
    // Allowed; not allowed; not allowed with previews turned on.
    const auto previewsRead = [shared] {
        // The configuration counts only while access is refused. Previews that are on by default
        // give 1; only an explicit true gives 2 and with it the advice to reopen.
        if (shared->host().graphics().preflightScreenCaptureAccess()) return 0;
        const auto read = ConfigKeyPath::get(shared->configStore().config, "previews.enabled");
        return read && read->explicit_ && read->value.boolValue() == true ? 2 : 1;
    };
    const auto previewsStatus = [](int read) -> std::optional<GateRowStatus> {
        if (read == 0) return paneStatus("Allowed", PaneTone::done, false);
        std::optional<std::string> detail;
        if (read == 2) detail = "After you allow it in Screen Recording, quit and reopen Kestrune.";
        return paneStatus("Not allowed", PaneTone::needed, true, std::move(detail));
    };
    // The configuration is written before the refresh, so a row at 1 moves to 2 on the first click
    // if access is still refused, and the advice to quit and reopen appears at once.
    previews.action = [weak, shared] {
        shared->configStore().set("previews.enabled", JSONValue(true));
        shared->host().graphics().requestScreenCaptureAccess();
        shared->host().workspace().openURL(paneScreenCaptureURL);
        refreshRows(weak);
    };
    add(optional, std::move(previews), previewsRead, previewsStatus);

    GateRow monitoring{"inputMonitoring", "keyboard", "Input Monitoring",
                       "Privacy & Security › Input Monitoring. On macOS 27 it comes with Device Control and Data "
                       "Access after Kestrune reopens.",
                       false, "", {}, {}, false};
    const auto monitoringRead = [shared] { return shared->host().graphics().preflightListenEventAccess() ? 1 : 0; };
    const auto monitoringStatus = [](int read) -> std::optional<GateRowStatus> {
        if (read == 1) return paneStatus("Allowed", PaneTone::done, false);
        return paneStatus("Not allowed", PaneTone::needed, false);
    };
    // The row shows no button in either state; the empty lambda keeps action callable, where an
    // unset std::function would throw.
    monitoring.action = [] {};
    add(troubleshooting, std::move(monitoring), monitoringRead, monitoringStatus);

    // Fills the statuses before anyone can read them. shown_ is still empty here and so differs
    // from the five readings, which forces the first wording.
    refresh();
}

PermissionRows::~PermissionRows() {
    if (timer_) timer_->cancel();
}

// Trust is asked on each call, so a withdrawn permission replaces a passed verdict with
// notTrusted. When it is granted again the self-test runs anew, and while reads stay broken it
// runs on every refresh.
AXClient::AXHealth PermissionRows::accessibilityHealth() {
    const bool trusted = context_.host().accessibility().isProcessTrusted();
    if (lastHealth == AXClient::AXHealth::ok && trusted) return AXClient::AXHealth::ok;
    // The self-test walks every application's windows: only while trusted and not yet passed.
    lastHealth = trusted ? AXClient::health(true, context_.axClient().selfTestWindowCounts())
                         : AXClient::AXHealth::notTrusted;
    return *lastHealth;
}

void PermissionRows::refresh() {
    // Read into the kept list and compare it whole: a steady poll builds no text and no map.
    fresh_.resize(readings_.size());
    for (std::size_t i = 0; i < readings_.size(); ++i) fresh_[i] = readings_[i].read();
    // One changed number rewords all the rows: if the user turns tiling off, index 2 goes from 0
    // to 1 and the whole map is built again. A row whose words give nothing is left out of the
    // map.
    if (fresh_ != shown_) {
        std::map<std::string, GateRowStatus> next;
        for (std::size_t i = 0; i < readings_.size(); ++i)
            if (auto status = readings_[i].words(fresh_[i])) next.emplace(readings_[i].id, std::move(*status));
        publish(statuses_, std::move(next));
        // Swapping makes the new readings the ones to compare with and keeps the old buffer for
        // the next refresh.
        shown_.swap(fresh_);
    }
    // Read outside the comparison, because Secure Input has no row and can change while all the
    // readings stay the same.
    publish(secureInput_, context_.host().hotKeys().isSecureEventInputEnabled());
}

// The old timer goes first in either case, so repeated calls with true restart the poll and never
// leave two running.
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
    // Kept across builds, so the cached Accessibility verdict and a running poll survive each
    // rebuild.
    if (!rows_) {
        Host& host = context_->host();
        rows_ = std::make_shared<PermissionRows>(
            *context_, std::make_shared<Settings>(context_->sharedConfigStore(), host.defaults().userDefaults().standard()));
        // The hook is added after the constructor's own refresh, so making the rows in the middle
        // of a build doesn't ask for another build.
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
            // A row without a status is skipped, matching the gap refresh leaves in the map.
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

    // Visibility is asked when the hook runs, not when the node was built, so one lambda both
    // starts and stops the poll.
    const auto poll = [weak] {
        if (const auto self = weak.lock(); self && (*self)->rows_) (*self)->rows_->setPolling((*self)->onScreen());
    };
    pane.onAppear = poll;
    pane.watches.push_back({"polling", onScreen() ? "1" : "0", poll});
    // Coming back from System Settings makes the program active, so a permission changed there
    // shows without waiting for a tick.
    pane.observes.push_back({std::string(applicationDidBecomeActiveNotification), [weak] {
                                 if (const auto self = weak.lock(); self && (*self)->rows_) (*self)->rows_->refresh();
                             }});
    return pane;
}

}  // namespace kestrune
