/*
 * Each tick looks at which floats exist, does the host, raise and dim work that is due, and books
 * the next tick as a delayed main-queue call. What carries over between ticks lies in the
 * manager's float state (booked work, host space, fallback set) and in the process context's
 * deadlines (the run of skipped ticks). One FloatPollTick passes through host sync, raise and dim
 * in that order, so a later step can see that an earlier one raised something. The raise compares
 * the on-screen order with the canvas's floats and tiles; the dump logs the same comparison
 * without raising.
 */
#include "Kestrune/FloatingWindows/FloatZOrderPoll.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/Snooze/WindowSnoozePicker.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Admission/WindowAdmission.hpp"
#include "KestruneRules/Floating/FloatZOrder.hpp"
#include "Platform/Accessibility/AXError.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// A tile that is minimized, hidden with its application or suspended for full screen does not
// count as one the floats have to stand above.
bool orderTiled(const ManagedWindow& window) {
    return !window.isFloating() && !window.minimized && !window.hiddenByApp && !window.nativeFullscreenSuspended;
}

bool hasVisibleFloatIn(const Canvas& canvas) {
    return std::any_of(canvas.windows.begin(), canvas.windows.end(),
                       [](const auto& window) { return FloatPollTick::isVisibleFloat(*window); });
}

// Ids 12 and 40 give "[12, 40]", an empty list "[]".
std::string raisedList(const std::vector<WindowNumber>& ids) {
    std::string out = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? ", " : "") + std::to_string(ids[i]);
    return out + "]";
}

}  // namespace

// Answers without counting: the caller adds one to floatQuietSkipped after each true. A count of 0
// therefore marks the start of a run and sets its start time. With a run begun at uptime 50.0,
// ticks are skipped while now is below 51.0; the first tick from 51.0 on runs, and the next quiet
// tick opens a new run.
bool FloatZOrderPoll::quietShouldSkip(ProcessContext& context) {
    if (!context.benchSwitches().isOn(BenchSwitch::floatquiet)) return false;
    ProcessWideDeadlines& state = context.deadlines();
    const double now = context.host().processInfo().uptime();
    if (now >= state.floatPollQuietUntil && !context.hostGlide().isActive()) return false;
    if (state.floatQuietSkipped == 0) state.floatQuietFirstSkipAt = now;
    if (now - state.floatQuietFirstSkipAt < quietCapSeconds) return true;
    context.logger().log(LogLevel::info, "FLOATQUIET cap: " + std::to_string(state.floatQuietSkipped) +
                                             " poll tick(s) skipped in a row, running one");
    // Zero here also keeps tick() from logging the same run a second time.
    state.floatQuietSkipped = 0;
    return false;
}

// Every path ends in schedule(), skipped and paused ticks included; an early return added here
// would stop the poll for good.
void FloatZOrderPoll::tick() {
    FloatState& floats = manager_.floats;
    ProcessContext& context = manager_.context();
    // When the tick is called while another is still booked, that one is cancelled, or two chains
    // of ticks would run side by side.
    if (floats.floatPollWork) floats.floatPollWork->cancel();
    floats.floatPollWork.reset();

    // Floats of Desktops not shown count, and so do floats suspended for full screen.
    bool anyFloat = false;
    for (const auto& [key, canvas] : manager_.model.canvases)
        for (const auto& window : canvas->windows)
            if (window->isFloating() && !window->minimized && !window->hiddenByApp) anyFloat = true;
    const Scratchpad& scratchpad = manager_.scratchpad();
    const bool scratchpadFloat = scratchpad.visible() && hasVisibleFloatIn(*scratchpad.canvas);
    const bool paused = manager_.tileHosting.tilingPaused;
    // The picker stands over the strip: no float is raised or dimmed while it shows.
    const bool picking = manager_.snoozePicker && manager_.snoozePicker->windowVisible();
    // This pass lies outside the quiet check, so the scratchpad's floats are served even in ticks
    // that the other floats skip.
    if (scratchpadFloat && !paused && !picking) {
        FloatPollTick own(manager_);
        const FloatPollTick::FocusRead focus = own.focusedWindow();
        manager_.scratchpadFloatPollTick(own.windowList(), focus);
    }

    // While tiling is paused neither branch runs: host and scrims stay as they are, and the tick
    // just books the next one at the idle interval.
    if (!paused && picking) {
        manager_.tearDownFloatScrims(true);
    } else if (!paused) {
        if (anyFloat) {
            ProcessWideDeadlines& quiet = context.deadlines();
            if (quietShouldSkip(context)) {
                ++quiet.floatQuietSkipped;
            } else {
                // Reached when the quiet time ended before the cap; the run is logged once and its
                // count cleared.
                if (quiet.floatQuietSkipped > 0) {
                    context.logger().log(LogLevel::info, "FLOATQUIET skipped " + std::to_string(quiet.floatQuietSkipped) +
                                                             " poll tick(s)");
                    quiet.floatQuietSkipped = 0;
                }
                FloatPollTick pass(manager_);
                if (manager_.floatHostActive()) {
                    manager_.syncFloatHost(pass);
                    // The fallback set is read after the sync, which may have changed it. An empty
                    // set skips the raise altogether, while nullopt further down means every
                    // visible float.
                    if (!floats.floatHostFallback.empty())
                        raiseAboveStrip(pass, std::optional<std::set<WindowNumber>>(floats.floatHostFallback));
                } else {
                    if (floats.floatHostSpace) {
                        // A host left over while inactive goes, except under the overview.
                        const FloatPollTick::WindowList* list = pass.windowList();
                        // A null list counts as no overview, so the host goes then too.
                        if (!list || !list->missionControlOpen) manager_.tearDownFloatHost();
                    }
                    raiseAboveStrip(pass, std::nullopt);
                }
                manager_.updateFloatDim(pass);
            }
        } else {
            takeDownWithoutFloats();
        }
    }
    // Skipped ticks keep the busy pace, so work resumes within about 0.025 s of the quiet time's
    // end.
    schedule((anyFloat || scratchpadFloat) && !paused ? busyInterval : idleInterval);
}

