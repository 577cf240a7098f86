/*
 * Carries navigation through to the real windows, merging fast presses so that the native work can
 * trail behind the model. realizeNavigation either realises a step at once or marks its canvas in
 * focus.navDirtyKey, and flushTrailingNavigation realises the marked canvas later.
 * chooseArrivalFocus throws that pending state away when the Desktop changes and records what the
 * arrival needs to settle focus. Chord scrolls become focus steps on the strip or go to the shown
 * scratchpad.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/SpaceMover/BridgedSignatures.hpp"
#include "Kestrune/SpaceMover/SpaceSwitcher.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/WindowManager/NavigationTimings.hpp"
#include "KestruneControl/Commands/ScratchpadCommandRouting.hpp"

#include <algorithm>
#include <cstdlib>

namespace kestrune {

namespace {

constexpr double freshBeforeNavigation = 0.2;
constexpr double arrivalWindow = 2.0;
// Least time between two realisations made straight from a key press; a press inside it is merged
// into the trailing one.
constexpr double realiseSpacing = 0.05;
// Both bounds are exclusive: a press 0.03 s old is stale and one 0.02 s old is fresh. One 1.5 s
// old is not held back as stale either.
constexpr double staleHotKeyMin = 0.025;
constexpr double staleHotKeyMax = 1.0;
constexpr double nativeSwitchRefreshDelay = 0.15;

}  // namespace

// Brings the canvas up to date before a step by the cheapest means that will do: nothing, a heal
// scheduled for later, or a reconcile on the spot. The navigation deadline is extended first, so
// it also covers the steps that skip the scan.
void WindowManager::reconcileBeforeNavigation(Canvas& canvas, const DisplayInfo& display) {
    context_.deadlines().navigationActiveUntil = context_.host().processInfo().uptime() + NavigationTimings::activeSeconds;
    // A captured strip that still matches the model shows the step without
    // the real windows; rescanning them now would only cost the scroll.
    if (snapshotScroll().sceneMatches(canvas, display)) return;
    if (!canvasNeedsRescan(canvas, display, freshBeforeNavigation)) return;
    if (shouldDeferIdleScan(canvas, display)) {
        scheduleTrailingHeal(canvasNeedsRescan(canvas, display, NavigationTimings::healStaleness));
        return;
    }
    const auto held = model.canvases.find(canvas.key);
    // The reconcile needs the shared pointer, which the map supplies. A canvas that has been
    // replaced under its key is left alone.
    if (held == model.canvases.end() || held->second.get() != &canvas) return;
    const std::shared_ptr<Canvas> shared = held->second;
    reconcileLabelled(shared, display, nullptr, nullptr, nullptr, std::nullopt);
}

// Shows a step that the model has already taken. The bench switch decides about coalescing when it
// has a value; otherwise hosted canvases coalesce and others are laid out at once.
void WindowManager::realizeNavigation(Canvas& canvas, const DisplayInfo& display, std::optional<WindowNumber> target) {
    context_.navTrace().beginPress();
    focus.nativeSelectionGeneration += 1;
    const std::optional<bool> coalesce = context_.benchSwitches().value(BenchSwitch::coalesce);
    const bool coalesced = coalesce ? *coalesce : isHostedCanvas(canvas);
    if (coalesced) {
        // There is room for one marked canvas, so an earlier mark for another one is realised
        // before it is overwritten. The new raise target is stored after this, because the flush
        // can clear navPendingRaiseWID.
        if (focus.navDirtyKey && !(*focus.navDirtyKey == canvas.key)) flushTrailingNavigation();
        focus.navPendingRaiseWID = target;
        const double now = context_.host().processInfo().uptime();
        const std::optional<double> age = context_.hotkeys().pendingHotKeyAge;
        const bool stalePress = age && *age > staleHotKeyMin && *age < staleHotKeyMax;
        // With the last realisation at 10.00, a press at 10.03 is merged and one at 10.06 goes
        // straight through, provided no trailing run is scheduled and the press is not stale.
        if (!focus.navTrailingScheduled && now - focus.navRealizedAt >= realiseSpacing && !stalePress) {
            focus.navDirtyKey.reset();
            realizeNative(canvas, display, false);
            return;
        }
        focus.navDirtyKey = canvas.key;
        focus.navCoalesced += 1;
        requestMinimapPublish(canvas, display, false, true);
        // Armed once for a run of presses: while the flag is set, later ones change just the mark,
        // the raise target and the count.
        if (!focus.navTrailingScheduled) {
            focus.navTrailingScheduled = true;
            armTrailingRealise(0);
        }
        return;
    }
    // Realised at once, it still moves only focus and scroll: the apply may
    // decide ownership on the answers held since the last upkeep.
    tileHosting.realisingNavigation = true;
    applyLayout(canvas, display, {}, false, true, std::nullopt);
    tileHosting.realisingNavigation = false;
    if (!target) return;
    for (const auto& window : canvas.windows) {
        if (window->windowID != *target) continue;
        if (!snapshotScroll().deferRaise(window->windowID, canvas.key)) raiseAndFocus(*window);
        return;
    }
}

// Realises the marked canvas if it still exists and its space is the one showing, or if the
// current space cannot be read. Otherwise the step is dropped together with its raise and its
// count.
void WindowManager::flushTrailingNavigation() {
    if (!focus.navDirtyKey) return;
    const SpaceKey key = *focus.navDirtyKey;
    // Cleared before realizeNative runs, so that a flush reached from there returns at once and
    // does not realise the same canvas twice.
    focus.navDirtyKey.reset();
    if (auto found = canvasAndDisplay(key)) {
        const auto current = context_.skyLight().managedDisplayCurrentSpace(found->second.uuid);
        if (!current || *current == key.spaceID) {
            realizeNative(*found->first, found->second, true);
            return;
        }
    }
    focus.navCoalesced = 0;
    focus.navPendingRaiseWID.reset();
}

// The mark alone does not tell: a flush clears it first, while the trailing run may still be
// scheduled or a raise still pending.
bool WindowManager::navigationIdle() const {
    return !focus.navDirtyKey && !focus.navPendingRaiseWID && !focus.navTrailingScheduled && focus.navCoalesced == 0;
}

// Gives the number back only for a window with an admitted tile host, so a remembered focus on any
// other window counts as none.
std::optional<WindowNumber> WindowManager::admittedHostWindowID(WindowNumber window) const {
    const auto host = model.tileHosts.find(window);
    if (host == model.tileHosts.end() || !host->second.admitted) return std::nullopt;
    return window;
}

// Prepares focus for a Desktop about to be shown. It returns false with nothing changed while a
// window is being sent; otherwise it retires the focus work of the Desktop being left, then
// records the arrival and the departure guard.
bool WindowManager::chooseArrivalFocus(const std::string& displayUUID, SpaceId space, bool native) {
    if (desktops.isSendingWindow) return false;
    focus.navDirtyKey.reset();
    focus.navPendingRaiseWID.reset();
    focus.navCoalesced = 0;

    ProcessInfo& info = context_.host().processInfo();
    // Moving the generation on, clearing the echoes and cancelling the worker belong together: a
    // raise or an echo meant for the old Desktop must not count as a choice on the new one.
    focus.focusPinGeneration += 1;
    focus.focusRaiseIntent.reset();
    focus.raiseEcho.reset();
    focus.supersededFocusEchoes.clear();
    context_.focusRaiseWorker().cancel();

    AXClient& ax = context_.axClient();
    const std::optional<Pid> front = ax.focusedApplicationPID();
    std::optional<WindowNumber> source;
    if (front) {
        const AXClient::FocusedWindow focused = ax.focusedWindow(*front);
        if (focused.element)
            if (auto id = axWindowNumber(context_.host().accessibility(), *focused.element); id && *id != 0)
                source = *id;
    }

    const SpaceKey key{displayUUID, space};
    std::optional<WindowNumber> remembered;
    // An entry in departedFocus takes precedence even when its window is no longer admitted:
    // remembered then stays empty and the canvas's own focus is not consulted.
    if (const auto departed = desktops.departedFocus.find(key); departed != desktops.departedFocus.end()) {
        remembered = admittedHostWindowID(departed->second);
    } else if (const auto canvas = model.canvases.find(key); canvas != model.canvases.end()) {
        if (const auto window = canvas->second->focusedWindow()) remembered = admittedHostWindowID(window->windowID);
    }
    const double now = info.uptime();
    // The record carries its own deadline: an arrival chosen at uptime 100 expires at 102.
    desktops.pendingArrivalFocus = ArrivalFocus{displayUUID, space, source, now + arrivalWindow, native, remembered};
    // A switch of ours on the hidden shelf's display: a member macOS activates
    // right after it is the switch's, not a reason to bring the shelf back.
    Scratchpad& pad = scratchpad();
    if (!native && !pad.visible() && pad.displayUUID == displayUUID && !pad.members().empty()) {
        pad.returnTarget.reset();
        pad.hiddenNavigation = desktops.pendingArrivalFocus;
    }
    model.activeDesktopKey = key;

    // The display's old guard goes in every case. A new one is set unless the source window is
    // also on the arrival space: a window on spaces 3 and 5 sets no guard when arriving on 5. With
    // no source the list is empty, so a front application is enough to set one.
    desktops.departureGuards.erase(displayUUID);
    const auto holding = source ? context_.skyLight().spacesForWindow(*source) : std::vector<SpaceId>{};
    const bool stays = std::find(holding.begin(), holding.end(), space) != holding.end();
    if (!stays && front) desktops.departureGuards[displayUUID] = DepartureGuard{*front, space, now};
    focus.raiseEcho.reset();
    return true;
}

// Turns a gesture of several steps into commands for the display under the pointer. The sign of
// steps gives the direction, and a gesture that maps to no command changes nothing.
void WindowManager::performChordScrollSteps(std::int64_t steps, std::optional<bool> horizontal) {
    // A tab being dragged out and the zoom overview keep the gesture for themselves.
    if (steps == 0 || tileHosting.tilingPaused || tileHosting.tabDrag || zoom) return;
    const auto display = DisplayInfo::underPointer(context_.displayModel());
    if (!display) return;
    const auto command =
        ScratchpadCommandRouting::swipeCommand(steps, horizontal, display->mainAxis == Axis::vertical);
    if (!command) return;
    if (settings().boolSetting("minimap.wake-on-navigation", true) && collaborators.minimap)
        collaborators.minimap->wakeIfEnabled(display->uuid);
    const bool flow = settings().scrollMode() == ScrollMode::flowAcrossMonitors;
    const bool scroll =
        command->kind() == CommandIdentity::Kind::scrollLeft || command->kind() == CommandIdentity::Kind::scrollRight;
    // With the scratchpad hidden, a scroll hands over its whole count in one call: three steps
    // become focusByIndex(3). Lane changes, and scrolls made while the scratchpad shows, go
    // through the loop below.
    if (scroll && !scratchpad().visible()) {
        if (flow)
            flowFocus(steps);
        else
            focusByIndex(steps);
        return;
    }
    const std::int64_t sign = steps < 0 ? -1 : 1;
    for (std::int64_t step = 0; step < std::abs(steps); ++step) {
        // The shown scratchpad takes its own steps, one at a time.
        if (const auto taken = routeCommandToScratchpad(*command)) {
            // An empty answer means that the scratchpad did not take the command, so the strip
            // gets it. A false one means that it took the step but the rest of the gesture ends
            // here.
            if (!*taken) return;
            continue;
        }
        const bool moved = scroll ? (flow ? flowFocus(sign) : focusByIndex(sign)) : focusLane(sign, true);
        if (!moved) return;
    }
}

// Moves the display under the pointer one Desktop back for a negative direction and one forward
// otherwise, without wrapping round when the space list is used.
void WindowManager::simulateNativeSwitch(std::int64_t direction) {
    const auto display = DisplayInfo::underPointer(context_.displayModel());
    if (!display) return;
    const auto markLimelight = [&] {
        noteStep("limelightTransition " + display->uuid);
        limelightTransitionNotice();
    };
    if (context_.spaceMover().classNamed(bridgedClass::moveToManagedSpace)) {
        const std::vector<SpaceId> ids = SpacesService::spaceIDs(context_, *display);
        const auto current = context_.skyLight().managedDisplayCurrentSpace(display->uuid);
        const auto at = current ? std::find(ids.begin(), ids.end(), *current) : ids.end();
        const std::ptrdiff_t index = at - ids.begin() + (direction < 0 ? -1 : 1);
        // With spaces 4, 7, 9 and 7 showing, direction -1 gives index 0 and space 4. From 4 it
        // gives -1, which is logged and switches nothing. An unreadable current space makes at the
        // end of the list and is caught here too.
        if (at == ids.end() || index < 0 || index >= static_cast<std::ptrdiff_t>(ids.size())) {
            context_.logger().log(LogLevel::info, "simNativeSwitch: no " + std::string(direction < 0 ? "previous" : "next") +
                                                      " Desktop on " + display->uuid.substr(0, 8));
            return;
        }
        // Marked after the range test, so that no transition is announced when there is no Desktop
        // to go to.
        markLimelight();
        context_.spaceMover().switchSpace(display->uuid, *current, ids[static_cast<std::size_t>(index)], true);
    } else {
        markLimelight();
        SpaceSwitcher::postSpaceSwitchKey(context_.host().graphics(), context_.logger(), direction < 0 ? 123 : 124);
    }
    scheduleRefresh(true, false, nativeSwitchRefreshDelay);
}

}  // namespace kestrune
