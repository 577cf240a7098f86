/*
 * Takes an overview shortcut through two stages: a curtain is prepared over the displays that have
 * visible hosts, then the window manager prepares the overview and its reply goes back to the
 * caller. While that episode is held, Escape and clicks on hosted windows raise an exit cover, and
 * a click's cover stays provisional until a timed task settles it. Cancelling backs out of
 * whichever stage has been reached. The tasks hold the manager weakly and check again after
 * waiting, because the manager, the hosts or the episode may have changed meanwhile.
 */
#include "Kestrune/TileHosting/PhysicalOverviewKey.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <cmath>
#include <optional>
#include <string>

namespace kestrune {

namespace {

constexpr const char* physicalKeySource = "physical-key";

// A property list number may be stored as a real or as an integer, so 100 and 100.0 both read as
// 100.0. A missing key or a value of another type gives none.
std::optional<double> physicalKeyBoundsNumber(const PlistDictionary& bounds, const char* key) {
    const auto found = bounds.find(key);
    if (found == bounds.end()) return std::nullopt;
    if (const double* real = found->second.asReal()) return *real;
    if (const std::int64_t* whole = found->second.asInteger()) return static_cast<double>(*whole);
    return std::nullopt;
}

// Window number to drawn bounds of the on-screen list; entries missing either are passed over.
std::optional<std::map<WindowNumber, Rect>> physicalKeyOnScreenBounds(ProcessContext& context) {
    const auto list = context.host().graphics().windowList(windowListOption::onScreenOnly, 0);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    // None means that there was no list to read, which differs from an empty map, where a list
    // came but had no usable entry. The click handler stops at the first and simply finds no hit
    // in the second.
    if (!entries) return std::nullopt;
    std::map<WindowNumber, Rect> bounds;
    for (const auto& entry : *entries) {
        const PlistDictionary* window = entry.asDictionary();
        if (!window) continue;
        const auto number = window->find("kCGWindowNumber");
        const auto box = window->find("kCGWindowBounds");
        if (number == window->end() || box == window->end()) continue;
        const std::int64_t* id = number->second.asInteger();
        const PlistDictionary* frame = box->second.asDictionary();
        // The range is that of a 32-bit window number and is checked before the cast: 0x100000005
        // is passed over rather than risk being cut down to 5.
        if (!id || *id < 0 || *id > 0xFFFFFFFF || !frame) continue;
        const auto x = physicalKeyBoundsNumber(*frame, "X"), y = physicalKeyBoundsNumber(*frame, "Y");
        const auto w = physicalKeyBoundsNumber(*frame, "Width"), h = physicalKeyBoundsNumber(*frame, "Height");
        if (!x || !y || !w || !h) continue;
        bounds.emplace(static_cast<WindowNumber>(*id), Rect{{*x, *y}, {*w, *h}});
    }
    return bounds;
}

}  // namespace

std::vector<DisplayInfo> PhysicalOverviewKey::hostDisplays(const std::vector<const TileHost*>& hosts) {
    std::vector<DisplayInfo> displays;
    std::set<std::string> seen;
    for (const TileHost* host : hosts) {
        // The first host on a display speaks for the others. The UUID counts as seen even if the
        // lookup below finds no display, so a disconnected one is looked up once, not once per
        // host.
        if (!seen.insert(host->key.displayUUID).second) continue;
        if (auto display = displayInfoForUUID(manager_.context().displayModel(), host->key.displayUUID))
            displays.push_back(std::move(*display));
    }
    return displays;
}

PhysicalOverviewKey::HostSet PhysicalOverviewKey::visibleHosts() {
    SkyLight& skyLight = manager_.context().skyLight();
    HostSet set;
    std::vector<const TileHost*> hosts;
    for (const auto& [window, host] : manager_.model.tileHosts) {
        if (!host.admitted || !manager_.overviewApplicationVisible(host.pid) || host.retainedForSpaceSwitch) continue;
        const auto current = skyLight.managedDisplayCurrentSpace(host.key.displayUUID);
        // An unknown current desktop drops the host just as a different one does.
        if (!current || *current != host.key.spaceID) continue;
        set.keys.emplace(host.windowID, host.key);
        set.windows.insert(host.windowID);
        hosts.push_back(&host);
    }
    set.displays = hostDisplays(hosts);
    return set;
}

void PhysicalOverviewKey::shortcut(bool appExpose, std::uint64_t generation, Completion completion,
                                   IsCurrent isCurrent) {
    ProcessContext& context = manager_.context();
    MissionControlState& mc = manager_.missionControl;
    JQX246MissionControlCurtain& physical = manager_.physicalMissionControlCurtain();
    // Curtains left from an earlier episode are cleared only when no overview is held and no
    // recovery is pending; in either of those cases they are left as they are.
    if (!manager_.tileHosting.tileOverviewHeld && !mc.tileRecoveryTask) {
        physical.cleanUp(context, 0, true);
        manager_.reactiveMissionControlCurtain().cleanUp(context, 0, true);
        manager_.reactiveMissionControlCurtain().clearPendingPlates(context);
        mc.reactiveOverviewGeneration.reset();
    }
    HostSet hosts = visibleHosts();
    // The curtain is begun last, so it is not touched when there is nothing to cover. The
    // callbacks are moved only inside this branch, which returns, so the direct preparation below
    // still has them whole.
    if (!hosts.displays.empty() && !hosts.windows.empty() && physical.begin(generation)) {
        mc.physicalOverviewPreparationTask = preparationRun(manager_.weak_from_this(), appExpose, generation,
                                                            std::move(completion), std::move(isCurrent),
                                                            std::move(hosts));
        // The task is stored before it starts, so that cancel can reach it from its first step.
        mc.physicalOverviewPreparationTask->start(context.host().mainQueue());
        return;
    }
    manager_.prepareOverview(appExpose, physicalKeySource, std::move(isCurrent), generation, std::move(completion));
}

// Tells whether what the curtain was prepared for still holds. The visible hosts are gathered
// afresh and must equal the earlier map exactly, so a host that appeared, vanished or changed
// desktop since the shortcut makes the answer false. An empty isCurrent counts as still current.
bool PhysicalOverviewKey::preparationStillValid(const std::weak_ptr<WindowManager>& manager,
                                                const std::map<WindowNumber, SpaceKey>& keys,
                                                std::uint64_t generation, const std::vector<DisplayInfo>& displays,
                                                const IsCurrent& isCurrent) {
    auto self = manager.lock();
    if (!self || (isCurrent && !isCurrent())) return false;
    if (PhysicalOverviewKey(*self).visibleHosts().keys != keys) return false;
    return self->physicalMissionControlCurtain().lastAttemptMatches(self->context(), generation, displays);
}

Task<> PhysicalOverviewKey::preparationRun(std::weak_ptr<WindowManager> manager, bool appExpose,
                                           std::uint64_t generation, Completion completion, IsCurrent isCurrent,
                                           HostSet hosts) {
    // Declared outside the block so that the strong reference inside it ends before the wait
    // below. Held across the wait, that reference would keep the manager alive for as long as the
    // preparation takes.
    Task<bool> prepared;
    {
        auto self = manager.lock();
        if (!self) co_return;
        // The check gets copies of its own, because it may run while this task is suspended, and
        // the originals are needed again after the wait.
        const auto keys = hosts.keys;
        const auto displays = hosts.displays;
        prepared = self->physicalMissionControlCurtain().prepare(
            self->context(), generation, hosts.displays, hosts.windows, self->screenRecordingGranted(), false,
            appExpose ? JQX246MissionControlCurtain::Mode::appExpose : JQX246MissionControlCurtain::Mode::missionControl,
            [manager, keys, generation, displays, isCurrent] {
                return preparationStillValid(manager, keys, generation, displays, isCurrent);
            });
    }
    // A cover that did not become ready does not stop the shortcut: the overview is still
    // prepared, and the curtain is taken down when the reply arrives.
    const bool coverReady = co_await std::move(prepared);
    const bool cancelled = co_await task::isCancelled();
    auto self = manager.lock();
    if (!self) co_return;
    ProcessContext& context = self->context();
    JQX246MissionControlCurtain& physical = self->physicalMissionControlCurtain();
    // A cancelled or superseded run only takes its own generation's curtain down. It sends no
    // reply, and it leaves the stored task alone, since a newer shortcut may have put its own
    // there.
    if (cancelled || (isCurrent && !isCurrent())) {
        physical.cleanUp(context, generation, false);
        co_return;
    }
    self->missionControl.physicalOverviewPreparationTask.reset();
    // Checked once more, since hosts and displays may have changed between the curtain's last
    // check and this point.
    if (preparationStillValid(manager, hosts.keys, generation, hosts.displays, isCurrent)) {
        self->prepareOverview(appExpose, physicalKeySource, isCurrent, generation,
                              [manager, generation, coverReady, completion](PhysicalOverviewReply outcome) {
                                  auto wm = manager.lock();
                                  if (!wm) return;
                                  // The curtain stays up only if both halves succeeded, the
                                  // overview's preparation and the cover; otherwise it goes before
                                  // the caller hears the outcome.
                                  if (outcome != PhysicalOverviewReply::prepared || !coverReady)
                                      wm->physicalMissionControlCurtain().cleanUp(wm->context(), generation, false);
                                  if (completion) completion(outcome);
                              });
        co_return;
    }
    // The curtain no longer fits the hosts or displays, so it is removed, but the shortcut is
    // still carried out without it and the caller still gets its reply.
    physical.cleanUp(context, generation, false);
    self->prepareOverview(appExpose, physicalKeySource, isCurrent, generation, completion);
}

// Handles an episode this tap already owns by restoring the windows, and anything earlier by
// stopping the curtain's preparation. The answer is cancel on every path, but where recovery has
// to be scheduled it is sent only from the recovery's callback.
void PhysicalOverviewKey::cancel(std::uint64_t generation, Completion acknowledge) {
    const auto acknowledgeRefused = [](const Completion& answer) {
        if (answer) answer(PhysicalOverviewReply::cancel);
    };
    ProcessContext& context = manager_.context();
    MissionControlState& mc = manager_.missionControl;
    JQX246MissionControlCurtain& physical = manager_.physicalMissionControlCurtain();
    if (manager_.tileHosting.tileOverviewHeld && mc.physicalOverviewOwner &&
        mc.physicalOverviewOwner->tapGeneration == generation) {
        // Windows are restored only if the owner's episode is still the current one; for an older
        // episode the curtain alone is cleaned up. A false result from the restore leads to the
        // scheduled recovery.
        if (mc.physicalOverviewOwner->overviewGeneration == mc.tileOverviewGeneration &&
            !manager_.restoreTileOverviewNow()) {
            std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
            // The callback answers even if the manager is gone by then; only the curtain's
            // clean-up depends on it.
            manager_.scheduleTileRecovery(mc.tileOverviewGeneration, true,
                                          [weak, generation, acknowledge, acknowledgeRefused] {
                                              if (auto self = weak.lock())
                                                  self->physicalMissionControlCurtain().cleanUp(self->context(),
                                                                                                generation, false);
                                              acknowledgeRefused(acknowledge);
                                          });
            return;
        }
        physical.cleanUp(context, generation, false);
        acknowledgeRefused(acknowledge);
        return;
    }
    if (mc.physicalOverviewPreparationTask) mc.physicalOverviewPreparationTask->cancel();
    mc.physicalOverviewPreparationTask.reset();
    // A curtain of another generation belongs to another tap, and one that has begun to fade is
    // left alone.
    if (physical.generation == generation && !physical.fadeStarted) physical.cleanUp(context, generation, false);
    acknowledgeRefused(acknowledge);
}

void PhysicalOverviewKey::triggerPosted(std::uint64_t generation) {
    ProcessContext& context = manager_.context();
    context.logger().log(LogLevel::info, "JQX246-MC trigger posted generation=" + std::to_string(generation) +
                                             " overviewGeneration=" +
                                             std::to_string(manager_.missionControl.tileOverviewGeneration));
    // The fade begins with this call and not when the preparation ends, so the curtain stays up
    // while the trigger is still outstanding.
    manager_.physicalMissionControlCurtain().beginFade(context, generation);
}

void PhysicalOverviewKey::escape() {
    const MissionControlState& mc = manager_.missionControl;
    if (!manager_.tileHosting.tileOverviewHeld || !mc.physicalOverviewOwner ||
        mc.physicalOverviewOwner->overviewGeneration != mc.tileOverviewGeneration)
        return;
    const std::uint64_t tap = mc.physicalOverviewOwner->tapGeneration;
    JQX246MissionControlCurtain& physical = manager_.physicalMissionControlCurtain();
    // All three must hold: the curtain is this tap's, a click is waiting to be settled, and its
    // cover is already opaque. In any other case Escape raises the exit cover itself.
    if (physical.generation == tap && physical.provisionalSelectionToken && physical.exitCoverOpaque) {
        // The click's exit cover stays: the selection is confirmed.
        physical.provisionalSelectionToken.reset();
        return;
    }
    physical.beginExitCover(manager_.context(), tap, true);
}

bool PhysicalOverviewKey::stillTiledAndShown(const TileHost& host) {
    const auto canvas = manager_.model.canvases.find(host.key);
    if (canvas == manager_.model.canvases.end() || !canvas->second) return false;
    // Number, process and element must all agree; an entry that shares only the number is passed
    // over and the search goes on. The first full match decides the answer.
    for (const auto& window : canvas->second->windows)
        if (window->windowID == host.windowID && window->pid == host.pid && window->element == host.element)
            return !window->isFloating() && !window->minimized && !window->hiddenByApp &&
                   !window->nativeFullscreenSuspended && manager_.overviewApplicationVisible(host.pid);
    return false;
}

void PhysicalOverviewKey::windowClick(Point point, double time) {
    // An infinite or NaN coordinate lies in no window, so nothing is looked up for it.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
    MissionControlState& mc = manager_.missionControl;
    if (!manager_.tileHosting.tileOverviewHeld || !mc.physicalOverviewOwner ||
        mc.physicalOverviewOwner->overviewGeneration != mc.tileOverviewGeneration)
        return;
    // Copied, so the rollback task gets the very tap and episode checked above, even if a call
    // below changes the stored owner.
    const MissionControlState::OverviewOwner owner = *mc.physicalOverviewOwner;
    // The answer can be unknown as well as false, and both end here: a cover is raised only when
    // the shield is known to be listed.
    if (manager_.overviewShieldListed() != true) return;
    SkyLight& skyLight = manager_.context().skyLight();
    std::vector<const TileHost*> candidates;
    for (const auto& [window, host] : manager_.model.tileHosts) {
        // Only hosts taken into the current episode count; one that carries an older episode's
        // number is not a target.
        if (host.overviewGeneration != mc.tileOverviewGeneration || host.retainedForSpaceSwitch ||
            host.nativeHandoff || !stillTiledAndShown(host))
            continue;
        const auto current = skyLight.managedDisplayCurrentSpace(host.key.displayUUID);
        if (current && *current == host.key.spaceID) candidates.push_back(&host);
    }
    const std::vector<DisplayInfo> displays = hostDisplays(candidates);
    if (candidates.empty() || displays.empty()) return;
    ProcessContext& context = manager_.context();
    JQX246MissionControlCurtain& physical = manager_.physicalMissionControlCurtain();
    // The displays must still be those the curtain was last attempted for under this tap, or the
    // exit cover would not fit them.
    if (!physical.lastAttemptMatches(context, owner.tapGeneration, displays)) return;
    const auto bounds = physicalKeyOnScreenBounds(context);
    if (!bounds) return;
    bool selected = false;
    // One hit is enough. Which host was hit does not matter, because the cover is raised for the
    // tap as a whole.
    for (const TileHost* host : candidates)
        if (const auto found = bounds->find(host->windowID); found != bounds->end() && found->second.contains(point)) {
            selected = true;
            break;
        }
    // A refused cover ends the click here, before a token is issued or an earlier click's rollback
    // is cancelled.
    if (!selected || !physical.beginExitCover(context, owner.tapGeneration, true)) return;
    // Each accepted click gets a number of its own: if the last was 4, this one is 5, and a
    // rollback still carrying 4 can be told from the current one.
    const std::uint64_t token = ++physical.selectionToken;
    physical.provisionalSelectionToken = token;
    if (mc.physicalSelectionRollbackTask) mc.physicalSelectionRollbackTask->cancel();
    mc.physicalSelectionRollbackTask = selectionRollbackRun(manager_.weak_from_this(), time, owner.tapGeneration,
                                                            owner.overviewGeneration, token);
    mc.physicalSelectionRollbackTask->start(context.host().mainQueue());
}

Task<> PhysicalOverviewKey::selectionRollbackRun(std::weak_ptr<WindowManager> manager, double time,
                                                 std::uint64_t tap, std::int64_t overviewGeneration,
                                                 std::uint64_t token) {
    double wait = 0;
    // The click's time is on the uptime clock, so time already spent comes off the wait: a click
    // at 100.0 handled at 100.2 waits 0.55 s, and one handled at 101.0 does not wait. The strong
    // reference ends with this statement and is not held during the sleep.
    if (auto self = manager.lock())
        wait = time + selectionRollbackSeconds - self->context().host().processInfo().uptime();
    else co_return;
    if (wait > 0) co_await task::sleep(wait);
    if (co_await task::isCancelled()) co_return;
    auto self = manager.lock();
    // Tap and episode must both match, and an absent owner matches neither, so a rollback that
    // outlived its episode changes nothing.
    const MissionControlState::OverviewOwner expected{tap, overviewGeneration};
    if (!self || !self->tileHosting.tileOverviewHeld || self->missionControl.physicalOverviewOwner != expected)
        co_return;
    // Counts as closed only when both answers are known to be false; an unknown one is treated as
    // still open.
    const bool closed = self->overviewShieldListed() == false && self->overviewTopBandOnScreen() == false;
    self->physicalMissionControlCurtain().rollBackSelectionCover(self->context(), tap, token, closed);
    self->missionControl.physicalSelectionRollbackTask.reset();
}

}  // namespace kestrune