// With no host there are just the scrims to remove. Otherwise the window list is searched for the
// shield first, and a list that cannot be read keeps the host for a later tick to decide.
void FloatZOrderPoll::takeDownWithoutFloats() {
    FloatState& floats = manager_.floats;
    if (!floats.floatHostSpace) return manager_.tearDownFloatScrims(true);
    Host& host = manager_.context().host();
    const auto answer = host.graphics().windowList(windowListOption::onScreenWithoutDesktop, 0);
    const PlistArray* entries = answer ? answer->asArray() : nullptr;
    bool shield = false;
    bool readable = entries != nullptr;
    if (entries)
        for (const PlistValue& value : *entries) {
            const PlistDictionary* entry = value.asDictionary();
            if (!entry) {
                // One entry of an unexpected kind makes the whole list count as unreadable, since
                // the shield could be that entry.
                readable = false;
                break;
            }
            if (MissionControlLabelOverlay::isExposeShieldWindow(host.processInfo(), *entry)) shield = true;
        }
    if (!readable || !shield) manager_.tearDownFloatHost();
    manager_.tearDownFloatScrims(true);
}

// The booked call holds the manager weakly, so a waiting tick does not keep it alive and does
// nothing once it is gone.
void FloatZOrderPoll::schedule(double seconds) {
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    MainQueue& queue = manager_.context().host().mainQueue();
    manager_.floats.floatPollWork = queue.after(seconds, [weak] {
        if (const auto self = weak.lock()) self->floatPollTick();
    });
}

void FloatZOrderPoll::raiseAboveStrip(FloatPollTick& tick, const std::optional<std::set<WindowNumber>>& only) {
    if (!manager_.startup.started || manager_.desktops.isSendingWindow) return;
    OperationLabelScope label(manager_.context().operationLabels(), "float poll");
    for (const auto& [canvas, display] : tick.contexts())
        if (hasVisibleFloatIn(*canvas)) raise(*canvas, display, tick, only);
}

