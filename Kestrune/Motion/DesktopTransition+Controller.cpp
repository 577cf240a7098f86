/*
 * Carries a display through a Desktop slide: a driver is built ahead of time, a gesture or a
 * marker begins the transition, a poller waits for the landing, and the end restores the Spaces
 * and prepares the next driver. The state is kept per display UUID in `drivers`, `preparation`,
 * `completion` and `gestureHeld`, and `endTransition` clears the display's entry in all four. The
 * system overview suspends everything: transitions end and markers close until `recoverOverview`
 * or `setSuspended(false)` prepares drivers again. Coroutines and queued blocks hold `alive_`
 * weakly and test it after waiting.
 */
#include "Kestrune/Motion/DesktopTransition.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

constexpr double landingPoll = 0.025;
constexpr double overviewRecoveryDelay = 0.3;
constexpr double intendedSwitchWindow = 0.8;

// Seconds per frame, used as the wait between two looks while a build is deferred. A 120 fps
// screen gives about 0.0083 s; 60, 0 or a value that is not finite gives 1/60, about 0.0167 s.
double framePace(const DisplayInfo& display) {
    const double fps = display.screen.maximumFramesPerSecond;
    return 1.0 / (std::isfinite(fps) && fps > 60 ? fps : 60.0);
}

std::string shortDisplayUUID(const std::string& uuid) { return uuid.substr(0, 8); }

}  // namespace

DesktopTransition::~DesktopTransition() {
    for (auto& [display, driver] : drivers) driver->stop();
    for (auto& [display, task] : preparation) task.cancel();
    for (auto& [display, task] : completion) task.cancel();
    overviewRecovery.cancel();
    // Driver threads end with their handles, whatever they were doing.
    driverThreads_.clear();
    retiredThreads_.clear();
}

bool DesktopTransition::isRunning(const std::string& display) const {
    const auto found = drivers.find(display);
    return found != drivers.end() && found->second->isRunning();
}

// Schedules a fresh driver for the display. Nothing is scheduled when the present one is running,
// could be restated as it is, or does not stop as idle; in these cases it keeps its entry in
// `drivers`.
void DesktopTransition::prepareDriver(const DisplayInfo& display, bool keepUnchanged) {
    // One look-up serves both the running check and the restatement.
    if (const auto found = drivers.find(display.uuid); found != drivers.end()) {
        if (found->second->isRunning()) return;
        if (keepUnchanged && restateDriver(display)) return;
        if (!found->second->stopIdle()) return;
        drivers.erase(found);
    }
    // One preparation per display: an earlier one that still waits is cancelled, or both would go
    // on to build.
    if (auto task = preparation.find(display.uuid); task != preparation.end()) task->second.cancel();
    const bool defer = owner_.context().benchSwitches().isOn(BenchSwitch::dtdefer);
    Task<> task = prepare(alive_, this, display, defer, framePace(display));
    task.start(owner_.context().host().mainQueue());
    preparation[display.uuid] = std::move(task);
}

Task<> DesktopTransition::prepare(std::weak_ptr<int> alive, DesktopTransition* self, DisplayInfo display, bool defer,
                                  double pace) {
    // Gives control back first, so the build does not run inside the `prepareDriver` call and a
    // cancel made right after that call still counts.
    co_await task::yield();
    for (;;) {
        const bool cancelled = co_await task::isCancelled();
        if (cancelled || alive.expired()) co_return;
        // Without `defer` the first pass goes straight to the build. With it the loop looks again
        // once a frame for as long as a host or the Desktop moves; there is no time limit.
        if (!defer || !(self->hostsInMotion(display.uuid) || self->isDesktopMoving(display))) break;
        co_await task::sleep(pace);
    }
    self->buildDriver(display);
}

bool DesktopTransition::hostsInMotion(const std::string& display) {
    // Every host of the display asked in one hold of the glide's lock.
    std::vector<SpaceId> spaces;
    spaces.reserve(owner_.model.tileHosts.size());
    for (const auto& [window, host] : owner_.model.tileHosts)
        if (host.key.displayUUID == display) spaces.push_back(host.space);
    return owner_.context().hostGlide().anyInMotion(spaces);
}

