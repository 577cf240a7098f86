/*
 * scheduleScratchpadFocusSettle takes an activation and either shows the shelf directly or starts
 * focusSettleRun, which waits and then decides. The time of the activation, t, travels along the
 * whole path, and user input, swipes and navigation are judged against it. pad.pendingFocus holds
 * at most one settle; pad.returnTarget carries the origin from scheduling to the decision and is
 * dropped when the shelf is not shown. The run holds the manager weakly and locks it anew after
 * each wait, because the manager, the member or the display may be gone by then.
 */
#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

// An activation into the hidden shelf does not show it at once: the system
// may still focus a sibling, switch Desktops or hand the activation back.
// The settle waits, looks at what really has focus and then shows the shelf
// with the member, undoes the system's switch, waits for an ordinary
// activation to land, or leaves everything as it is.

namespace kestrune {

namespace {

// For log lines only: a missing ID prints as 0.
std::string idText(std::optional<std::uint64_t> value) { return std::to_string(value.value_or(0)); }

/// The member's index in the shelf's tiled list.
std::optional<std::int64_t> tiledIndex(const Canvas& canvas, WindowNumber window) {
    const auto tiled = canvas.tiledWindows();
    const auto at =
        std::find_if(tiled.begin(), tiled.end(), [&](const auto& each) { return each->windowID == window; });
    if (at == tiled.end()) return std::nullopt;
    return static_cast<std::int64_t>(at - tiled.begin());
}

}  // namespace

// Reads the frontmost application and its focused window in one go, so a decision can compare the
// two. With no frontmost application the result stays at its defaults.
ScratchpadShelf::FrontFocus ScratchpadShelf::readFrontFocus() {
    ProcessContext& context = manager_.context();
    FrontFocus focus;
    const auto front = context.host().workspace().frontmostApplication();
    if (!front) return focus;
    focus.front = front->pid;
    const auto read = context.axClient().focusedWindow(front->pid);
    focus.outcome = read.outcome;
    if (read.outcome == AXClient::FocusedWindow::Outcome::window && read.element)
        focus.number = axWindowNumber(context.host().accessibility(), *read.element);
    else if (read.outcome == AXClient::FocusedWindow::Outcome::window)
        focus.outcome = AXClient::FocusedWindow::Outcome::unreadable;
    return focus;
}

std::optional<WindowNumber> ScratchpadShelf::focusedWindowOf(Pid pid) {
    ProcessContext& context = manager_.context();
    const auto read = context.axClient().focusedWindow(pid);
    if (read.outcome != AXClient::FocusedWindow::Outcome::window || !read.element) return std::nullopt;
    const auto number = axWindowNumber(context.host().accessibility(), *read.element);
    // A window number of 0 is treated as no window.
    return number && *number != 0 ? number : std::nullopt;
}

bool ScratchpadShelf::followingActivations() const {
    return manager_.context().host().processInfo().osVersion().major >= followActivationMajor &&
           computerUseCompatibility();
}

bool ScratchpadShelf::overviewShowing() const {
    return manager_.tileHosting.tileOverviewHeld || manager_.context().missionControlPresence().isOpen;
}

// Returns false only when the shelf has no record of the window. True means the activation is
// taken care of, though nothing may be on screen yet. Without followingActivations the settle is
// skipped and the shelf is shown at once.
bool ScratchpadShelf::scheduleScratchpadFocusSettle(WindowNumber window, std::optional<double> at) {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    const double t = at.value_or(context.host().processInfo().uptime());
    // The later activation wins: a settle waiting for another member is cancelled. A window that
    // is no member cancels nothing.
    if (pad.pendingFocus && pad.pendingFocus->wid != window && pad.isMember(window)) pad.cancelPendingFocus();
    const auto record = shelfRecord(window);
    if (!record) return false;
    if (!followingActivations()) return showScratchpadByActivation(window, t);
    if (pad.visible()) {
        // An unparked member of a visible shelf has nothing to wait for; a parked one goes through
        // the settle.
        if (!record->parked) return showScratchpadByActivation(window, t);
        if (pad.pendingFocus) return true;
    } else {
        // A repeated report joins the settle already running, which keeps its first t.
        if (pad.pendingFocus) return true;
        const auto display =
            pad.displayUUID ? displayInfoForUUID(context.displayModel(), *pad.displayUUID) : std::nullopt;
        // The origin is recorded before the wait, as the system may switch Desktops during it.
        // This is skipped during a slide, soon after a hide and soon after a navigation, when the
        // current Desktop may not be where the user was.
        if (display && !pad.slideCompletion && t - pad.hiddenAt >= settleSeconds) {
            // deadline minus 2 serves as the time of the navigation: a deadline of 102 gives 100.
            // Without a navigation, minus infinity makes the age infinite, so the test below
            // passes.
            const double navigated = pad.hiddenNavigation ? pad.hiddenNavigation->deadline - 2
                                                          : -std::numeric_limits<double>::infinity();
            if (t - navigated >= navigationBack) recordScratchpadReturnTarget(*record, *display, t);
        }
    }
    if (context.logger().devLogEnabled())
        context.logger().log(LogLevel::info,
                             "scratchpad: focus settle scheduled wid=" + std::to_string(window) +
                                 " hideAge=" + std::to_string(t - pad.hiddenAt) + " origin=" +
                                 idText(pad.returnTarget ? std::optional(pad.returnTarget->space) : std::nullopt));
    // Manager and member go in as weak pointers, so a waiting settle keeps neither alive. The
    // activation selection is copied now, and later selections do not alter this run.
    Task<> task = focusSettleRun(manager_.weak_from_this(), record, window, pad.activationSelection, t);
    task.start(context.host().mainQueue());
    pad.pendingFocus = Scratchpad::PendingFocus{window, std::move(task)};
    return true;
}

// Waits, reads the real focus, in one case waits again, and then takes the first outcome that
// fits. The selection is the one noted at scheduling, and t is the activation it is compared with.
Task<> ScratchpadShelf::focusSettleRun(std::weak_ptr<WindowManager> weak, std::weak_ptr<ManagedWindow> member,
                                       WindowNumber window, std::optional<Scratchpad::ActivationSelection> selection,
                                       double t) {
    // A cancelled run leaves without touching pendingFocus, which may already hold the settle that
    // replaced it.
    if (!co_await task::sleep(settleSeconds)) co_return;
    if (co_await task::isCancelled()) co_return;

    // What the settle reads, taken again after each wait.
    FrontFocus reading;
    bool input = false;
    bool fresh = false;
    Pid pid = 0;
    {
        auto manager = weak.lock();
        if (!manager) co_return;
        ProcessContext& context = manager->context();
        Logger& logger = context.logger();
        ScratchpadShelf& shelf = manager->scratchpadShelf();
        Scratchpad& pad = manager->scratchpad();
        const auto record = member.lock();
        const auto current = shelf.shelfRecord(window);
        const auto display =
            pad.displayUUID ? displayInfoForUUID(context.displayModel(), *pad.displayUUID) : std::nullopt;
        // The record must be the same object as at scheduling: a window that left the shelf and
        // came back under a new record does not count. Clearing pendingFocus lets the next
        // activation schedule again.
        if (!record || current != record || !manager->isSessionActive() || pad.heldForOverview ||
            shelf.overviewShowing() || !display) {
            pad.pendingFocus.reset();
            if (logger.devLogEnabled())
                logger.log(LogLevel::info, "scratchpad: focus settle unavailable wid=" + std::to_string(window));
            co_return;
        }
        pid = record->pid;
        reading = shelf.readFrontFocus();
        input = manager->userInputSince(t + inputGrace);
        // Fresh means the noted selection concerns the same application and lies close to t on
        // either side. It also proves that selection has a value, which the later tests rely on
        // when they dereference it.
        fresh = selection && selection->pid == pid && std::abs(selection->at - t) < freshSelection;
        if (logger.devLogEnabled()) {
            const auto known = manager->desktops.knownCurrentSpace.find(display->uuid);
            logger.log(LogLevel::info,
                       "scratchpad: focus settle wid=" + std::to_string(window) + " live=" + idText(reading.live()) +
                           " front=" + std::to_string(reading.front.value_or(0)) + " remembered=" +
                           idText(selection ? selection->wid : std::nullopt) + " current=" +
                           idText(known != manager->desktops.knownCurrentSpace.end() ? std::optional(known->second)
                                                                                      : std::nullopt) +
                           " origin=" +
                           idText(pad.returnTarget ? std::optional(pad.returnTarget->space) : std::nullopt) +
                           " input=" + (input ? "true" : "false"));
        }
        // The user picked an ordinary window of the application just before
        // the system focused the member: let that activation land first.
        if (fresh && selection->wid && !pad.isMember(*selection->wid) && reading.live() == window &&
            reading.front == pid && !input) {
            pad.returnTarget.reset();
            if (logger.devLogEnabled())
                logger.log(LogLevel::info, "scratchpad: awaiting ordinary activation wid=" + std::to_string(window) +
                                               " selected=" + std::to_string(*selection->wid));
            // Measured from the selection, not from now, so time already spent in the first wait
            // counts; if the span has passed, the wait is 0.
            const double wait = std::max(0.0, selection->at + ordinaryActivationWait -
                                                  context.host().processInfo().uptime());
            // Lets the manager go during the sleep. The context, logger, shelf and pad references
            // above hang on it, so they must not be used after this line; what is needed is
            // fetched again.
            manager.reset();
            if (!co_await task::sleep(wait)) co_return;
            manager = weak.lock();
            if (!manager) co_return;
            ScratchpadShelf& again = manager->scratchpadShelf();
            reading = again.readFrontFocus();
            input = manager->userInputSince(t + inputGrace);
            if (manager->context().logger().devLogEnabled())
                manager->context().logger().log(
                    LogLevel::info, "scratchpad: ordinary activation settled wid=" + std::to_string(window) +
                                        " live=" + idText(reading.live()) +
                                        " front=" + std::to_string(reading.front.value_or(0)));
        }
    }

    auto manager = weak.lock();
    if (!manager) co_return;
    ProcessContext& context = manager->context();
    ScratchpadShelf& shelf = manager->scratchpadShelf();
    Scratchpad& pad = manager->scratchpad();
    // Nothing below suspends, so one lock and one set of references hold to the end, and the
    // settle no longer counts as pending.
    pad.pendingFocus.reset();
    const auto display = pad.displayUUID ? displayInfoForUUID(context.displayModel(), *pad.displayUUID) : std::nullopt;
    // The state is tested again because the second wait may have changed it. A swipe or navigation
    // later than t also overrides the activation: with t = 50 and a deadline of 53, the navigation
    // at 51 blocks it.
    const bool blocked = !display || !manager->isSessionActive() || pad.heldForOverview || shelf.overviewShowing() ||
                         t < pad.lastDesktopSwipeAt ||
                         (pad.hiddenNavigation && pad.hiddenNavigation->deadline - 2 > t);
    if (!blocked) {
        // Handed back to the application that was active before.
        if (fresh && ((!reading.front && !selection->outgoingPID) ||
                      (reading.front && selection->outgoingPID == reading.front))) {
            // After user input the change of focus may be the user's own, so it is not undone and
            // the tests below decide.
            if (!input) {
                shelf.undoScratchpadSwitchOnActivate(*display);
                co_return;
            }
        }
        // The plain case: the member still has focus after the wait.
        if (reading.front == pid && reading.live() == window) {
            (void)shelf.showScratchpadByActivation(window, t);
            co_return;
        }
        std::optional<SpaceId> sibling;
        if (reading.front == pid) sibling = shelf.siblingDesktop(reading.live(), pid, *display);
        // The system re-keyed a sibling on another Desktop while the member
        // was the application's selected window.
        const auto& target = pad.returnTarget;
        // The sibling must lie on a Desktop other than the origin. With an origin Space of 3, a
        // sibling on 5 brings the shelf up, while one on 3 is left with its focus.
        if (fresh && selection->wid == window && reading.front == pid && !input && reading.live() &&
            !pad.isMember(*reading.live()) && target && target->wid == window && sibling && *sibling != target->space) {
            context.logger().log(LogLevel::info, "scratchpad: retained selected member wid=" +
                                                     std::to_string(window) +
                                                     " through sibling re-key wid=" + std::to_string(*reading.live()));
            (void)shelf.showScratchpadByActivation(window, t);
            co_return;
        }
    }
    // Reached when the shelf was neither shown nor its switch undone; a stale origin must not
    // serve a later activation.
    pad.returnTarget.reset();
}

// Finds the Desktop on this display that a focused ordinary window belongs to, trying the admitted
// tile hosts, then the canvases, then the live window list. A shelf member or a window found
// nowhere gives nullopt.
std::optional<SpaceId> ScratchpadShelf::siblingDesktop(std::optional<WindowNumber> focused, Pid pid,
                                                       const DisplayInfo& display) {
    if (!focused || pad().isMember(*focused)) return std::nullopt;
    // Hosts come first, since their key names the Desktop the window belongs to. The pid must
    // match as well, so an entry for another process under the same number is ignored.
    const auto host = manager_.model.tileHosts.find(*focused);
    if (host != manager_.model.tileHosts.end() && host->second.pid == pid && host->second.admitted &&
        host->second.key.displayUUID == display.uuid)
        return host->second.key.spaceID;
    for (const auto& [key, canvas] : manager_.model.canvases) {
        if (key.displayUUID != display.uuid) continue;
        for (const auto& window : canvas->windows)
            if (window->windowID == *focused && window->pid == pid) return key.spaceID;
    }
    SkyLight& skyLight = manager_.context().skyLight();
    const auto current = skyLight.managedDisplayCurrentSpace(display.uuid);
    if (!current) return std::nullopt;
    // Windows no canvas knows can be found only on the display's current Space; other Spaces are
    // not searched.
    const auto listed = skyLight.windowsOnSpace(*current, false);
    if (listed && std::find(listed->begin(), listed->end(), *focused) != listed->end()) return current;
    return std::nullopt;
}

// False means only that the window has no shelf record. True also covers a missing display, an
// activation turned away and a retry that is still queued.
bool ScratchpadShelf::showScratchpadByActivation(WindowNumber window, double t) {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    const auto record = shelfRecord(window);
    if (!record) return false;
    const auto display = pad.displayUUID ? displayInfoForUUID(context.displayModel(), *pad.displayUUID) : std::nullopt;
    if (!display) return true;
    Canvas& canvas = *pad.canvas;
    const auto index = tiledIndex(canvas, window);
    if (pad.visible()) {
        // Layout runs only if the focused tile changes or the member is parked; the levels are
        // applied in every case, also for a floating member without an index.
        if (index && (*index != canvas.focusedIndex || record->parked)) {
            canvas.focusedIndex = *index;
            canvas.recordFocusSelection();
            layoutScratchpad(*display);
        }
        applyScratchpadLevels(window);
        return true;
    }
    const double now = context.host().processInfo().uptime();
    // An activation shortly after a navigation that hid the shelf, with that Space still current
    // and no user input since, is not followed: focus goes back to the Desktop. Clearing
    // hiddenNavigation makes this happen once per navigation.
    if (pad.hiddenNavigation && pad.hiddenNavigation->displayUUID == display->uuid) {
        const double navigated = pad.hiddenNavigation->deadline - 2;
        if (t >= navigated && t - navigated < navigationBack &&
            context.skyLight().managedDisplayCurrentSpace(display->uuid) ==
                std::optional(pad.hiddenNavigation->spaceID) &&
            !manager_.userInputSince(navigated + inputGrace)) {
            pad.hiddenNavigation.reset();
            refocusAfterScratchpad(*display);
            return true;
        }
    }
    if (pad.slideCompletion || now - pad.hiddenAt < settleSeconds) {
        std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
        // While a slide is running or the hide is recent, the show is tried again later with the
        // original t, so it is still judged by when the activation came. The retry gives up if the
        // shelf is already visible, the session is inactive, an overview is open or focus has
        // moved off the member.
        context.host().mainQueue().after(tooEarlyRetry, [weak, window, t] {
            auto manager = weak.lock();
            if (!manager) return;
            ScratchpadShelf& shelf = manager->scratchpadShelf();
            if (manager->scratchpad().visible() || !manager->isSessionActive() || shelf.overviewShowing()) return;
            if (shelf.readFrontFocus().live() != std::optional(window)) return;
            (void)shelf.showScratchpadByActivation(window, t);
        });
        return true;
    }
    if (index) {
        canvas.focusedIndex = *index;
        canvas.recordFocusSelection();
    }
    // An origin recorded at scheduling for this window and this t is kept. Recording again here
    // could replace it with a Desktop the system switched to in the meantime.
    if (!pad.returnTarget || pad.returnTarget->wid != window || pad.returnTarget->reportedAt != t)
        recordScratchpadReturnTarget(*record, *display, t);
    (void)showScratchpad(*display, record);
    undoScratchpadSwitchOnActivate(*display);
    context.logger().log(LogLevel::info, "scratchpad: shown by activation of wid=" + std::to_string(window));
    return true;
}

}  // namespace kestrune