// The gates come first: no send or live drag in progress, no overview, and the canvas must belong
// to the Desktop its display shows at this moment. An unknown current space ends the call as well.
void FloatZOrderPoll::raise(const Canvas& canvas, const DisplayInfo& display, FloatPollTick& tick,
                            const std::optional<std::set<WindowNumber>>& only) {
    if (!hasVisibleFloatIn(canvas) || manager_.desktops.isSendingWindow) return;
    if (manager_.drag.liveDragReorder.count(canvas.key)) return;
    if (const auto* list = tick.windowList(); list && list->missionControlOpen) return;
    ProcessContext& context = manager_.context();
    if (canvas.key.spaceID == 0 || canvas.key.displayUUID != display.uuid) return;
    const auto current = context.skyLight().managedDisplayCurrentSpace(display.uuid);
    if (!current || *current != canvas.key.spaceID) return;
    const FloatPollTick::WindowList* list = tick.windowList();
    if (!list) return;

    AXClient& ax = context.axClient();
    ProcessInfo& processInfo = context.host().processInfo();
    const double now = processInfo.uptime();
    std::set<WindowNumber> floatIds;
    // Raw pointers into canvas.windows, valid for this call as long as the canvas's windows are
    // not changed meanwhile.
    std::map<WindowNumber, const ManagedWindow*> index;
    std::set<WindowNumber> tiled;
    for (const auto& window : canvas.windows) {
        if (orderTiled(*window)) tiled.insert(window->windowID);
        if (!FloatPollTick::isVisibleFloat(*window)) continue;
        index.emplace(window->windowID, window.get());
        // Floats left out by these three checks stay where they are in the order; the tiles in
        // front of them cause no raise.
        if (const auto record = manager_.snoozes().record(window->element); record && record->quietUntilSelected)
            continue;
        if (ax.raiseBackoff.isWaiting(window->pid, now)) continue;
        if (only && !only->count(window->windowID)) continue;
        floatIds.insert(window->windowID);
    }
    if (floatIds.empty()) return;
    // The cheap check first: the focus query below only when a raise is due.
    if (FloatZOrder::raisePlan(list->frontToBack, floatIds, tiled).empty()) return;

    std::optional<Pid> currentPid;
    if (const auto front = context.host().workspace().frontmostApplication()) currentPid = front->pid;
    // The focused window's application takes precedence over the workspace's frontmost one. Its
    // number is asked for separately, and 0 is not taken as a window.
    if (const auto focused = ax.frontmostFocusedWindow()) {
        currentPid = focused->application.pid;
        if (const auto number = axWindowNumber(context.host().accessibility(), focused->window); number && *number != 0)
            tiled.erase(*number);
    }
    // Tiles of the application in use may cover floats. If tile 7 of that application is in front
    // of float 9, 7 leaves the set and no longer counts against 9 in the second plan.
    if (currentPid)
        for (const auto& window : canvas.windows)
            if (window->pid == *currentPid) tiled.erase(window->windowID);
    const std::vector<WindowNumber> plan = FloatZOrder::raisePlan(list->frontToBack, floatIds, tiled);
    if (plan.empty()) return;

    std::vector<WindowNumber> raised;
    for (WindowNumber wid : plan) {
        const auto found = index.find(wid);
        if (found == index.end()) continue;
        const ManagedWindow& window = *found->second;
        // Asked again with a fresh time, because a raise earlier in this loop may have put the
        // same application on hold. Its second float is then passed over instead of waiting
        // through another time-out.
        if (ax.raiseBackoff.isWaiting(window.pid, processInfo.uptime())) continue;
        const AXErr result = ax.raise(window.element);
        ax.raiseBackoff.note(window.pid, result == axError::cannotComplete, processInfo.uptime());
        // Counts the attempt whatever its result, so the tick is marked stale after a failed raise
        // too.
        raised.push_back(wid);
    }
    if (raised.empty()) return;
    // The tick's window list was read before these raises and may no longer show the true order.
    tick.staleAfterRaise = true;
    context.logger().log(LogLevel::info, "float z-order " + shortUUID(display.uuid) + ": raised " + raisedList(raised) +
                                             " above tiled strip");
}

// Raises nothing itself: an empty raise plan is what floatsOnTop=true means. Focus and back-off
// are not considered here, so false can appear while the poll has no raise to make.
void FloatZOrderPoll::dump() {
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    const auto display = DisplayInfo::underPointer(context.displayModel());
    const auto current = display ? manager_.currentCanvas(*display) : std::nullopt;
    if (!display || !current) return logger.log(LogLevel::info, "floatZOrder dump: no current canvas");
    const std::shared_ptr<Canvas> canvas = current->first;
    // Reconciles first, so the two sets below are built from the canvas as it stands after that.
    manager_.reconcileLabelled(canvas, *display, nullptr, nullptr, nullptr, std::nullopt);

    std::set<WindowNumber> floatIds;
    std::set<WindowNumber> tiled;
    for (const auto& window : canvas->windows) {
        if (FloatPollTick::isVisibleFloat(*window)) floatIds.insert(window->windowID);
        if (orderTiled(*window)) tiled.insert(window->windowID);
    }
    Host& host = context.host();
    const auto answer = host.graphics().windowList(windowListOption::onScreenOnly, 0);
    const PlistArray* entries = answer ? answer->asArray() : nullptr;
    if (!entries) return logger.log(LogLevel::info, "floatZOrder dump: CGWindowList read failed");
    using namespace windowListFields;
    const WindowLevels& levels = context.floatWindowLevels().admission;
    std::vector<WindowNumber> order;
    std::string listed;
    for (const PlistValue& value : *entries) {
        const PlistDictionary* entry = value.asDictionary();
        if (!entry) continue;
        const auto layer = wholeNumber(field(*entry, "kCGWindowLayer"));
        const auto wid = windowNumber(field(*entry, "kCGWindowNumber"));
        if (!layer || !wid || !WindowAdmission::isManageableLevel(*layer, levels)) continue;
        // The order takes in every window at a manageable level, known or not, while the printed
        // list has just those of this canvas. With float 5, unknown window 8 and tile 9, the plan
        // sees all three and the log shows "5:F, 9:T".
        order.push_back(*wid);
        const char* kind = floatIds.count(*wid) ? ":F" : tiled.count(*wid) ? ":T" : nullptr;
        if (!kind) continue;
        listed += (listed.empty() ? "" : ", ") + std::to_string(*wid) + kind;
    }
    const bool onTop = FloatZOrder::raisePlan(order, floatIds, tiled).empty();
    logger.log(LogLevel::info, "floatZOrder dump " + shortUUID(display->uuid) + ": [" + listed +
                                   "] floatsOnTop=" + (onTop ? "true" : "false"));
}

}  // namespace kestrune