// Asks the recorded signs first and reads the marker's position last. With no current Space or no
// marker for it there is no evidence of motion and the answer is no; a marker that exists but is
// not on screen counts as moving.
bool DesktopTransition::isDesktopMoving(const DisplayInfo& display) {
    ProcessContext& context = owner_.context();
    if (gestureHeld.count(display.uuid)) return true;
    if (context.spaceMover().intendedSpace(display.uuid, intendedSwitchWindow)) return true;
    // Until this deadline has passed the marker is not consulted; a held gesture or an intended
    // switch has already answered yes above.
    if (context.host().processInfo().uptime() < context.deadlines().minimapGestureHoldUntil.load()) return false;
    const auto current = context.skyLight().managedDisplayCurrentSpace(display.uuid);
    if (!current) return false;
    const auto marker = markers.find(SpaceKey{display.uuid, *current});
    if (marker == markers.end()) return false;
    const WindowNumber number = context.host().panels().windowNumber(marker->second);
    const auto readings = windowPositions(context.host().graphics(), std::span<const WindowNumber>(&number, 1));
    const auto found = readings.find(number);
    if (found == readings.end() || !found->second.onScreen) return true;
    // The marker rests at the display's left edge. With that edge at 1512, a marker at 1512.8 is
    // still and one at 1400 is moving.
    return std::abs(found->second.x - display.frameFull.minX()) > 1;
}

void DesktopTransition::handleDesktopGesture(std::int64_t motion, std::int64_t phase) {
    ProcessContext& context = owner_.context();
    if (motion == horizontalSwipe) {
        if (suspended) return;
        // Done before the pointer's display is looked up, because the hold must go for every
        // display wherever the pointer is by now.
        if (phase == 4 || phase == 8) gestureHeld.clear();
        const auto display = DisplayInfo::underPointer(context.displayModel());
        // Only phase 1 goes further, and a synthetic switch on one display keeps gestures from
        // beginning a transition on all of them.
        if (!display || phase != 1 || !syntheticSwitches.empty()) return;
        if (owner_.scratchpad().displayUUID == display->uuid)
            owner_.scratchpad().lastDesktopSwipeAt = context.host().processInfo().uptime();
        gestureHeld.insert(display->uuid);
        // The prepared driver may not be there yet, so it is built on the spot. The map is
        // searched again afterwards, and without an entry the gesture begins no transition.
        if (!drivers.count(display->uuid)) buildDriver(*display);
        const auto driver = drivers.find(display->uuid);
        if (driver != drivers.end() && driver->second->activate()) beginTransition(driver->second, *display, "gesture");
    } else if (motion == verticalSwipe) {
        // Every phase of the vertical swipe suspends; phases 4 and 8 also schedule the recovery,
        // and a later one replaces a recovery that still waits.
        setSuspended(true);
        if (phase == 4 || phase == 8) {
            overviewRecovery.cancel();
            overviewRecovery = recoverOverview(alive_, this);
            overviewRecovery.start(context.host().mainQueue());
        }
    }
}

