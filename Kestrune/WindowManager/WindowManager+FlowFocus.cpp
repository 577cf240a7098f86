/*
 * Moves the focus along one line of windows that runs over the displays from left to right. A step
 * builds the slots, finds the current one, works out the target from the offset and applies the
 * focus on the target's canvas. Displays that look idle can be left unscanned; if the target lands
 * on one of them, the slots are built again with that display as the anchor before the focus
 * moves. Scans put off this way are left to a delayed refresh, which further steps push back.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/NavigationTimings.hpp"

#include <algorithm>
#include <limits>

namespace kestrune {

namespace {

constexpr double freshFlowModel = 3.0;
// A pause longer than this many seconds between two deferrals of a canvas starts a new run.
constexpr double deferralGap = 0.5;
// Once a run of deferrals is this many seconds old, the scan is no longer put off.
constexpr double deferralRunLimit = 3.0;
constexpr double healDelay = 0.5;
constexpr std::int32_t userDesktopType = 0;

}  // namespace

std::vector<DisplayInfo> WindowManager::sortedDisplays() {
    std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    // The sort is stable, so displays with the same left edge, such as one above the other, keep
    // the order they were listed in.
    std::stable_sort(displays.begin(), displays.end(),
                     [](const DisplayInfo& a, const DisplayInfo& b) { return a.frameFull.minX() < b.frameFull.minX(); });
    return displays;
}

WindowManager::FlowBuild WindowManager::flowSlots(const std::optional<std::string>& anchor) {
    ProcessInfo& info = context_.host().processInfo();
    // A build without an anchor counts as a new key press. A rebuild with an anchor skips this
    // block, so one press is marked once and doesn't extend the quiet and active periods again.
    if (!anchor) {
        const double now = info.uptime();
        context_.tileFrameMeter().mark("key", now);
        if (context_.benchSwitches().isOn(BenchSwitch::floatquiet))
            context_.deadlines().floatPollQuietUntil = now + NavigationTimings::floatQuietSeconds;
        context_.deadlines().navigationActiveUntil = now + NavigationTimings::activeSeconds;
    }
    const std::vector<DisplayInfo> displays = sortedDisplays();
    FlowBuild build;
    bool healNeeded = false;
    std::optional<AXClient::CandidateScan> candidates;
    SkyLight& skyLight = context_.skyLight();
    const StripLayout::Configuration configuration = currentLayoutConfiguration(settings());
    const bool floats = settings().boolSetting("scrolling.flow-includes-floats", false);
    for (const DisplayInfo& display : displays) {
        const std::optional<SpaceId> read = skyLight.managedDisplayCurrentSpace(display.uuid);
        // A Space that can't be read becomes 0. It passes the type test below and gets a canvas
        // under that key, so the display stays in the flow.
        const SpaceId space = read.value_or(0);
        if (space != 0 && skyLight.rawSpaceType(space) != userDesktopType) continue;
        const SpaceKey key{display.uuid, space};
        std::shared_ptr<Canvas>& held = model.canvases[key];
        if (!held) held = std::make_shared<Canvas>(key);
        // A copy of the pointer rather than the map reference, so the canvas stays alive even if
        // its map entry changes during the reconcile.
        const std::shared_ptr<Canvas> canvas = held;
        // An empty anchor equals no uuid, so a plain build forces no display to rescan.
        const bool isAnchor = anchor == display.uuid;
        bool rescan = isAnchor;
        // A captured strip that still matches the model (shown or ready to be) stands for its windows.
        if (snapshotScroll().sceneMatches(*canvas, display) || !canvasNeedsRescan(*canvas, display, freshFlowModel)) {
            // The model is good enough for this step, but one that fails the healStaleness limit
            // still asks for a refresh afterwards.
            healNeeded = healNeeded || canvasNeedsRescan(*canvas, display, NavigationTimings::healStaleness);
        } else if (!isAnchor && shouldDeferIdleScan(*canvas, display)) {
            build.deferred.insert(display.uuid);
            healNeeded = true;
        } else {
            rescan = true;
        }
        if (rescan) {
            // Candidates are gathered at most once per build, and not at all when no display is
            // rescanned.
            if (!candidates) candidates = context_.axClient().candidateApplications();
            reconcileLabelled(canvas, display, &displays, &*candidates, nullptr, std::nullopt);
        }
        pack(*canvas, configuration, context_.logger());
        const Canvas::WindowList tiled = canvas->tiledWindows();
        // Slots follow the navigation order, while the index stored in each is the window's place
        // among the tiles. A window without such an index gets no slot here.
        for (const auto& window : canvas->navigationOrder(configuration))
            if (const auto index = canvas->tiledIndex(window)) build.slots.push_back(FlowSlot{canvas, display, index, window});
        // Floats come after the tiles of their own display. Their empty index is what flowFocus
        // later tells them by.
        if (floats)
            for (const auto& window : canvas->floatingWindows())
                build.slots.push_back(FlowSlot{canvas, display, std::nullopt, window});
    }
    scheduleTrailingHeal(healNeeded);
    if (!build.deferred.empty())
        context_.logger().log(LogLevel::info, "IDLENOSCAN deferred " + std::to_string(build.deferred.size()) +
                                                  " display(s) to the trailing heal");
    return build;
}

// Tries the flow anchor, then the system's focused window, then the focused window of the canvas
// under the pointer; a source whose window has no slot falls through to the next. The last resort
// is 0, which looks the same as a real match on the first slot, so callers check for empty slots
// first.
std::size_t WindowManager::currentFlowIndex(const std::vector<FlowSlot>& slots) {
    const auto slotOf = [&](WindowNumber id) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i].window->windowID == id) return i;
        return std::nullopt;
    };
    if (flowAnchorID())
        if (auto slot = slotOf(*flowAnchorID())) return *slot;
    if (const auto front = context_.axClient().frontmostFocusedWindow())
        if (const auto id = axWindowNumber(context_.host().accessibility(), front->window); id && *id != 0)
            if (auto slot = slotOf(*id)) return *slot;
    if (const auto display = DisplayInfo::underPointer(context_.displayModel()))
        if (const auto found = currentCanvas(*display))
            if (const auto focused = found->first->focusedWindow())
                for (std::size_t i = 0; i < slots.size(); ++i)
                    if (slots[i].window == focused) return i;
    return 0;
}

// Works in signed numbers, so delta -1 from slot 0 doesn't turn into a huge unsigned value. The
// slots must not be empty.
std::size_t WindowManager::flowTargetIndex(std::size_t current, std::int64_t delta,
                                           const std::vector<FlowSlot>& slots) const {
    return static_cast<std::size_t>(wrappedTarget(static_cast<std::int64_t>(current), delta,
                                                  static_cast<std::int64_t>(slots.size()), wrapAtEnds()));
}

// Asking has an effect: each call that gets as far as the run either records a deferral for the
// canvas or ends its run.
bool WindowManager::shouldDeferIdleScan(const Canvas& canvas, const DisplayInfo& display) {
    const BenchSwitches& switches = context_.benchSwitches();
    if (!switches.isOn(BenchSwitch::idlenoscan)) return false;
    const std::optional<bool> hostall = switches.value(BenchSwitch::hostall);
    // An explicit hostall value wins in both directions. Without one, the mode needs OS major
    // version 27 or later, a tile host that hasn't failed and both mover gates.
    const bool hostAllMode = hostall ? *hostall
                                     : context_.host().processInfo().osVersion().major >= 27 &&
                                           !tileHosting.tileHostFailed && context_.spaceMover().tileHostGate() &&
                                           context_.spaceMover().asyncMoveGate();
    if (!hostAllMode) return false;
    // With an infinite limit, age alone gives no reason to rescan, so a canvas that still needs
    // one is not put off.
    if (canvasNeedsRescan(canvas, display, std::numeric_limits<double>::infinity())) return false;
    const double now = context_.host().processInfo().uptime();
    auto& runs = refreshing.idleScanRuns;
    const auto found = runs.find(canvas.key);
    const RefreshState::IdleScanRun run = found == runs.end() ? RefreshState::IdleScanRun{now, now} : found->second;
    double start = run.since;
    // A run starts over after a long pause, or when the canvas was reconciled since it began.
    // Example: presses every 0.4 s from 10.0, with no reconcile in between, are deferred up to
    // 12.8, when the run is 2.8 s old. At 13.2 it is 3.2 s old, so the scan goes ahead.
    if (now - run.last > deferralGap)
        start = now;
    else if (!canvas.lastReconciledAt)
        start = run.since <= 0 ? now : run.since;
    else
        start = run.since <= *canvas.lastReconciledAt ? now : run.since;
    if (now - start < deferralRunLimit) {
        runs[canvas.key] = RefreshState::IdleScanRun{start, now};
        return true;
    }
    // Without its entry, the next deferral of this canvas counts from zero.
    runs.erase(canvas.key);
    return false;
}

// A pending refresh that isn't the heal is left alone. A pending heal is cancelled and scheduled
// anew even when this build needs none, so quick presses keep moving it back until they stop.
void WindowManager::scheduleTrailingHeal(bool needed) {
    RefreshState& r = refreshing;
    const bool isHeal = r.refreshWork && focus.navHealRefresh && *r.refreshWork == *focus.navHealRefresh;
    if (r.refreshWork && !isHeal) return;
    if (r.refreshWork) {
        r.refreshWork->cancel();
        r.refreshWork.reset();
        r.refreshDeadline.reset();
    } else if (!needed) {
        return;
    }
    scheduleRefresh(false, false, healDelay);
    // Kept so that the next call can tell the heal from another refresh.
    focus.navHealRefresh = r.refreshWork;
}

// Returns false when there are no slots and also when the target is the current slot; in the
// second case the focus is still applied.
bool WindowManager::flowFocus(std::int64_t delta) {
    FlowBuild build = flowSlots(std::nullopt);
    if (build.slots.empty()) return false;
    std::size_t current = currentFlowIndex(build.slots);
    std::size_t target = flowTargetIndex(current, delta, build.slots);
    std::set<std::string> visited;
    // Each round can rebuild for one deferred display, and a rebuild may add or remove windows, so
    // both indexes are worked out again. The count from the first build and the visited set keep
    // the loop finite.
    const std::size_t rounds = build.deferred.size();
    for (std::size_t round = 0; round < rounds; ++round) {
        const std::string& toUUID = build.slots[target].display.uuid;
        if (toUUID == build.slots[current].display.uuid || !build.deferred.count(toUUID) || visited.count(toUUID))
            break;
        visited.insert(toUUID);
        // toUUID refers into build.slots, which the assignment below replaces, so the anchor is a
        // string of its own.
        const std::string anchor = toUUID;
        build = flowSlots(anchor);
        if (build.slots.empty()) return false;
        current = currentFlowIndex(build.slots);
        target = flowTargetIndex(current, delta, build.slots);
    }

    const FlowSlot& slot = build.slots[target];
    Canvas& canvas = *slot.canvas;
    model.activeDesktopKey = canvas.key;
    // The next press looks at this anchor first, so it continues from here even if the system
    // still reports the old focus.
    setFlowAnchorID(slot.window->windowID);
    snoozeSelectionNoted(*slot.window);
    std::string suffix;
    // A float has no place among the tiles, so the canvas keeps its focusedIndex and the window is
    // raised directly.
    if (!slot.index) {
        focus.nativeSelectionGeneration += 1;
        requestMinimapPublish(canvas, slot.display, false, false);
        raiseAndFocus(*slot.window, true, true);
        suffix = " (float)";
    } else {
        // Must be read before focusedIndex changes, since the reveal below is given the window
        // that had the focus until now.
        const auto previous = canvas.focusedWindow();
        canvas.focusedIndex = *slot.index;
        canvas.recordFocusSelection();
        canvas.revealFocusedStackMember(previous ? std::optional(previous->windowID) : std::nullopt);
        scrollToFocus(canvas, slot.display);
        realizeNavigation(canvas, slot.display, slot.window->windowID);
    }
    warpCursorForFocus(slot.display);
    context_.logger().log(LogLevel::info, "flow focus " + std::to_string(target) + "/" +
                                              std::to_string(build.slots.size()) + " on " +
                                              slot.display.uuid.substr(0, 8) + ": '" + slot.window->lastKnownTitle +
                                              "'" + suffix);
    return current != target;
}

}  // namespace kestrune
