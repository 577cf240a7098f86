// The zoom overview's overlay and its Space, the re-hide of containers that
// were hidden before the overview, the stale overlay of an earlier run, and
// the entry points into the overview's frame loop, entry, exit and hand-back.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/ZoomOverview/ZoomBadges.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"
#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"

#include <utility>
#include <vector>

namespace kestrune {

namespace {

// Written to the overlay Space and then required back by createZoomOverlaySpace. The warning there
// spells the 2 out in its text, so both change together.
constexpr std::int32_t zoomOverlayLevel = 2;
// Upper bound on hide-and-check rounds in rehideRevealedSpaces, so a container that refuses to
// hide cannot keep it looping.
constexpr int rehideRounds = 3;

// The name is the same in every run, which is what lets a later run find and destroy a Space that
// an earlier one left behind.
std::string zoomOverlaySpaceName() { return std::string(UserDefaultsSuites::standardDomain) + ".zoom-overview"; }

}  // namespace

// Finds the Space by name alone and cannot tell a leftover from one in use. So it must do nothing
// while this process has an open session or a kept overlay, whose Space bears the same name.
void WindowManager::destroyStaleZoomOverlaySpace() {
    // An exit waiting for the keys to be released still shows its overlay.
    if (zoom || zoomOverview.keptZoomOverlay || zoomOverview.activation.zoomKeyReleaseFinish) return;
    SpaceMover& mover = context_.spaceMover();
    if (!mover.queryGate()) return;
    const auto found = mover.performWithName(bridgedClass::withName, zoomOverlaySpaceName());
    // A failed lookup and an id of 0 both end here: there is no Space to destroy.
    if (!found || *found == 0) return;
    mover.destroySpace(*found);
    context_.logger().log(LogLevel::info, "zoom: destroyed a stale overlay Space " + std::to_string(*found));
}

// Clears a leftover, checks that the name is free, creates the Space, then sets its level and
// reads it back. The caller gets an id only when all of that is confirmed.
std::optional<SpaceId> WindowManager::createZoomOverlaySpace() {
    // This may return without destroying anything, so the lookup by name below still has to guard
    // against a second Space of the same name.
    destroyStaleZoomOverlaySpace();
    SpaceMover& mover = context_.spaceMover();
    if (!mover.queryGate() || !mover.classNamed(bridgedClass::withName)) return std::nullopt;
    const std::string name = zoomOverlaySpaceName();
    // A leftover still there (its destruction not done yet) is never reused.
    const auto leftover = mover.performWithName(bridgedClass::withName, name);
    // No answer means the lookup failed, while 0 means that no Space has the name. Only 0 lets the
    // creation go on.
    if (!leftover || *leftover != 0) return std::nullopt;
    const auto space = mover.createFloatHostSpace(name);
    if (!space) return std::nullopt;
    const bool set = mover.setAbsoluteLevel(*space, zoomOverlayLevel);
    const auto level = mover.absoluteLevel(*space);
    // Both the write and the read-back must agree. An unreadable level is an empty optional, which
    // never equals 2, so it fails just as a read-back of 0 does.
    if (set && level == zoomOverlayLevel) return space;
    context_.logger().log(LogLevel::warn, "zoom: overlay Space " + std::to_string(*space) + " level read-back " +
                                              (level ? std::to_string(*level) : std::string("nil")) + " ≠ 2");
    // The new Space would otherwise stay behind under the fixed name and block the next attempt at
    // the lookup above.
    mover.destroySpace(*space);
    return std::nullopt;
}

ZoomBadges& WindowManager::zoomBadges() {
    // Held by shared pointer because makeZoomOverlay hands the same badges to each panel it makes,
    // so a new panel starts with the existing caches.
    if (!zoomOverview.badges) zoomOverview.badges = std::make_shared<ZoomBadges>(&context_.textSystem());
    return *zoomOverview.badges;
}

// Reuses the kept overlay or replaces it. A new panel is not told its Space here: the caller
// passes both to hostZoomOverlay, which puts the window there. Failure to get a Space gives id 0
// with a null panel, so test the panel before use.
std::pair<SpaceId, std::shared_ptr<ZoomOverlayPanel>> WindowManager::makeZoomOverlay(
    const DisplayInfo& display, const ZoomOverview::Layout& layout) {
    // The exchange empties the slot at once. If it stayed filled, destroyStaleZoomOverlaySpace
    // would take the old overlay for one in use and return early when a new Space is made below.
    if (auto kept = std::exchange(zoomOverview.keptZoomOverlay, std::nullopt)) {
        const bool keep = context_.benchSwitches().isOn(BenchSwitch::zoomkeep);
        // The switch is read again because it may have been turned off since the overlay was kept.
        // The frame must match exactly: an overlay kept for a display 1512 points wide is not
        // reused once that display is 1920 wide.
        if (keep && kept->panel && !kept->panel->isClosed() && kept->frame == display.frameFull) {
            // The rectangles of the last session are replaced and its selection ring is cleared
            // before the panel is handed out.
            updateZoomOverlay(layout, std::nullopt, *kept->panel);
            return {kept->space, kept->panel};
        }
        // The kept overlay does not fit, so it goes entirely, panel first and Space second, before
        // a Space of the same name is created.
        if (kept->panel) kept->panel->close();
        context_.spaceMover().destroySpace(kept->space);
    }
    const auto space = createZoomOverlaySpace();
    if (!space) return {0, nullptr};
    Host& host = context_.host();
    // Called for its effect, not its result: it fills zoomOverview.badges, which is passed to the
    // new panel below.
    zoomBadges();
    auto panel = ZoomOverlayPanel::make({host.panels(), host.workspace(), host.graphics(), context_.logger(),
                                         context_.viewCommits(), &context_.benchSwitches()},
                                        display, layout, zoomOverview.badges);
    return {*space, std::move(panel)};
}

// Adds the panel's window to the Space, confirms the membership by reading it back, and only then
// shows the panel. A false result does not undo the addition; releasing the overlay is left to the
// caller.
bool WindowManager::hostZoomOverlay(ZoomOverlayPanel& panel, SpaceId space) {
    const WindowNumber window = panel.windowNumber();
    if (window <= 0 || panel.isClosed()) return false;
    SpaceMover& mover = context_.spaceMover();
    if (!mover.addWindowsToSpace(window, space)) return false;
    const auto spaces = mover.bridgedSpacesForWindow(window);
    // The list must hold this Space and nothing else. For Space 7, a reading of 7 and 3 fails, as
    // do an empty list and an unreadable one.
    if (!spaces || *spaces != std::vector<SpaceId>{space}) return false;
    // Mouse input and ordering to the front come last, so a panel with unconfirmed membership is
    // neither made clickable nor shown by this call.
    panel.setIgnoresMouse(false);
    panel.orderFrontRegardless();
    return true;
}

// Detaches the overlay from the session that used it, then either keeps it for the next one or
// destroys it. A null panel returns at once and leaves the Space alone.
void WindowManager::releaseZoomOverlay(const std::shared_ptr<ZoomOverlayPanel>& panel, SpaceId space,
                                       const Rect& frame) {
    if (!panel) return;
    if (ZoomInputPanel* input = panel->input.get()) {
        // The handlers are cleared before the input panel is ordered out, so an event that this
        // causes, such as a loss of focus, no longer reaches the overview being left.
        input->onAddressPress = nullptr;
        input->onAddressRelease = nullptr;
        input->onFocusLost = nullptr;
        input->onKey = nullptr;
        input->onKeyActivity = nullptr;
        input->onKeysReleased = nullptr;
        input->orderOut();
    }
    panel->orderOutPlain();
    // A kept panel outlives this session, so the session's handlers must not still be attached
    // when it is shown again.
    panel->onClick = nullptr;
    panel->onHover = nullptr;
    panel->onDragBegan = nullptr;
    panel->onPan = nullptr;
    if (context_.benchSwitches().isOn(BenchSwitch::zoomkeep)) {
        panel->resetForReuse();
        // Assigning relies on an empty slot: an overlay overwritten here would leave its Space
        // undestroyed. makeZoomOverlay sees to that by emptying the slot before it hands out a
        // panel. The frame is stored for its later comparison with the display.
        zoomOverview.keptZoomOverlay = ZoomOverviewState::KeptOverlay{space, panel, frame};
        return;
    }
    panel->close();
    context_.spaceMover().destroySpace(space);
}

void WindowManager::discardKeptZoomOverlay() {
    // Taking the overlay out of the slot first makes a repeated call find nothing, so the Space is
    // destroyed once.
    auto kept = std::exchange(zoomOverview.keptZoomOverlay, std::nullopt);
    if (!kept) return;
    if (kept->panel) kept->panel->close();
    context_.spaceMover().destroySpace(kept->space);
}

// Loads a layout into the view. The badges are rebuilt after the new rectangles are in place, and
// the selection comes last because it is looked up in that same table.
void WindowManager::updateZoomOverlay(const ZoomOverview::Layout& layout, std::optional<std::uint32_t> selection,
                                      ZoomOverlayPanel& panel) {
    if (!panel.view) return;
    ZoomOverlayView& view = *panel.view;
    // emplace leaves an existing entry untouched, so without the clear a window that moved would
    // keep its old rectangle and one that is gone would stay listed.
    view.rects.clear();
    for (const auto& item : layout.items) view.rects.emplace(item.id, item.drawn);
    view.rebuildBadges();
    showZoomSelection(selection, panel);
}

void WindowManager::showZoomSelection(std::optional<std::uint32_t> window, ZoomOverlayPanel& panel) {
    if (!panel.view) return;
    // Stays empty without a selection and also for a window that has no rectangle in the view;
    // either way the view is told that nothing is selected.
    std::optional<Rect> rect;
    if (window)
        if (auto found = panel.view->rects.find(*window); found != panel.view->rects.end()) rect = found->second;
    panel.view->setSelected(rect);
}

// Hides, asks what is still on screen, and repeats for the rest only. With windows 11, 12 and 13,
// if the first round hides 11 and 12, the second deals with 13 alone; if 13 still shows after the
// third, the result holds just 13.
std::set<std::uint32_t> WindowManager::rehideRevealedSpaces(std::span<const ZoomSession::Saved> saved) {
    std::vector<ZoomSession::Saved> pending(saved.begin(), saved.end());
    for (int round = 0; round < rehideRounds && !pending.empty(); ++round) {
        // Both lists are rebuilt each round from what is pending: the Spaces are what gets hidden,
        // the windows are what the result is judged by.
        std::vector<SpaceId> spaces;
        std::vector<WindowNumber> windows;
        for (const auto& entry : pending) {
            spaces.push_back(entry.space);
            windows.push_back(entry.wid);
        }
        context_.spaceMover().hideSpaces(spaces);
        const auto onscreen = onscreenStates(windows);
        std::erase_if(pending, [&](const ZoomSession::Saved& entry) {
            const auto state = onscreen.find(entry.wid);
            // Only a definite off-screen answer settles an entry. A window missing from the
            // answers is tried again and, after the last round, returned as still showing.
            return state != onscreen.end() && !state->second;
        });
    }
    std::set<std::uint32_t> left;
    for (const auto& entry : pending) left.insert(entry.wid);
    return left;
}

// The open overview's life: entry points into ZoomOverviewDriver.
void WindowManager::zoomTick() { ZoomOverviewDriver(*this).tick(); }
void WindowManager::applyZoomLayout(ZoomSession& session) { ZoomOverviewDriver(*this).apply(session); }
std::optional<ZoomOverview::Board> WindowManager::zoomBoard(std::vector<ZoomOverview::Item> items, const Rect& visible) {
    return ZoomOverviewDriver(*this).board(std::move(items), visible);
}
// Called on the class without a driver object, since the lane and the canvas are all that goes in.
double WindowManager::zoomLaneScroll(const LaneID& lane, const Canvas& canvas) {
    return ZoomOverviewDriver::laneScroll(lane, canvas);
}
void WindowManager::scheduleZoomWatchdog(int generation, double after) {
    ZoomOverviewDriver(*this).scheduleWatchdog(generation, after);
}
void WindowManager::zoomWatchdogFired(int generation) { ZoomOverviewDriver(*this).watchdogFired(generation); }
bool WindowManager::zoomRestoreMismatched(const ZoomSession::Saved& saved, const std::set<std::uint32_t>& skip,
                                          const std::map<std::uint32_t, AffineTransform>& overrides) {
    return ZoomOverviewDriver(*this).restoreMismatched(saved, skip, overrides);
}
bool WindowManager::zoomStillHosted(const ZoomSession::Saved& saved) { return ZoomOverviewDriver(*this).stillHosted(saved); }
bool WindowManager::enterZoom(bool fitAll, std::optional<ZoomRestoreTarget> target, std::function<void()> after) {
    return ZoomOverviewDriver(*this).enter(fitAll, std::move(target), std::move(after));
}
// Every exitZoom form ends in the one that takes ZoomExitOptions. The options here are derived
// from the reason, so its text is more than a log label and rewording it can change them.
void WindowManager::exitZoom(std::string_view reason) { exitZoom(reason, ZoomExitOptions::forReason(reason)); }
void WindowManager::exitZoom(std::string_view reason, std::function<void()> completion) {
    auto options = ZoomExitOptions::forReason(reason);
    // Set after forReason, so the caller's completion replaces whatever the options held.
    options.completion = std::move(completion);
    exitZoom(reason, std::move(options));
}
void WindowManager::exitZoom(std::string_view reason, ZoomExitOptions options) {
    ZoomOverviewDriver(*this).exit(reason, std::move(options));
}
void WindowManager::checkZoomMembership(const Canvas& canvas) { ZoomOverviewDriver(*this).checkMembership(canvas); }
void WindowManager::zoomClick(Point at) { ZoomOverviewDriver(*this).click(at); }
bool WindowManager::abandonZoomEntry(const std::string& note, SpaceId space,
                                     const std::shared_ptr<ZoomOverlayPanel>& overlay, const DisplayInfo& display,
                                     const std::optional<RunningApp>& previousApp,
                                     std::optional<std::uint32_t> previousWindow) {
    return ZoomOverviewDriver(*this).abandonEntry(note, space, overlay, display, previousApp, previousWindow);
}
void WindowManager::stopZoomHandbackObservers() { ZoomOverviewDriver(*this).stopHandbackObservers(); }
void WindowManager::requestZoomActivation(bool fitAll, const SpaceKey& key, std::optional<ZoomRestoreTarget> target,
                                          std::function<void()> after) {
    ZoomOverviewDriver(*this).requestActivation(fitAll, key, std::move(target), std::move(after));
}
void WindowManager::zoomActivationArrived() { ZoomOverviewDriver(*this).activationArrived(); }
void WindowManager::cancelPendingZoomActivation() { ZoomOverviewDriver(*this).cancelPendingActivation(); }
void WindowManager::installZoomActivationObservers() { ZoomOverviewDriver(*this).installActivationObservers(); }
void WindowManager::reserveZoomChords() { ZoomOverviewDriver(*this).reserveChords(); }
bool WindowManager::zoomGesture(const std::string& label, std::optional<Pid> targetApp,
                                std::optional<WindowNumber> targetWindow, double logDelta, Point point) {
    std::optional<ZoomRestoreTarget> target;
    // The pid is resolved to a running application now. If that has quit, the target stays empty
    // and the window number is dropped with it, but the gesture still goes ahead.
    if (targetApp)
        if (auto app = context_.host().workspace().application(*targetApp))
            target = ZoomRestoreTarget{std::move(*app), targetWindow};
    return ZoomOverviewDriver(*this).gesture(label, std::move(target), logDelta, point);
}
void WindowManager::jumpZoomToWindow(WindowNumber window) { ZoomOverviewDriver(*this).jump(window); }
void WindowManager::zoomApplicationActivated(const WorkspaceNotification& notification) {
    ZoomOverviewDriver(*this).applicationActivated(notification);
}
void WindowManager::zoomActivationTimedOut(int generation) { ZoomOverviewDriver(*this).activationTimedOut(generation); }
void WindowManager::reactivateZoomRestoreTarget() { ZoomOverviewDriver(*this).reactivateRestoreTarget(); }
void WindowManager::forgetZoomApplication(Pid pid) { ZoomOverviewDriver(*this).forgetApplication(pid); }
std::optional<RunningApp> WindowManager::zoomFocusFollowEcho(WindowNumber window, Pid pid, double now) {
    return ZoomOverviewDriver(*this).focusFollowEcho(window, pid, now);
}
bool WindowManager::zoomToTarget(bool zoomIn) { return ZoomOverviewDriver(*this).step(zoomIn); }
void WindowManager::zoomKey(const ZoomNavigation::Key& key) { ZoomOverviewDriver(*this).key(key); }
void WindowManager::zoomPan(Vector by) { ZoomOverviewDriver(*this).pan(by); }
void WindowManager::zoomHover(Point at) { ZoomOverviewDriver(*this).hover(at); }
void WindowManager::refreshQuickJumpLabels() {
    // The step lets the delegate's wiring be traced; the refresh itself does nothing while closed.
    noteStep("refreshQuickJumpLabels");
    ZoomOverviewDriver(*this).refreshLabels();
}
void WindowManager::reportZoomSettled(ZoomSession& session, bool readBackAsync, bool observe) {
    ZoomOverviewDriver(*this).reportSettled(session, readBackAsync, observe);
}
void WindowManager::logZoomSettled(const ZoomSession& session, const std::map<std::uint32_t, Rect>& frames,
                                   bool stale) {
    ZoomOverviewDriver(*this).logSettled(session, frames, stale);
}
std::optional<Point> WindowManager::zoomAnchorPoint(const ZoomSession& session,
                                                    const std::map<std::uint32_t, Rect>& frames) {
    return ZoomOverviewDriver(*this).anchorPoint(session, frames);
}
void WindowManager::hideCopiedHosts(const std::string& displayUUID) {
    ZoomOverviewDriver(*this).hideCopiedHosts(displayUUID);
}


// False while an opening request is merely pending, because no session exists yet;
// zoomOverviewActive counts that request too.
bool WindowManager::zoomShowsDesktop(const SpaceKey& key) const { return zoom && zoom->key == key; }

bool WindowManager::zoomOverviewActive() const {
    return zoom.has_value() || zoomOverview.activation.pendingZoomActivation.has_value();
}

}  // namespace kestrune