void DesktopTransition::beginTransition(const std::shared_ptr<DesktopTransitionDriver>& driver,
                                        const DisplayInfo& display, const std::string& via) {
    // An entry in `completion` marks a transition under way, so a marker that reports after the
    // gesture has begun one changes nothing.
    if (completion.count(display.uuid)) return;
    SpaceMover& mover = owner_.context().spaceMover();
    auto& hosts = owner_.model.tileHosts;
    // Collects each window with the Space held for it during the slide: first the driver's copy
    // holders, then the display's other Desktop copies, then the driver's inputs.
    std::map<WindowNumber, SpaceId> held = driver->copyHolders;
    for (const auto& [window, space] : driver->copyHolders) {
        if (auto found = hosts.find(window); found != hosts.end()) {
            found->second.hidden = true;
            found->second.retainedForSpaceSwitch = true;
        }
    }
    for (auto& [window, host] : hosts) {
        if (host.key.displayUUID != display.uuid || !(host.desktopCopy || host.desktopCopyPending)) continue;
        // Copies the driver holds were only marked as hidden above. The remaining ones have their
        // Spaces hidden here at once.
        if (held.count(window)) continue;
        mover.hideSpaces(std::span<const SpaceId>(&host.space, 1));
        host.hidden = true;
        host.retainedForSpaceSwitch = true;
        held[window] = host.space;
    }
    // Inputs are retained but not marked as hidden. They are written last, so an input's host
    // replaces an earlier entry for the same window.
    for (const auto& input : driver->inputs) {
        if (auto found = hosts.find(input.window); found != hosts.end()) found->second.retainedForSpaceSwitch = true;
        held[input.window] = input.host;
    }
    owner_.mutateTileSpaceSwitches([&](WindowManager::TileSpaceSwitches& holds) {
        holds[display.uuid] = TileSpaceSwitchHold{0, held, false, false};
        return true;
    });
    owner_.publishEdgeZones();
    // The card would stand over a Desktop sliding away under it.
    if (owner_.collaborators.minimap) owner_.hideMinimapPreviews();
    owner_.context().logger().log(LogLevel::info, "desktop transition began display=" +
                                                      shortDisplayUUID(display.uuid) + " hosts=" +
                                                      std::to_string(held.size()) + " via=" + via);
    Task<> poller = pollLanding(alive_, this, display);
    poller.start(owner_.context().host().mainQueue());
    completion[display.uuid] = std::move(poller);
}

void DesktopTransition::scheduleMarkerBegin(const std::string& display,
                                            const std::shared_ptr<DesktopTransitionDriver>& driver) {
    // By the time the block runs the display may have another driver or none. The begin goes ahead
    // only if the map still holds this very driver, and a display that has left the model is
    // passed over.
    owner_.context().host().mainQueue().async([this, alive = std::weak_ptr<int>(alive_), display, driver] {
        if (alive.expired()) return;
        const auto registered = drivers.find(display);
        if (registered == drivers.end() || registered->second != driver) return;
        for (const DisplayInfo& info : DisplayInfo::all(owner_.context().displayModel()))
            if (info.uuid == display) return beginTransition(driver, info, "marker");
    });
}

bool DesktopTransition::shieldShown() {
    ProcessContext& context = owner_.context();
    const auto list = context.host().graphics().windowList(windowListOption::onScreenWithoutDesktop, 0);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    // An unreadable list counts as no shield, so `pollLanding` goes on instead of suspending.
    if (!entries) return false;
    return std::any_of(entries->begin(), entries->end(), [&](const PlistValue& value) {
        const auto* entry = value.asDictionary();
        return entry && MissionControlLabelOverlay::isExposeShieldWindow(context.host().processInfo(), *entry);
    });
}

