/*
 * Shows status plates before an attempt owns the curtain, in a Space of their own.
 * `showPendingPlates` makes the Space and one plate per display; from there the plates end in one
 * of two ways. `adoptPendingPlates` hands Space and plates to the running attempt, or
 * `clearPendingPlates` takes them down, called by a failed show, by `prepare` or by the watchdog.
 * `pendingSpace` tells whether a set is up.
 */
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

#include <map>

namespace kestrune {

std::string JQX246MissionControlCurtain::newSpaceName(ProcessContext& context) {
    return std::string(UserDefaultsSuites::standardDomain) + ".mc-curtain." +
           context.host().processInfo().newUUID().uuidString();
}

// An accepted add is not enough: the window's Spaces are read back and must be exactly `into`. A
// window also found in a second Space, or one whose Spaces cannot be read, counts as failed.
bool JQX246MissionControlCurtain::moveIntoSpace(ProcessContext& context, WindowNumber window, SpaceId into) {
    SpaceMover& mover = context.spaceMover();
    if (!mover.addWindowsToSpace(window, into)) return false;
    const auto spaces = mover.bridgedSpacesForWindow(window);
    return spaces && *spaces == std::vector<SpaceId>{into};
}

bool JQX246MissionControlCurtain::showPendingPlates(ProcessContext& context, const std::vector<DisplayInfo>& displays) {
    // One set at a time, and none once an attempt has a generation or a Space.
    if (generation || space || pendingSpace || displays.empty()) return false;
    const std::string name = newSpaceName(context);
    const auto made = context.spaceMover().createFloatHostSpace(name);
    if (!made) return false;
    // Recorded before the first plate is made, because `clearPendingPlates` returns at once
    // without it and a failure below would leave the Space behind.
    pendingSpace = *made;
    pendingSpaceName = name;
    for (const auto& display : displays) {
        auto plate = makePlatePanel(context, openingText, display.screen.frame, display.frameFull.width());
        if (!plate) {
            clearPendingPlates(context);
            return false;
        }
        // Listed before the move, so that a plate whose move fails is still hidden and closed by
        // the clearing.
        pendingPlates.push_back({display.uuid, display.frameFull, plate->panel, plate->windowID});
        if (!moveIntoSpace(context, plate->windowID, *made)) {
            clearPendingPlates(context);
            return false;
        }
    }
    // Drawn and flushed only when every plate is in the Space, so the displays get theirs
    // together.
    for (const auto& plate : pendingPlates) plate.panel->displayNow();
    context.host().panels().flush();

    if (pendingWatchdog) pendingWatchdog->cancel();
    pendingWatchdog = [](JQX246MissionControlCurtain* self, std::weak_ptr<bool> alive, ProcessContext* process,
                         SpaceId watched) -> Task<> {
        co_await task::sleep(watchdogSeconds);
        if (co_await task::isCancelled()) co_return;
        // The Space identifies the set this deadline belongs to; if the plates were adopted,
        // cleared or replaced, it no longer matches.
        if (alive.expired() || self->pendingSpace != watched) co_return;
        process->logger().log(LogLevel::warn, "JQX246-MC pending plate forced uncover");
        self->clearPendingPlates(*process);
    }(this, alive_, &context, *made);
    pendingWatchdog->start(context.host().mainQueue());
    context.logger().log(LogLevel::info,
                         "JQX246-MC pending plate shown displays=" + std::to_string(pendingPlates.size()));
    return true;
}

void JQX246MissionControlCurtain::clearPendingPlates(ProcessContext& context) {
    if (!pendingSpace) return;
    if (pendingWatchdog) pendingWatchdog->cancel();
    pendingWatchdog.reset();
    const std::vector<PendingPlate> gone = std::exchange(pendingPlates, {});
    // Emptied before the teardown begins, so a further call finds nothing pending and returns.
    const SpaceId from = *std::exchange(pendingSpace, std::nullopt);
    Panels& panels = context.host().panels();
    for (const auto& plate : gone) panels.orderOut(plate.panel->id());
    for (const auto& plate : gone) removeFromSpace(context, plate.windowID, from);
    for (const auto& plate : gone) panels.close(plate.panel->id());
    if (!destroyConfirmed(context, from, pendingSpaceName))
        context.logger().log(LogLevel::warn, "JQX246-MC pending plate Space cleanup unconfirmed");
    // Dropped only now, as `destroyConfirmed` looks the Space up by this name.
    pendingSpaceName.reset();
    context.logger().log(LogLevel::info, "JQX246-MC pending plate dismissed panels=" + std::to_string(gone.size()));
}

std::optional<SpaceId> JQX246MissionControlCurtain::adoptPendingPlates(ProcessContext& context,
                                                                       const std::vector<DisplaySnapshot>& snapshots,
                                                                       const std::string& status) {
    // Nothing is adopted over a Space or plates the curtain already has.
    if (!pendingSpace || space || !plates.empty()) return std::nullopt;
    std::map<std::string, Rect> pendingFrames, snapshotFrames;
    std::map<std::string, SpaceId> spaces;
    for (const auto& plate : pendingPlates) pendingFrames.emplace(plate.uuid, plate.frame);
    for (const auto& snapshot : snapshots) {
        snapshotFrames.emplace(snapshot.uuid, snapshot.frame);
        spaces.emplace(snapshot.uuid, snapshot.spaceID);
    }
    // Displays and frames must match exactly, in whatever order they are listed. Plates on A and B
    // against snapshots of A alone, or of A and B with B resized, are not adopted, and the pending
    // set stays untouched for the caller to clear.
    if (pendingFrames != snapshotFrames) return std::nullopt;
    if (pendingWatchdog) pendingWatchdog->cancel();
    pendingWatchdog.reset();
    space = pendingSpace;
    spaceName = pendingSpaceName;
    Panels& panels = context.host().panels();
    for (const auto& plate : pendingPlates) {
        retitle(context, *plate.panel, status, panels.frame(plate.panel->id()).width());
        // The Space id comes from the snapshot, since a pending plate has none; the lookup finds
        // one because both maps were just found to hold the same displays.
        plates.push_back({plate.uuid, plate.frame, spaces[plate.uuid], plate.panel, plate.windowID});
    }
    pendingPlates.clear();
    // The Space now belongs to the attempt. Were it still pending, a later `clearPendingPlates`
    // would destroy it under the adopted plates.
    pendingSpace.reset();
    pendingSpaceName.reset();
    for (const auto& plate : plates) plate.panel->displayNow();
    panels.flush();
    context.logger().log(LogLevel::info, "JQX246-MC pending plate adopted generation=" +
                                             (generation ? std::to_string(*generation) : std::string("none")));
    return space;
}

}  // namespace kestrune
