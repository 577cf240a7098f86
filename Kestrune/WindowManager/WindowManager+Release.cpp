/*
 * Takes windows out of management and decides when rule or setting changes call for that. A change
 * is debounced by rulesDidChange, then runRulesChangeWork judges the managed windows again through
 * applyManagementPolicy, which hands the rejected ones to releaseManagedWindows, and schedules a
 * refresh. Releasing undoes each window's side state while its record is still in the canvas, and
 * only then erases the records and repairs the focus.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"

#include <algorithm>
#include <string>

namespace kestrune {

namespace {

// A burst of rule changes becomes one run this long after the last.
constexpr double rulesChangeDelay = 0.25;
constexpr double rulesChangeRefreshDelay = 0.15;

}  // namespace

// The set may span several canvases, and canvases without a listed window are left untouched. The
// reason is mostly log text, but the exact word "unmanaged" also has the window's title recorded.
void WindowManager::releaseManagedWindows(const std::set<WindowNumber>& windows, std::string_view reason) {
    if (windows.empty()) return;
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    for (const auto& [key, canvasPtr] : model.canvases) {
        Canvas& canvas = *canvasPtr;
        // Noted before references are dropped, so that refocusAfterRemoval learns which window had
        // the focus beforehand.
        std::optional<WindowNumber> focused;
        if (const auto window = canvas.focusedWindow()) focused = window->windowID;
        std::vector<std::shared_ptr<ManagedWindow>> collected;
        for (const auto& window : canvas.windows)
            if (windows.count(window->windowID)) collected.push_back(window);
        if (collected.empty()) continue;
        const std::string& displayUUID = key.displayUUID;
        const auto display = std::find_if(displays.begin(), displays.end(),
                                          [&](const DisplayInfo& each) { return each.uuid == displayUUID; });

        for (const auto& windowPtr : collected) {
            ManagedWindow& window = *windowPtr;
            const WindowNumber wid = window.windowID;
            if (reason == "unmanaged") recordContentPolicyTitle(window);
            // A window that this reports as suspended in native full screen is not centred below,
            // even if it was parked.
            const bool suspended = updateNativeFullscreenOwnership(window, false, false);
            observers().unobserveWindow(window.element, window.pid, wid);
            forgetWindowSideState(window, "releaseManagedWindows(_:reason:)");
            releaseFromFloatHost(wid);
            forgetSmartRouting(wid);
            forgetLimelightWindow(wid);
            canvas.dropWindowReferences(wid, true);
            // A parked window would otherwise stay off-screen.
            if (window.parked && !suspended && display != displays.end()) centerFloatingWindow(window, *display, 0);
            std::string line = "release ";
            line += reason;
            line += " wid=" + std::to_string(wid) + " parked=" + (window.parked ? "true" : "false") + " '";
            line += oneLineTitle(window.lastKnownTitle);
            line += "' bundle=";
            line += window.app.bundleIdentifier ? oneLineTitle(*window.app.bundleIdentifier) : "?";
            context_.logger().log(LogLevel::info, line);
        }
        // Erased only after the loop; the collected pointers keep the records alive for the log
        // and the comparison here.
        std::erase_if(canvas.windows, [&](const auto& window) {
            return std::find(collected.begin(), collected.end(), window) != collected.end();
        });
        canvas.refocusAfterRemoval(focused);
    }
    CheckpointKeeper(*this).forgetReleased(windows);
}

void WindowManager::applyManagementPolicy() {
    if (tileHosting.tilingPaused) return;
    AXClient& ax = context_.axClient();
    ProcessInfo& info = context_.host().processInfo();
    const bool accessories = ax.manageAccessoryWindows();
    const auto& rules = this->rules->rules();
    // One reporter serves all the title checks of this pass.
    const auto overrun = context_.titlePatternOverruns().reporter();
    std::set<WindowNumber> release;
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& window : canvas->windows) {
            // Rules are resolved against the title too, so it is brought up to date before the
            // check.
            window->refreshTitle(ax, info.uptime());
            // Only a definite yes counts as ignored.
            const bool ignored = RuleResolver::resolvedIsIgnored(rules, window->app.bundleIdentifier,
                                                                 std::string_view(window->lastKnownTitle),
                                                                 overrun) == true;
            // With accessory windows unmanaged, a window of any app whose policy is not regular
            // goes, whatever the rules say.
            if (ignored || (!accessories && window->app.policy != ActivationPolicy::regular))
                release.insert(window->windowID);
        }
    // Released after the walk, because releasing erases from the window lists being walked.
    releaseManagedWindows(release, "unmanaged");
}

void WindowManager::rulesDidChange() {
    if (!startup.started) return;
    // Each change restarts the delay: changes at 0.0, 0.1 and 0.2 s lead to one run at about 0.45
    // s.
    if (refreshing.rulesChangeWork) refreshing.rulesChangeWork->cancel();
    // The queued work holds only a weak pointer, so it neither keeps the manager alive nor runs on
    // a destroyed one.
    std::weak_ptr<WindowManager> weak = weak_from_this();
    refreshing.rulesChangeWork = context_.host().mainQueue().after(rulesChangeDelay, [weak] {
        if (auto self = weak.lock()) self->runRulesChangeWork();
    });
}

void WindowManager::runRulesChangeWork() {
    refreshing.rulesChangeWork.reset();
    // Checked again, since the manager may have stopped during the delay.
    if (!startup.started) return;
    // Covers the titles recorded so far, before the policy pass can record more through its
    // releases.
    model.contentPolicyTitles = refreshedContentPolicyTitles(model.contentPolicyTitles);
    applyManagementPolicy();
    // A window the new rules let in may be the one the user is typing into;
    // the refresh follows the focus so that the strip's focus agrees with it.
    scheduleRefresh(false, true, rulesChangeRefreshDelay);
}

void WindowManager::observeRuleChanges() {
    std::weak_ptr<WindowManager> weak = weak_from_this();
    if (rules)
        rules->onChange = [weak] {
            if (auto self = weak.lock()) self->rulesDidChange();
        };
    // The baseline the observer compares against. Calling this method again renews it and the
    // rules callback, while the settings observer is added only once.
    releasing.manageAccessoryWindows = context_.axClient().manageAccessoryWindows();
    if (releasing.settingsObserver) return;
    // Every settings change is announced alike; only the accessory setting's own changes count.
    releasing.settingsObserver =
        context_.host().notificationCenter().addObserver(userDefaultsDidChangeNotification, [weak] {
            auto self = weak.lock();
            if (!self) return;
            const bool manage = self->context_.axClient().manageAccessoryWindows();
            if (self->releasing.manageAccessoryWindows == manage) return;
            // Stored before the reaction, so that a repeated announcement of the same value ends
            // at the comparison above.
            self->releasing.manageAccessoryWindows = manage;
            self->rulesDidChange();
        });
}

}  // namespace kestrune