// Looks every 25 ms until the transition can end: by suspension, on a Space of type 2 or 4, by
// timeout, or with the marker at rest on the display's left edge.
Task<> DesktopTransition::pollLanding(std::weak_ptr<int> alive, DesktopTransition* self, DisplayInfo display) {
    bool first = true;
    int count = 0;
    double lastX = 0;
    ProcessContext& context = self->owner_.context();
    // A transition that never reads a still marker is ended from here after a while,
    // counted from its beginning or its gesture's end, whichever is later.
    double reference = context.host().processInfo().uptime();
    for (;;) {
        co_await task::sleep(landingPoll);
        const bool cancelled = co_await task::isCancelled();
        if (cancelled || alive.expired()) co_return;
        WindowManager& manager = self->owner_;
        if (!manager.isSessionActive() || manager.tileHosting.tileOverviewHeld || self->shieldShown()) {
            // Suspending ends the transitions of all displays that have a driver, not just this
            // one.
            self->setSuspended(true);
            co_return;
        }
        const double now = context.host().processInfo().uptime();
        if (self->gestureHeld.count(display.uuid)) {
            // The start of the timeout moves along while the gesture is held, so a slow drag is
            // not cut off; the time counts from the release.
            reference = now;
            continue;
        }
        SkyLight& skyLight = context.skyLight();
        const auto current = skyLight.managedDisplayCurrentSpace(display.uuid);
        if (current) {
            const auto type = skyLight.rawSpaceType(*current);
            // On these types the marker is not waited for and, unlike in the two endings below, no
            // new driver is prepared.
            if (type == 4 || type == 2) {
                self->endTransition(display.uuid);
                co_return;
            }
        }
        // Tested before the marker is looked for, because the steps below can skip every pass: a
        // missing marker would otherwise keep the poll going without end.
        if (now - reference >= landingTimeout) {
            self->endTransition(display.uuid);
            self->prepareDriver(display);
            co_return;
        }
        if (!current) continue;
        const auto panel = self->currentMarker(display, *current);
        if (!panel) continue;
        const WindowNumber number = context.host().panels().windowNumber(*panel);
        const auto readings = windowPositions(context.host().graphics(), std::span<const WindowNumber>(&number, 1));
        const auto found = readings.find(number);
        if (found == readings.end() || !found->second.onScreen) continue;
        const double x = found->second.x;
        if (first || x != lastX)
            count = 0;
        else
            count += 1;
        // The count is 0 at the first reading and after each change, so landing takes four equal
        // readings in a row (0, 1, 2, 3), at least 75 ms of rest. The position is checked too,
        // since a Desktop can pause halfway. A pass without a reading leaves the count as it was.
        if (count > 2 && std::abs(x - display.frameFull.minX()) < 1) {
            self->endTransition(display.uuid);
            self->prepareDriver(display);
            co_return;
        }
        first = false;
        lastX = x;
    }
}

// Cancels the display's tasks and gesture hold even when it has no driver; the restoring further
// down needs one. It also serves to drop idle drivers, as `setSuspended` and `endAll` call it for
// every registered display.
void DesktopTransition::endTransition(const std::string& display) {
    if (auto task = preparation.find(display); task != preparation.end()) {
        task->second.cancel();
        preparation.erase(task);
    }
    if (auto task = completion.find(display); task != completion.end()) {
        task->second.cancel();
        completion.erase(task);
    }
    gestureHeld.erase(display);
    const auto found = drivers.find(display);
    if (found == drivers.end()) return;
    const auto driver = found->second;
    // Leaves the map before it is stopped, so a following `prepareDriver` builds anew. The local
    // shared pointer keeps it alive for the reads below.
    drivers.erase(found);
    if (!driver->stop()) return;
    ProcessContext& context = owner_.context();
    for (const auto& [window, space] : driver->copyHolders)
        if (auto host = owner_.model.tileHosts.find(window); host != owner_.model.tileHosts.end())
            host->second.hidden = true;
    // Answers cached before the switch are dropped, so the next exclusivity check does not rest on
    // them.
    membership.forgetAll();
    const auto current = context.skyLight().managedDisplayCurrentSpace(display);
    // The transforms go out in one section with updates off, so that no half-moved set of Spaces
    // is shown. The hold is released only after it, when the Spaces are in place.
    context.skyLight().withUpdatesDisabled([&] { applySpaceTransforms(*driver, current); });
    owner_.endTileSpaceSwitchHold(display);
    context.logger().log(LogLevel::info, "desktop transition ended display=" + shortDisplayUUID(display) +
                                             " desktop=" + std::to_string(current.value_or(0)));
}

void DesktopTransition::setSuspended(bool value) {
    suspended = value;
    if (value) {
        membership.forgetAll();
        // The keys are copied first: `endTransition` erases from `drivers`, which would invalidate
        // the iterator of a loop over the map itself.
        std::vector<std::string> displays;
        for (const auto& [display, driver] : drivers) displays.push_back(display);
        for (const auto& display : displays) endTransition(display);
        closeMarkers();
        return;
    }
    for (const DisplayInfo& display : DisplayInfo::all(owner_.context().displayModel())) prepareDriver(display);
}

