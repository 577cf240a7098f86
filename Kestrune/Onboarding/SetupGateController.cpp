/*
 * Drives one showing of the setup window, from building its rows to handing over to the shell. The
 * display path starts at a poll: the model reads the rows' closures, and a change queues one
 * rebuild of the content on the main queue. The Continue path checks the live requirements, asks
 * about pending rows, closes the window and then runs the continuation. The model, view and host
 * live from show() to close(). The host's content closure points at the view and the view refers
 * to the model, so the host must be let go first.
 */
#include "Kestrune/Onboarding/SetupGateController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Kestrune/Onboarding/OnboardingCardRaise.hpp"
#include "Kestrune/Onboarding/SetupGateView.hpp"
#include "Kestrune/Shell/LaunchRequirementsController.hpp"
#include "Kestrune/Shell/MacTilingControl.hpp"
#include "Kestrune/Shell/TweakServices.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <algorithm>
#include <set>
#include <tuple>

namespace kestrune {

namespace {

using Tone = GateRowStatus::Tone;
using WeakGate = std::weak_ptr<SetupGateController*>;

constexpr const char* accessibilityURL = "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
constexpr const char* spacesURL = "x-apple.systempreferences:com.apple.Desktop-Settings.extension";
constexpr const char* controlCenterURL = "x-apple.systempreferences:com.apple.ControlCenter-Settings.extension";
constexpr const char* screenCaptureURL = "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";

GateRowStatus gateStatus(std::string text, Tone tone, bool showsAction, std::optional<std::string> detail = std::nullopt) {
    return GateRowStatus{std::move(text), tone, std::move(detail), showsAction, std::nullopt};
}

/// The model of the controller, while both are there.
SetupGateModel* gateModel(const WeakGate& weak) {
    // self_ dies with the controller, so the lock fails from then on. The model is null between
    // showings too, so callers must check the result.
    const auto self = weak.lock();
    return self ? (*self)->model() : nullptr;
}

// Row actions end with this so that the new status shows at once instead of at the next poll.
void refreshGate(const WeakGate& weak) {
    if (SetupGateModel* model = gateModel(weak)) model->refresh();
}

PanelOptions gateWindowOptions() {
    PanelOptions options;
    options.title = SetupGateController::windowTitle;
    // The origin is only a starting point: show() fits the height to the content and then place()
    // moves the panel.
    options.frame = Rect{0, 0, SetupGateController::contentSize.width, SetupGateController::contentSize.height};
    options.titled = true;
    options.fullSizeContentView = true;
    options.titlebarTransparent = true;
    options.titleHidden = true;
    options.movableByBackground = true;
    options.releasedWhenClosed = false;
    options.joinsAllSpaces = true;
    return options;
}

std::string joinedTitles(const std::vector<GateRow>& rows) {
    std::string text;
    for (const GateRow& row : rows) text += (text.empty() ? "" : "\n") + row.title;
    return text;
}

}  // namespace

// The context and settings are kept by reference and must outlive the controller. No window exists
// until show().
SetupGateController::SetupGateController(ProcessContext& context, Settings& settings,
                                         std::shared_ptr<OnboardingBackdrop> backdrop, std::function<void()> onContinue,
                                         std::function<void()> onQuit)
    : backdrop(std::move(backdrop)),
      onContinue(std::move(onContinue)),
      context_(context),
      settings_(settings),
      onQuit_(std::move(onQuit)) {}

// The host goes before view_ and model_ because its content closure holds a plain pointer to the
// view. Unlike close(), this reports no step.
SetupGateController::~SetupGateController() {
    if (pollTimer_) pollTimer_->cancel();
    hosting_.reset();
}

void SetupGateController::note(const std::string& text) const {
    if (onStep) onStep(text);
}

// Reads the system afresh instead of the model's statuses, so the answer does not depend on how
// old the last poll is.
bool SetupGateController::requirementsMet(ProcessContext& context) {
    // Accessibility first: the windows and the Spaces are read only once it is trusted.
    if (!context.host().accessibility().isProcessTrusted()) return false;
    // Trust alone is not enough: access that is granted but cannot read windows counts as not met.
    if (AXClient::health(true, context.axClient().selfTestWindowCounts()) == AXClient::AXHealth::readsBroken)
        return false;
    const SpansDisplaysReading spans = readSpansDisplays(context);
    return !blocksManaging(LaunchRequirements::separateSpaces(spans.preference, spans.runningMode));
}

// The ids "accessibility" and "separateSpaces" are matched by text in SetupGateModel::refresh();
// changing one here alone would keep Continue off.
std::vector<GateRow> SetupGateController::makeRows() {
    const WeakGate weak = self_;
    // Local references let the closures below capture the context and settings without capturing
    // this.
    ProcessContext& context = context_;
    Settings& settings = settings_;
    std::vector<GateRow> rows;

    GateRow access{"accessibility", "macwindow.and.cursorarrow", "Move and resize windows",
                   "In System Settings, turn on Kestrune under Privacy & Security › Device Control and Data Access.",
                   true, "Open…", {}, {}, false};
    access.status = [weak, &context]() -> std::optional<GateRowStatus> {
        if (!context.host().accessibility().isProcessTrusted()) {
            const auto self = weak.lock();
            if (self && (*self)->waitingForAccess) return gateStatus("Waiting…", Tone::waiting, true);
            return gateStatus("Not allowed", Tone::needed, true);
        }
        // A warning is not `done`, so Continue stays off here, in step with requirementsMet().
        if (AXClient::health(true, context.axClient().selfTestWindowCounts()) == AXClient::AXHealth::readsBroken)
            return gateStatus("Allowed but not working", Tone::warning, true,
                              "Turn Kestrune off and on again in Device Control and Data Access.");
        // Cleared once access works, so that access taken away later reads "Not allowed" and not
        // "Waiting…".
        if (const auto self = weak.lock()) (*self)->waitingForAccess = false;
        return gateStatus("Allowed", Tone::done, false);
    };
    access.action = [weak, &context] {
        // Set before the refresh below, which then already shows "Waiting…".
        if (const auto self = weak.lock()) (*self)->waitingForAccess = true;
        // Asked even when trusted: the broken-reads repair goes through the same prompt.
        context.host().accessibility().isProcessTrusted(true);
        context.host().workspace().openURL(accessibilityURL);
        refreshGate(weak);
    };
    rows.push_back(std::move(access));

    GateRow spaces{"separateSpaces", "rectangle.on.rectangle", "Separate Spaces for each display",
                   "Each display keeps its own Desktops.", true, "Open…", {}, {}, false};
    spaces.status = [&context]() -> std::optional<GateRowStatus> {
        const SpansDisplaysReading spans = readSpansDisplays(context);
        switch (LaunchRequirements::separateSpaces(spans.preference, spans.runningMode)) {
            case SeparateSpacesStatus::on: return gateStatus("On", Tone::done, false);
            case SeparateSpacesStatus::off:
                return gateStatus("Off", Tone::needed, true,
                                  "Turn on “Displays have separate Spaces” in Desktop & Dock › Mission Control.");
            case SeparateSpacesStatus::logOutToFinish:
                // No button here: the setting is already on, and only a new login puts it into
                // effect.
                return gateStatus("Log out to finish", Tone::warning, false,
                                  "It’s turned on. Log out and back in, then open Kestrune; setup continues here.");
            case SeparateSpacesStatus::unknown: break;
        }
        // The `unknown` tone still lets the model enable Continue, so a failed check does not lock
        // the user out.
        return gateStatus("Couldn’t check", Tone::unknown, false);
    };
    // The next poll picks the change up.
    spaces.action = [&context] { context.host().workspace().openURL(spacesURL); };
    rows.push_back(std::move(spaces));

    GateRow tiling{"edgeTiling", "rectangle.split.2x1", "Turn off macOS edge tiling",
                   "Dragging a window to a screen edge then reorders the Strip instead of snapping it to half the screen.",
                   false, "Turn Off", {}, {}, true};
    tiling.status = [&context]() -> std::optional<GateRowStatus> {
        // The tones run against the label: "On" is the state to change, so it is the one marked
        // `needed`.
        if (isNativeTilingEnabled(context.host().defaults())) return gateStatus("On", Tone::needed, true);
        return gateStatus("Turned off", Tone::done, false);
    };
    tiling.action = [weak, &context, &settings] {
        Host& host = context.host();
        setNativeTilingDisabled(TweakServices{settings, host.defaults(), host.processInfo(), context.logger()}, true);
        refreshGate(weak);
    };
    rows.push_back(std::move(tiling));

    GateRow background{"menuBarBackground", "menubar.rectangle", "Show menu bar background",
                       "Keeps the edges of other Strips from showing through the menu bar.", false, "Turn On", {}, {}, true};
    background.status = [&context]() -> std::optional<GateRowStatus> {
        const std::optional<bool> shown = context.skyLight().menuBarBackgroundShown();
        // No status hides the row and keeps it out of the pending ones, so a setting that cannot
        // be read is never asked about.
        if (!shown) return std::nullopt;
        if (*shown) return gateStatus("On", Tone::done, false);
        return gateStatus("Off", Tone::needed, true);
    };
    background.action = [weak, &context] {
        // System Settings opens only when the direct switch fails. The row then stays `needed`
        // until the user turns it on there.
        if (!context.skyLight().showMenuBarBackground()) context.host().workspace().openURL(controlCenterURL);
        refreshGate(weak);
    };
    rows.push_back(std::move(background));

    GateRow previews{"windowPreviews", "rectangle.inset.filled.on.rectangle", "Window previews",
                     "Hover a window in the minimap or switcher to see it.", false, "Allow…", {}, {}, false};
    previews.status = [&context]() -> std::optional<GateRowStatus> {
        if (context.host().graphics().preflightScreenCaptureAccess()) return gateStatus("Allowed", Tone::done, false);
        const auto read = ConfigKeyPath::get(context.configStore().config, "previews.enabled");
        std::optional<std::string> detail;
        // The hint needs the key to be set explicitly, as this row's own action does; a default of
        // true does not bring it up.
        if (read && read->explicit_ && read->value.boolValue() == true)
            detail = "After you allow it in Screen Recording, quit and reopen Kestrune.";
        return gateStatus("Not allowed", Tone::needed, true, std::move(detail));
    };
    previews.action = [weak, &context] {
        // Stored before the refresh below, so that the status closure finds the explicit true and
        // adds its hint about reopening.
        context.configStore().set("previews.enabled", JSONValue(true));
        // Its answer is the grant as it stands; the user grants later, in System Settings.
        context.host().graphics().requestScreenCaptureAccess();
        context.host().workspace().openURL(screenCaptureURL);
        refreshGate(weak);
    };
    rows.push_back(std::move(previews));
    return rows;
}

void SetupGateController::show() {
    note("SetupGateController.show");
    if (window) {
        raise();
        return;
    }
    waitingForAccess = false;
    const WeakGate weak = self_;
    model_ = std::make_unique<SetupGateModel>(makeRows());
    model_->onContinue = [weak] {
        if (const auto self = weak.lock()) (*self)->requestContinue();
    };
    // Refreshed before the change callback is attached: the first content is built with statuses
    // in place, and no rebuild is queued while there is no host.
    model_->refresh();
    model_->willChange.push_back([weak] {
        if (const auto self = weak.lock()) (*self)->rebuildSoon();
    });
    view_ = std::make_unique<SetupGateView>(
        *model_, context_.textSystem(), [&queue = context_.host().mainQueue()] { return queue.now(); },
        [weak] {
            const auto self = weak.lock();
            if (self && (*self)->onQuit_) (*self)->onQuit_();
        });
    // The host's closure keeps this plain pointer. It stays valid when close() moves view_, since
    // moving a unique_ptr does not move the object it owns.
    SetupGateView* view = view_.get();
    hosting_ = std::make_unique<ViewWindowHost>(context_, gateWindowOptions(),
                                                [view](const ViewEnvironment& environment) { return view->body(environment); });
    // As a hosting controller sizes its window: all five rows may need more than the 520 it is made with.
    hosting_->fitToContent(Size{contentSize.width, fittingHeight});
    // Placed after fitting, because place() centres by the panel's current size.
    place(hosting_->panel());
    // Set before raise(), which does nothing without a window.
    window = hosting_->panel();
    raise();
    pollTimer_ = context_.host().mainQueue().repeating(pollSeconds, [weak] {
        if (const auto self = weak.lock()) (*self)->poll();
    });
    // Coming back from System Settings updates the rows at once, without waiting up to a second
    // for the timer.
    activeObserver_ = context_.host().workspace().observe(applicationDidBecomeActiveNotification,
                                                          [weak](const WorkspaceNotification&) {
                                                              if (const auto self = weak.lock()) (*self)->poll();
                                                          });
}

void SetupGateController::close() {
    if (pollTimer_) pollTimer_->cancel();
    pollTimer_.reset();
    activeObserver_.reset();
    // Polling has stopped by here in either case; a second close ends here and reports no step.
    if (!window) return;
    note("SetupGateController.close");
    context_.host().panels().orderOut(*window);
    // With the window and the three owners emptied now, show() can build a new showing even before
    // the old one is destroyed.
    window.reset();
    // Let go on the next turn: a close may come from within the window's own button.
    auto retired = std::make_shared<std::tuple<std::unique_ptr<ViewWindowHost>, std::unique_ptr<SetupGateView>,
                                               std::unique_ptr<SetupGateModel>>>(
        std::move(hosting_), std::move(view_), std::move(model_));
    // The host is reset by hand because a tuple does not promise the order in which its elements
    // are destroyed. The model also has to last until then: its onContinue closure may be what is
    // running this close.
    context_.host().mainQueue().async([retired] { std::get<0>(*retired).reset(); });
}

void SetupGateController::poll() {
    if (!model_ || confirming_) return;
    // Compared with the value after the refresh, so the gate is raised on the change from off to
    // on and not at each later poll that finds it still on.
    const bool could = model_->canContinue();
    model_->refresh();
    if (!could && model_->canContinue() && window) raise();
}

void SetupGateController::raise() {
    if (window) raiseOnboardingCard(context_, *backdrop, *window);
}

// Centres the gate together with the room beside it, not the gate alone. A 600-wide panel makes a
// band of 600 + 24 + 760 = 1384 and needs 1432 of visible width, at least 24 on either side. On a
// visible frame 1728 wide starting at 0, its left edge lands at 172. With less width, or no
// display under the pointer, the backdrop places it.
void SetupGateController::place(PanelId panel) {
    Panels& panels = context_.host().panels();
    const Rect frame = panels.frame(panel);
    if (const auto display = DisplayInfo::underPointer(context_.displayModel())) {
        const Rect visible = display->screen.visibleFrame;
        const double band = frame.width() + bandGap + bandCompanion;
        if (visible.width() >= band + 48) {
            panels.setFrame(panel,
                            Rect{visible.minX() + (visible.width() - band) / 2, visible.midY() - frame.height() / 2,
                                 frame.width(), frame.height()},
                            true);
            return;
        }
    }
    backdrop->placeCard(panel);
}

void SetupGateController::requestContinue() {
    // A required item turned off since the last poll: the next poll shows why.
    if (!requirementsMet(context_)) return;
    // Without a model there is no showing to ask about, and confirm() must not run, since it reads
    // the model at once.
    if (model_ && !confirm()) return;
    close();
    if (onContinue) onContinue();
}

bool SetupGateController::confirm() {
    // These are copies of the rows, so the list stays usable if the gate closes while the alert is
    // up.
    const std::vector<GateRow> pending = model_->pendingRecommendedRows();
    if (pending.empty()) return true;
    AlertDescription alert;
    alert.message = "Continue without the recommended settings?";
    alert.informativeText = joinedTitles(pending) + "\n\nYou can change these later.";
    alert.buttons = {"Apply and Continue", "Continue Without", "Cancel"};
    // Stops poll() for both of its callers, the timer and the activation observer, until the alert
    // is answered.
    confirming_ = true;
    const AlertAnswer answer = runModal ? runModal(alert) : context_.host().panels().runAlert(alert);
    // The controller outlives its own modal run; the gate may not have.
    confirming_ = false;
    if (!model_) return false;
    // Answers count up from the first button in the order listed above: 0 applies, 1 goes on
    // without, 2 cancels.
    switch (answer.response - alertFirstButtonReturn) {
        case 0: {
            std::set<std::string> listed;
            for (const GateRow& row : pending) listed.insert(row.id);
            // Acts only on rows that the alert named and that are still pending. The loop runs
            // over a copy, so an action may refresh the model meanwhile.
            for (const GateRow& row : model_->pendingRecommendedRows())
                if (listed.count(row.id) && row.action) row.action();
            // An action may have led to the gate being closed, which takes the model away.
            if (!model_) return false;
            model_->refresh();
            // A listed row that is still `needed` keeps the gate open. For example, when the menu
            // bar switch fails and System Settings opens instead, the user finishes there and
            // presses Continue again.
            for (const GateRow& row : model_->pendingRecommendedRows())
                if (listed.count(row.id)) return false;
            // Checked again because a required item may have been turned off while the alert was
            // up.
            return requirementsMet(context_);
        }
        case 1: return requirementsMet(context_);
        default: return false;  // "Cancel", and any answer outside the three
    }
}

void SetupGateController::rebuildSoon() {
    // One refresh can change both the statuses and Continue; the flag folds the two notices into
    // one rebuild, which runs after the refresh has finished.
    if (rebuildPending_) return;
    rebuildPending_ = true;
    const WeakGate weak = self_;
    context_.host().mainQueue().async([weak] {
        const auto self = weak.lock();
        if (!self) return;
        (*self)->rebuildPending_ = false;
        // The gate may have closed since this was queued. The flag is already cleared by now, so
        // the next showing can queue rebuilds again.
        if (!(*self)->hosting_) return;
        (*self)->hosting_->rebuild();
        (*self)->hosting_->fitToContent(Size{contentSize.width, fittingHeight});
    });
}

}  // namespace kestrune
