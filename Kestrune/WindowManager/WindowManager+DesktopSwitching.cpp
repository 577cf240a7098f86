/*
 * Switches a display's current Desktop by offset or by number, through the mover when it can
 * bridge and by posting a key when it cannot. A request that arrives while the mover's earlier
 * switch is unfinished is stored for its display, and a one-shot timer on the main queue looks at
 * it again and again until the display settles or the wait passes its bound. What is stored lies
 * in three collections keyed by display UUID, which must be dropped together. The start of any
 * switch reported to desktopWillSwitch discards the stored request, so the queue runner takes its
 * own entry out before it switches.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/SpaceMover/SpaceSwitcher.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

namespace {

// Seconds from asking for a switch to the refresh that follows it.
constexpr double refreshDelay = 0.15;
constexpr double pollInterval = 0.03;
/// How recent a mover's switch counts as the one in flight.
constexpr double intendedWithin = 0.8;


void postDesktopKey(ProcessContext& context, std::uint16_t keyCode) {
    SpaceSwitcher::postSpaceSwitchKey(context.host().graphics(), context.logger(), keyCode);
}

// Numbers with no entry in the key table are ignored. Number 1 uses entry 0.
void postDesktopNumberKey(ProcessContext& context, std::int64_t n) {
    if (n < 1 || n > static_cast<std::int64_t>(SpaceSwitcher::desktopKeys.size())) return;
    postDesktopKey(context, SpaceSwitcher::desktopKeys[static_cast<std::size_t>(n - 1)]);
}

std::optional<std::size_t> positionIn(const std::vector<SpaceId>& order, SpaceId space) {
    const auto found = std::find(order.begin(), order.end(), space);
    if (found == order.end()) return std::nullopt;
    return static_cast<std::size_t>(found - order.begin());
}

/// The Space `delta` places from `position`, when the order has one there.
std::optional<SpaceId> stepFrom(const std::vector<SpaceId>& order, std::size_t position, std::int64_t delta) {
    // Signed arithmetic keeps a step before the first Desktop from wrapping to a huge index:
    // position 0 with delta -1 gives -1 and is refused. In an order of three, position 2 with
    // delta 1 gives 3 and is refused too, so steps never wrap round.
    const auto target = static_cast<std::int64_t>(position) + delta;
    if (target < 0 || target >= static_cast<std::int64_t>(order.size())) return std::nullopt;
    return order[static_cast<std::size_t>(target)];
}

// A switch the mover still reports counts as in flight until the display shows
// its target and no tile hosts are held for it.
bool switchInFlight(const WindowManager::TileSpaceSwitches& holds, const std::string& displayUUID,
                    std::optional<SpaceId> current, std::optional<SpaceId> pending) {
    // A true result implies that `pending` has a value; the callers dereference it on that ground.
    if (!pending) return false;
    // An unreadable current Desktop counts as still switching. With 7 pending and 7 shown, a hold
    // on this display's tile hosts still keeps the switch in flight.
    return !current || *current != *pending || holds.count(displayUUID) != 0;
}

}  // namespace

void WindowManager::switchSpaceByOffset(std::int64_t delta) {
    const auto display = DisplayInfo::underPointer(context_.displayModel());
    if (!display) return;
    const std::string direction = delta < 0 ? "previous" : "next";
    Logger& logger = context_.logger();
    SpaceMover& mover = context_.spaceMover();

    // The key route never learns a target, so it notes no switch and chooses no arrival focus. It
    // posts one key whatever the size of `delta`: -3 sends leftKey once.
    if (!mover.canBridge()) {
        limelightTransitionNotice();
        postDesktopKey(context_, delta < 0 ? SpaceSwitcher::leftKey : SpaceSwitcher::rightKey);
        scheduleRefresh(true, false, refreshDelay);
        return;
    }

    const auto order = SpacesService::spaceIDs(context_, *display);
    const auto current = context_.skyLight().managedDisplayCurrentSpace(display->uuid);
    const auto pending = mover.intendedSpace(display->uuid, intendedWithin);

    if (switchInFlight(tileSpaceSwitches(), display->uuid, current, pending)) {
        const auto queued = desktops.desktopSwitchQueued.find(display->uuid);
        // Quick repeats add up because they step from the newest target and not from what is
        // shown. With order 4, 7, 9, 12 and a switch to 7 in flight, the first step forward queues
        // 9 and the next one queues 12.
        const SpaceId base = queued != desktops.desktopSwitchQueued.end() ? queued->second : *pending;
        const auto position = positionIn(order, base);
        const auto target = position ? stepFrom(order, *position, delta) : std::nullopt;
        if (target)
            queueDesktopSwitch(display->uuid, *target, *pending, false);
        else
            logger.log(LogLevel::info,
                       "switchSpace: no " + direction + " Desktop past queued " + std::to_string(base));
        return;
    }

    const auto position = current ? positionIn(order, *current) : std::nullopt;
    const auto target = position ? stepFrom(order, *position, delta) : std::nullopt;
    // A target exists only if `current` was read and found in the order, which is what allows
    // `*current` to be dereferenced below.
    if (!target) {
        logger.log(LogLevel::info, "switchSpace: no " + direction + " Desktop on " + shortUUID(display->uuid));
        return;
    }
    limelightTransitionNotice();
    noteDesktopSwitch(display->uuid, *target);
    mover.switchSpace(display->uuid, *current, *target, true);
    chooseArrivalFocus(display->uuid, *target, false);
    scheduleRefresh(true, false, refreshDelay);
}

// The number alone decides the display, which need not be the one under the pointer.
void WindowManager::gotoSpace(std::int64_t n) {
    SpaceMover& mover = context_.spaceMover();
    const bool bridged = mover.canBridge();
    const auto found = desktopByNumber(n);
    // Without the bridge an unresolved number can still be sent, since the key depends on the
    // number only.
    if (!found) {
        if (bridged) {
            context_.logger().log(LogLevel::info, "switchSpace: no Desktop " + std::to_string(n));
            return;
        }
        limelightTransitionNotice();
        postDesktopNumberKey(context_, n);
        return;
    }
    const auto& [target, display] = *found;

    if (!bridged) {
        limelightTransitionNotice();
        warpCursorForFocus(display);
        postDesktopNumberKey(context_, n);
    } else {
        const auto current = context_.skyLight().managedDisplayCurrentSpace(display.uuid);
        const auto pending = mover.intendedSpace(display.uuid, intendedWithin);
        // The early return leaves the focus choice and the refresh to runQueuedDesktopSwitch,
        // which does both once it switches.
        if (switchInFlight(tileSpaceSwitches(), display.uuid, current, pending)) {
            queueDesktopSwitch(display.uuid, target, *pending, true);
            warpCursorForFocus(display);
            return;
        }
        // When the target is already shown, or the current Desktop cannot be read, no switch
        // starts, but the pointer still moves and the steps after this block still run.
        if (current && *current != target) {
            limelightTransitionNotice();
            noteDesktopSwitch(display.uuid, target);
            mover.switchSpace(display.uuid, *current, target, false);
            chooseArrivalFocus(display.uuid, target, false);
        }
        warpCursorForFocus(display);
    }

    if (collaborators.minimap && settings().boolSetting("minimap.wake-on-navigation", true))
        collaborators.minimap->wakeIfEnabled(display.uuid);
    // Serves the key route and the Desktop that was already shown, for which nothing above has
    // chosen a focus.
    chooseArrivalFocus(display.uuid, target, false);
    scheduleRefresh(true, false, refreshDelay);
}

// Holds one waiting target for each display; a newer request replaces the older one.
void WindowManager::queueDesktopSwitch(const std::string& displayUUID, SpaceId target, SpaceId inFlight, bool carry) {
    // The clock starts with the first request and survives replacement, so repeated presses cannot
    // stretch the wait. Queued at 10.0 and replaced at 11.5, the age still counts from 10.0.
    if (!desktops.desktopSwitchQueued.count(displayUUID))
        desktops.desktopSwitchQueuedAt[displayUUID] = context_.host().processInfo().uptime();
    desktops.desktopSwitchQueued[displayUUID] = target;
    // The latest request decides. The runner passes the negated mark as the last argument of
    // switchSpace, which matches the direct calls: true for an offset step, false for a numbered
    // Desktop.
    if (carry)
        desktops.desktopSwitchQueuedCarry.insert(displayUUID);
    else
        desktops.desktopSwitchQueuedCarry.erase(displayUUID);
    context_.logger().log(LogLevel::info, "switchSpace: queued " + std::to_string(target) + " behind in-flight " +
                                              std::to_string(inFlight));
    // Each request starts a poll of its own; a poll that finds no entry for the display simply
    // ends.
    pollQueuedDesktopSwitch(displayUUID);
}

void WindowManager::pollQueuedDesktopSwitch(const std::string& displayUUID) {
    // The weak pointer keeps a waiting timer from prolonging the manager's life, and the UUID is
    // captured by value because the caller's string may be gone when the timer fires.
    std::weak_ptr<WindowManager> weak = weak_from_this();
    context_.host().mainQueue().after(pollInterval, [weak, displayUUID] {
        if (auto self = weak.lock()) self->runQueuedDesktopSwitch(displayUUID);
    });
}

void WindowManager::runQueuedDesktopSwitch(const std::string& displayUUID) {
    const auto queued = desktops.desktopSwitchQueued.find(displayUUID);
    if (queued == desktops.desktopSwitchQueued.end()) return;
    // Copied, because both ways on from here erase the map entry before the target is last used.
    const SpaceId target = queued->second;
    const auto current = context_.skyLight().managedDisplayCurrentSpace(displayUUID);
    const auto pending = context_.spaceMover().intendedSpace(displayUUID, intendedWithin);
    const double now = context_.host().processInfo().uptime();

    if (switchInFlight(tileSpaceSwitches(), displayUUID, current, pending)) {
        // A switch that never lands must not hold the request for ever.
        const auto since = desktops.desktopSwitchQueuedAt.find(displayUUID);
        // A missing start time counts as still within the bound.
        if (since == desktops.desktopSwitchQueuedAt.end() || now - since->second < queuedDesktopSwitchBound) {
            pollQueuedDesktopSwitch(displayUUID);
            return;
        }
        dropQueuedDesktopSwitch(displayUUID);
        context_.logger().log(LogLevel::info, "switchSpace: queued switch to " + std::to_string(target) +
                                                  " dropped — switch to " + std::to_string(*pending) +
                                                  " still in flight after " +
                                                  std::to_string(static_cast<int>(queuedDesktopSwitchBound)) + " s");
        return;
    }

    // Must be read before the drop, which erases the mark.
    const bool carry = desktops.desktopSwitchQueuedCarry.contains(displayUUID);
    dropQueuedDesktopSwitch(displayUUID);
    // If the display already shows the target, or cannot be read, the request ends here without a
    // switch.
    if (!current || *current == target) return;
    limelightTransitionNotice();
    noteDesktopSwitch(displayUUID, target);
    context_.spaceMover().switchSpace(displayUUID, *current, target, !carry);
    chooseArrivalFocus(displayUUID, target, false);
    scheduleRefresh(true, false, refreshDelay);
}

// Clears all three collections even when no target is stored, so no start time or carry mark
// outlives its request. The result tells the caller whether there was one.
std::optional<SpaceId> WindowManager::dropQueuedDesktopSwitch(const std::string& displayUUID) {
    std::optional<SpaceId> dropped;
    if (const auto queued = desktops.desktopSwitchQueued.find(displayUUID);
        queued != desktops.desktopSwitchQueued.end()) {
        dropped = queued->second;
        desktops.desktopSwitchQueued.erase(queued);
    }
    desktops.desktopSwitchQueuedAt.erase(displayUUID);
    desktops.desktopSwitchQueuedCarry.erase(displayUUID);
    return dropped;
}

void WindowManager::desktopWillSwitch(const std::string& displayUUID, SpaceId target) {
    tileHosting.passOwnershipReads.invalidate();
    // A switch during recovery is filed apart from one that was requested. Outside recovery, a
    // switch of programmatic origin is recorded in neither map.
    if (recovery.applyingRecovery)
        recovery.recoverySystemSwitches[displayUUID] = target;
    else if (focus.commandOrigin != CommandOrigin::programmatic)
        recovery.recoveryRequestedDesktop[displayUUID] = target;
    exitZoom("space switch");
    if (dropQueuedDesktopSwitch(displayUUID))
        context_.logger().log(LogLevel::info, "switchSpace: queued switch dropped — superseded by a switch to " +
                                                  std::to_string(target));
    // Tile hosts are held only if the transition accepts the synthetic switch; desktopSwitchEnded
    // ends both.
    if (desktopTransition().beginSyntheticSwitch(displayUUID)) holdHostsForDesktopSwitch(displayUUID, target, true);
}

void WindowManager::desktopSwitchEnded(const std::string& displayUUID) {
    tileHosting.passOwnershipReads.invalidate();
    desktopTransition().syntheticSwitches.erase(displayUUID);
    endTileSpaceSwitchHold(displayUUID);
}

void WindowManager::currentDesktopEvent(SpaceId space, bool isCurrent) {
    tileHosting.passOwnershipReads.invalidate();
    // Only a Desktop that became current can confirm a landing; one that stopped being current
    // just invalidates the ownership reads.
    if (isCurrent) context_.spaceMover().confirmLandingEarly(space);
}

}  // namespace kestrune