Task<> DesktopTransition::recoverOverview(std::weak_ptr<int> alive, DesktopTransition* self) {
    co_await task::sleep(overviewRecoveryDelay);
    const bool cancelled = co_await task::isCancelled();
    if (cancelled || alive.expired()) co_return;
    // While the overview still shows, the suspension stays as it is, and this coroutine does not
    // look a second time.
    if (self->owner_.tileHosting.tileOverviewHeld || self->shieldShown()) co_return;
    self->suspended = false;
    for (const DisplayInfo& display : DisplayInfo::all(self->owner_.context().displayModel()))
        self->prepareDriver(display);
}

// Unlike `setSuspended(true)`, this leaves the suspension off, forgets synthetic switches and
// cancels a waiting recovery. It prepares no new drivers.
void DesktopTransition::endAll() {
    overviewRecovery.cancel();
    overviewRecovery = Task<>();
    // A display can have a preparation and no driver yet. The loop below visits only displays with
    // a driver, so the preparations are all cancelled here.
    for (auto& [display, task] : preparation) task.cancel();
    preparation.clear();
    syntheticSwitches.clear();
    membership.forgetAll();
    std::vector<std::string> displays;
    for (const auto& [display, driver] : drivers) displays.push_back(display);
    for (const auto& display : displays) endTransition(display);
    closeMarkers();
    suspended = false;
}

// Clears the display for a switch made by the program: its driver goes and a waiting preparation
// is cancelled. False means the driver did not stop as idle, and then nothing has been changed.
bool DesktopTransition::beginSyntheticSwitch(const std::string& display) {
    if (const auto found = drivers.find(display); found != drivers.end()) {
        if (!found->second->stopIdle()) return false;
        drivers.erase(found);
    }
    if (auto task = preparation.find(display); task != preparation.end()) {
        task->second.cancel();
        preparation.erase(task);
    }
    syntheticSwitches.insert(display);
    return true;
}

// Whether the window is in its host's Space and in no other. For a host in Space 7, the list [7]
// gives true, while [7, 9], an empty list and an unreadable one give false. With the bench switch
// on, `membership` answers and gets the query as a function to call.
bool DesktopTransition::isExclusivelyHosted(const TileHost& host) {
    ProcessContext& context = owner_.context();
    SpaceMover& mover = context.spaceMover();
    if (context.benchSwitches().isOn(BenchSwitch::dtcache))
        return membership.isExclusive(host.windowID, host.space, context.host().processInfo().uptime(),
                                      [&] { return mover.bridgedSpacesForWindow(host.windowID); });
    const auto spaces = mover.bridgedSpacesForWindow(host.windowID);
    return spaces && *spaces == std::vector<SpaceId>{host.space};
}

// Makes sure no driver goes on using the window as an input. True when there is no host, no driver
// or no such input, or when the driver was stopped and dropped; false when it did not stop as idle
// and so stays registered.
bool DesktopTransition::invalidate(WindowNumber window) {
    membership.forget(window);
    const auto host = owner_.model.tileHosts.find(window);
    if (host == owner_.model.tileHosts.end()) return true;
    const std::string display = host->second.key.displayUUID;
    const auto found = drivers.find(display);
    if (found == drivers.end()) return true;
    const auto& inputs = found->second->inputs;
    if (std::none_of(inputs.begin(), inputs.end(), [&](const auto& input) { return input.window == window; }))
        return true;
    if (!found->second->stopIdle()) return false;
    // `inputs` refers into the driver, so it must not be read after this erase.
    drivers.erase(found);
    for (const DisplayInfo& info : DisplayInfo::all(owner_.context().displayModel()))
        if (info.uuid == display) {
            prepareDriver(info);
            break;
        }
    return true;
}

}  // namespace kestrune
