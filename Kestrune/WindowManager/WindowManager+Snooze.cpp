/*
 * Connects the snooze controller to the manager: scheduling and ending snoozes, deciding when a
 * window may return, the deadline picker and the list of open snoozes. startSnoozes installs the
 * callbacks, through which the controller later asks for eligibility and reports selected windows.
 * Requests by window number are first resolved to a managed window, and scheduling also captures
 * an identity that later checks rely on. Records marked as restored are treated as finished
 * throughout.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Snooze/WindowSnoozePicker.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// Each completes "The snooze has ended. The window returns once ".
constexpr const char* tilingOffReason = "tiling is switched on again";
constexpr const char* appInFrontReason = "its app is no longer in front";
constexpr const char* desktopSettlingReason = "the Desktop switch settles";
constexpr const char* desktopHiddenReason = "its Desktop is showing";
// Seconds after the last Desktop change during which a return is put off.
constexpr double desktopSwitchSettle = 1.0;
constexpr double pickerDefaultWait = 3600;

WindowSnoozeError notManaged(WindowNumber window) {
    return WindowSnoozeError{"Window " + std::to_string(window) + " is not managed by Kestrune (see `canvas list`)."};
}

// Rounds towards the earlier second: 10.9 s becomes 10 s, and -0.5 s becomes -1 s, where a plain
// cast would give 0.
std::chrono::sys_seconds wholeSeconds(std::chrono::system_clock::time_point date) {
    return std::chrono::floor<std::chrono::seconds>(date);
}

}  // namespace

void WindowManager::startSnoozes() {
    // The callbacks stay with the controller, so they hold the manager weakly: they neither keep
    // it alive nor touch it once it is gone.
    std::weak_ptr<WindowManager> weak = weak_from_this();
    WindowSnoozeController& controller = snoozes();
    controller.observeWindow = [weak](const AXElement& element, Pid pid) {
        if (auto self = weak.lock()) self->observers().observeWindow(element, pid);
    };
    controller.restoreEligibility = [weak](const WindowSnoozeIdentity& identity) {
        auto self = weak.lock();
        return self ? self->snoozeRestoreEligibility(identity) : WindowSnoozeEligibility::unknown();
    };
    controller.onNativeSelection = [weak](const AXElement& element) {
        if (auto self = weak.lock()) self->handleSnoozeSelection(element);
    };
    // Started last, so that the callbacks are in place before the controller does any work.
    controller.start();
}

// Deferred means a known obstacle with a reason to show; unknown means that something could not be
// read and no statement is possible. The cheap checks come first, and the window lists are fetched
// last.
WindowSnoozeEligibility WindowManager::snoozeRestoreEligibility(const WindowSnoozeIdentity& identity) {
    Host& host = context_.host();
    if (tileHosting.tilingPaused) return WindowSnoozeEligibility::deferred(tilingOffReason);
    const auto front = host.workspace().frontmostApplication();
    if (!front) return WindowSnoozeEligibility::unknown();
    // Compares processes, not windows, so another window of the same app in front also holds the
    // return back.
    if (front->pid == identity.pid) return WindowSnoozeEligibility::deferred(appInFrontReason);
    // After a change at uptime 100.0, a check at 100.4 is deferred and one at 101.0 passes, since
    // a difference of exactly 1 s is no longer below the limit.
    if (host.processInfo().uptime() - desktops.lastSpaceChangeUptime < desktopSwitchSettle)
        return WindowSnoozeEligibility::deferred(desktopSettlingReason);
    const auto displays = DisplayInfo::all(context_.displayModel());
    if (displays.empty()) return WindowSnoozeEligibility::unknown();
    std::vector<SpaceId> current;
    for (const DisplayInfo& display : displays) {
        const auto space = context_.skyLight().managedDisplayCurrentSpace(display.uuid);
        // One unreadable display makes the whole answer unknown: the window might be on it, so
        // "not showing" could not be claimed.
        if (!space) return WindowSnoozeEligibility::unknown();
        current.push_back(*space);
    }
    for (const SpaceId space : current) {
        const auto windows = context_.skyLight().windowsOnSpace(space, true);
        if (!windows) return WindowSnoozeEligibility::unknown();
        if (std::find(windows->begin(), windows->end(), identity.windowID) != windows->end())
            return WindowSnoozeEligibility::eligible();
    }
    // Reached when each display's current space was read and none listed the window.
    return WindowSnoozeEligibility::deferred(desktopHiddenReason);
}

void WindowManager::handleSnoozeSelection(const AXElement& element) {
    const auto front = context_.axClient().frontmostFocusedWindow();
    // Goes on just if the reported element is still the focused window in front; a selection that
    // has been overtaken is dropped.
    if (!front || !(front->window == element)) return;
    // The ordinary focus handling runs when followExternalActivation returns false, so one
    // selection is not handled twice.
    if (!followExternalActivation(front->application.pid)) handleFocusChanged(true);
}

// Returns the message of a failure. An empty string covers both a successful end of the snooze and
// a window that had no open snooze.
std::string WindowManager::unsnoozeForSelection(const AXElement& element) {
    const auto existing = snoozes().record(element);
    if (!existing || existing->phase == WindowSnoozePhase::restored) return {};
    const auto outcome = snoozes().unsnoozeChecked(element);
    return outcome ? std::string() : outcome.error().message;
}

WindowSnoozeReference WindowManager::snoozeReference() {
    Host& host = context_.host();
    return WindowSnoozeReference{host.accessibility(), context_.axPrivate(), context_.axClient(), host.processInfo(),
                                 host.graphics()};
}

Result<SnoozeResult, WindowSnoozeError> WindowManager::snoozeWindow(WindowNumber windowID,
                                                                    std::chrono::system_clock::time_point deadline) {
    return snoozeWindow(windowID, WindowSnoozeController::seconds(deadline));
}

Result<SnoozeResult, WindowSnoozeError> WindowManager::snoozeWindow(WindowNumber windowID, double deadline) {
    Logger& logger = context_.logger();
    // Each refusal below goes through here, so the caller's error and the logged warning carry the
    // same message.
    const auto refused = [&](WindowSnoozeError error) {
        logger.log(LogLevel::warn, "snooze refused: wid=" + std::to_string(windowID) + " " + error.message);
        return Result<SnoozeResult, WindowSnoozeError>(std::move(error));
    };
    const auto found = locateWindow(windowID);
    if (!found) return refused(notManaged(windowID));
    const auto identity = snoozeReference().capture(found->window->element);
    if (!identity) return refused(identity.error());
    if (auto outcome = snoozes().snooze(*identity, deadline); !outcome) return refused(outcome.error());
    logger.log(LogLevel::info, "snooze scheduled: wid=" + std::to_string(windowID) +
                                   " deadline=" + WindowSnoozeController::secondsText(deadline));
    // The reported deadline is cut to whole seconds, while the controller was given the unrounded
    // value: for 1000.7 the result says 1000.
    return SnoozeResult{windowID, wholeSeconds(WindowSnoozeController::date(deadline))};
}

Result<bool, WindowSnoozeError> WindowManager::unsnooze(WindowNumber windowID) {
    const auto found = locateWindow(windowID);
    if (!found) return notManaged(windowID);
    return snoozes().unsnoozeChecked(found->window->element);
}

void WindowManager::closeSnoozePicker() {
    // Cleared first: the closing picker's `onClose` finds no picker of its own to clear.
    if (const auto picker = std::exchange(snoozePicker, nullptr)) picker->close();
}

void WindowManager::snoozeSelectedWindow(WindowNumber windowID) {
    closeSnoozePicker();
    ProcessInfo& process = context_.host().processInfo();
    const auto now = process.wallClock();
    // Title and note start out describing a window that cannot be found. In that case the picker
    // still opens, but is told that there is no identity to snooze.
    std::string title = "Window unavailable";
    std::optional<std::string> note = "The selected window is no longer available.";
    std::optional<WindowSnoozeIdentity> identity;
    std::optional<WindowSnoozeRecord> existing;
    if (const auto found = locateWindow(windowID)) {
        const AXElement element = found->window->element;
        note.reset();
        // A failed capture does not end the method: the title and any open record are still read,
        // and the error becomes the note.
        if (auto captured = snoozeReference().capture(element)) identity = *captured;
        else note = captured.error().message;
        if (auto record = snoozes().record(element); record && record->phase != WindowSnoozePhase::restored)
            existing = record;
        title = found->window->refreshTitle(context_.axClient(), process.uptime());
        // Asked for just with an identity, as it would otherwise replace the capture error in the
        // note.
        if (identity) note = snoozes().statusMessage(element);
    }
    auto date = now + std::chrono::seconds(static_cast<std::int64_t>(pickerDefaultWait));
    // An open snooze offers its own deadline if that is still ahead. With now at 1000, a deadline
    // of 1500 is offered as it is, while one of 900 gives way to the default, 4600.
    if (existing && existing->deadline > WindowSnoozeController::seconds(now))
        date = WindowSnoozeController::date(existing->deadline);

    auto picker = std::make_shared<WindowSnoozePicker>(context_, date, title, note, identity.has_value());
    std::weak_ptr<WindowManager> weak = weak_from_this();
    // Keeps the identity captured when the picker opened, so confirming does not look the window
    // up again by number.
    picker->onConfirm = [weak, identity](WindowSnoozePicker::Date chosen) -> Result<void, WindowSnoozeError> {
        const auto self = weak.lock();
        if (!self || !identity) return WindowSnoozeError{"The selected window is unavailable."};
        return self->snoozes().snooze(*identity, chosen);
    };
    // A shared pointer inside the picker's own callback would form a cycle and keep the picker
    // alive for good.
    std::weak_ptr<WindowSnoozePicker> weakPicker = picker;
    picker->onClose = [weak, weakPicker] {
        const auto self = weak.lock();
        if (!self) return;
        const auto closing = weakPicker.lock();
        // A newer picker may have taken the place by now, and closing the old one must not clear
        // it.
        if (self->snoozePicker == closing) self->snoozePicker.reset();
    };
    if (collaborators.willPresentModal) collaborators.willPresentModal();
    // Stored before it is shown, so the manager owns the picker and `onClose` can find it as soon
    // as it is on screen.
    snoozePicker = picker;
    picker->show();
}

std::vector<SnoozeInfo> WindowManager::snoozeInfos() {
    std::vector<SnoozeInfo> infos;
    const double now = context_.host().processInfo().uptime();
    // Works on a copy of the records, so the loop does not depend on the controller's list staying
    // unchanged during the calls inside it.
    for (const WindowSnoozeRecord& record : std::vector(snoozes().records())) {
        if (record.phase == WindowSnoozePhase::restored) continue;
        SnoozeInfo info;
        info.windowID = record.identity.windowID;
        // A matching window number is not enough, the process must match too. Otherwise the snooze
        // is still listed, with app and title left at their defaults.
        if (const auto found = locateWindow(record.identity.windowID);
            found && found->window->app.pid == record.identity.pid) {
            info.app = found->window->app.localizedName;
            info.title = found->window->refreshTitle(context_.axClient(), now);
        }
        info.deadline = wholeSeconds(WindowSnoozeController::date(record.deadline));
        info.phase = std::string(toString(record.phase));
        info.quiet = record.quietUntilSelected;
        info.deferred = snoozes().deferral(record.id);
        infos.push_back(std::move(info));
    }
    return infos;
}

}  // namespace kestrune
