/*
 * Takes the curtain down, whole or by its plates. `cleanUp` ends a generation: it stops the tasks,
 * empties the lists, hides the panels, takes their windows out of the Space, closes the plates and
 * destroys the Space last. `dismissPlates` follows the same order for some plates and leaves the
 * covers and the Space standing, so a fade or an exit cover can still follow.
 */
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"

namespace kestrune {

namespace {

void cancelCurtainTask(std::optional<Task<>>& task) {
    if (task) task->cancel();
    task.reset();
}

}  // namespace

void JQX246MissionControlCurtain::removeFromSpace(ProcessContext& context, WindowNumber window, SpaceId from) {
    // Best effort: what the window server answers is not looked at.
    context.spaceMover().removeWindowsFromSpaces(window, from);
}

// True takes four things: the destroy call succeeded, a name was recorded, the gate is open and
// the lookup by that name answered 0. With no name the lookup is not made and the result is false.
bool JQX246MissionControlCurtain::destroyConfirmed(ProcessContext& context, SpaceId gone,
                                                   const std::optional<std::string>& name) {
    SpaceMover& mover = context.spaceMover();
    const bool destroyed = mover.destroySpace(gone);
    // Only "no Space bears the name" confirms; an unavailable lookup does not.
    return destroyed && name && mover.queryGate() &&
           mover.performWithName(bridgedClass::withName, *name) == SpaceId{0};
}

void JQX246MissionControlCurtain::cleanUp(ProcessContext& context, std::uint64_t ended, bool force) {
    if (!generation) return;
    const std::uint64_t owned = *generation;
    // A late end is ignored: if generation 4's fade finishes while 5 owns the curtain, nothing
    // happens. `force` skips this match, but not the need for a generation.
    if (!force && ended != owned) return;
    cancelCurtainTask(cleanupTask);
    cancelCurtainTask(readinessTask);
    fadingPlates.clear();
    attemptMode.reset();
    // Both lists are emptied before any panel is touched; the records, and the panels they hold,
    // live on in the locals until the end of the method.
    const std::vector<Cover> goneCovers = std::exchange(covers, {});
    const std::vector<Plate> gonePlates = std::exchange(plates, {});

    Panels& panels = context.host().panels();
    for (const auto& cover : goneCovers)
        if (cover.panel) panels.orderOut(cover.panel->id());
    for (const auto& plate : gonePlates)
        if (plate.panel) panels.orderOut(plate.panel->id());
    if (space) {
        for (const auto& cover : goneCovers)
            if (cover.windowID != 0) removeFromSpace(context, cover.windowID, *space);
        for (const auto& plate : gonePlates)
            if (plate.windowID != 0) removeFromSpace(context, plate.windowID, *space);
    }
    // Covers are not closed: they go with their records.
    for (const auto& plate : gonePlates)
        if (plate.panel) panels.close(plate.panel->id());
    if (space && !destroyConfirmed(context, *space, spaceName))
        context.logger().log(LogLevel::warn,
                             "JQX246-MC curtain Space cleanup unconfirmed generation=" + std::to_string(owned));
    // The Space and its name are forgotten even when the destruction was not confirmed, so a later
    // attempt can make its own.
    space.reset();
    spaceName.reset();
    entryFadeFinished = false;
    exitCoverOpaque = false;
    exitCoverPaintPending = false;
    provisionalSelectionToken.reset();
    if (generation == owned) {
        generation.reset();
        fadeStarted = false;
    }
    // Callbacks still queued hold the epoch they were made in; the new number makes those that
    // compare it return without acting.
    ++epoch_;
    context.logger().log(LogLevel::info, "JQX246-MC curtain cleanup generation=" + std::to_string(owned) +
                                             " panels=" + std::to_string(goneCovers.size()));
}

void JQX246MissionControlCurtain::dismissPlates(ProcessContext& context, const std::vector<Plate>& gone) {
    Panels& panels = context.host().panels();
    for (const auto& plate : gone)
        if (plate.panel) panels.orderOut(plate.panel->id());
    if (space)
        for (const auto& plate : gone)
            if (plate.windowID != 0) removeFromSpace(context, plate.windowID, *space);
    for (const auto& plate : gone)
        if (plate.panel) panels.close(plate.panel->id());
}

void JQX246MissionControlCurtain::dismissAllPlates(ProcessContext& context) {
    // The readiness loop stops first, so that it starts no fade on plates about to go.
    cancelCurtainTask(readinessTask);
    fadingPlates.clear();
    const std::vector<Plate> gone = std::exchange(plates, {});
    dismissPlates(context, gone);
}

}  // namespace kestrune
