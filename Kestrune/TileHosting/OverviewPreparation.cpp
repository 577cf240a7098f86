/*
 * Gets hosted windows out of their containers before an overview opens, then reports whether it
 * may open. A request that finds an episode held or a recovery task present is answered from that
 * state alone; otherwise the hand-off runs and its result picks the reply. When the hand-off
 * leaves the episode held, a recovery is scheduled, either to restore later or to roll back at
 * once. The shortcut is posted for a prepared reply only, so it follows the preparation's
 * completion.
 */
#include "Kestrune/TileHosting/OverviewPreparation.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceCreator/SpaceCreator.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

// An admitted host of a visible application counts in two ways: its own desktop is current on its
// display, or it is parked there by a running space switch. A host retained for a switch can count
// only in the second way.
bool OverviewPreparation::needsHandOff() {
    SkyLight& skyLight = manager_.context().skyLight();
    for (const auto& [window, host] : manager_.model.tileHosts) {
        if (!host.admitted || !manager_.overviewApplicationVisible(host.pid)) continue;
        if (!host.retainedForSpaceSwitch && skyLight.rawSpaceType(host.key.spaceID) == 0 &&
            manager_.isOverviewEligible(host)) {
            const auto current = skyLight.managedDisplayCurrentSpace(host.key.displayUUID);
            // A current space that cannot be read is no match.
            if (current && *current == host.key.spaceID) return true;
        }
        const auto& switches = manager_.tileSpaceSwitches();
        // The parked entry must name the host's present container; an entry with another space
        // does not count.
        if (const auto hold = switches.find(host.key.displayUUID); hold != switches.end())
            if (const auto parked = hold->second.hosts.find(window);
                parked != hold->second.hosts.end() && parked->second == host.space)
                return true;
    }
    return false;
}

void OverviewPreparation::prepare(bool appExpose, const std::string& source, std::function<bool()> isCurrent,
                                  std::optional<std::uint64_t> generation,
                                  std::function<void(PhysicalOverviewReply)> completion) {
    const auto answer = [&completion](PhysicalOverviewReply outcome) {
        if (completion) completion(outcome);
    };
    // Calling an empty std::function throws, so a missing check becomes one that is true at every
    // call.
    if (!isCurrent) isCurrent = [] { return true; };
    ProcessContext& context = manager_.context();
    MissionControlState& mc = manager_.missionControl;
    if (manager_.tileHosting.tileOverviewHeld) {
        const bool showing =
            SpaceCreator::isMissionControlShowing(context) == true || manager_.overviewShieldListed() == true;
        answer(showing ? PhysicalOverviewReply::passThrough : PhysicalOverviewReply::cancel);
        return;
    }
    // Read before the hand-off, which can change the hosts this answer depends on.
    const bool needed = needsHandOff();
    if (mc.tileRecoveryTask) {
        answer(needed ? PhysicalOverviewReply::cancel : PhysicalOverviewReply::prepared);
        return;
    }
    const bool handedOff = manager_.handOffHostsToOverview(isCurrent);
    // Read again because a hand-off that returns false may still have taken some windows out; this
    // flag, not the return value, tells whether there is something to restore.
    const bool held = manager_.tileHosting.tileOverviewHeld;
    if (!needed || handedOff) {
        if (held) {
            // Ties the tap's attempt to this episode, so the restore can match the physical
            // curtain's cover to it. A request without a generation leaves the owner as it was.
            if (generation) mc.physicalOverviewOwner = {*generation, mc.tileOverviewGeneration};
            context.logger().log(LogLevel::info, "tileHost: overview prepared source=" + source +
                                                     " kind=" + (appExpose ? "app-expose" : "mission-control"));
            manager_.scheduleTileRecovery(mc.tileOverviewGeneration, false, {});
        }
        answer(PhysicalOverviewReply::prepared);
        return;
    }
    if (held) {
        if (generation) mc.physicalOverviewOwner = {*generation, mc.tileOverviewGeneration};
        // The caller hears only once the rollback has run.
        manager_.scheduleTileRecovery(mc.tileOverviewGeneration, true, [completion] {
            if (completion) completion(PhysicalOverviewReply::cancel);
        });
        return;
    }
    answer(PhysicalOverviewReply::cancel);
}

void OverviewPreparation::postShortcut(PhysicalOverviewReply outcome, Event keyDown, Event keyUp) {
    if (outcome != PhysicalOverviewReply::prepared) return;
    // Both halves carry the marker, so a reader of this field can tell the posted press from a
    // real one.
    keyDown.integerFields[eventField::sourceUserData] = ProcessContext::syntheticOverviewMarker;
    keyUp.integerFields[eventField::sourceUserData] = ProcessContext::syntheticOverviewMarker;
    ProcessContext& context = manager_.context();
    Host& host = context.host();
    host.graphics().post(EventTapLocation::hid, keyDown);
    context.logger().log(LogLevel::info, "tileHost: overview shortcut key-down");
    // Never cancelled: a key-down without its key-up would leave the shortcut held.
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    // The closure owns its copy of the key-up and is mutable so that it can clear the modifier
    // flags just before posting, 0.04 s after the key-down.
    host.mainQueue().after(keyUpDelay, [weak, keyUp]() mutable {
        auto self = weak.lock();
        if (!self) return;
        keyUp.flags = 0;
        self->context().host().graphics().post(EventTapLocation::hid, keyUp);
        self->context().logger().log(LogLevel::info, "tileHost: overview shortcut key-up");
    });
}

}  // namespace kestrune
