/*
 * Decides when the saved layout is frozen and runs the recovery pass. Each observation of displays
 * and Desktops is compared with the previous one; displays that differ have their canvases and
 * current Desktop frozen, and the retry counts start over. A pass observes first, then confirms
 * what the user or program did, verifies the layout and updates the checkpoint from the live
 * canvases. That order matters, because a changed display must be frozen before live state is
 * written over its record.
 */
#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/ScrollCadenceTicker.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/Store/SessionLayoutMemory.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>

namespace kestrune {

void CheckpointKeeper::endGestures() {
    manager_.cleanUpGestures();
    if (manager_.scrolling.scrollCadenceTicker) manager_.scrolling.scrollCadenceTicker->stop();
}

// The first observation after launch freezes nothing for a changed topology
// (there is nothing to compare it with); its uncertain displays are frozen all the same.
void CheckpointKeeper::freeze(bool event, std::string_view reason) {
    ProcessContext& context = manager_.context();
    auto& recovery = manager_.recovery;
    SpacesService::RecoveryObservation observed = SpacesService::currentSpacesByDisplay(context);
    // Without separate Spaces per display nothing is frozen and the checkpoint stays as it was.
    // The observation is still stored, since runPass and holdsWindow read its separate flag to
    // stand down.
    if (!observed.separate) {
        recovery.recoveryObservation = std::move(observed);
        recovery.recoveryReadiness = LayoutRecovery::Readiness();
        return;
    }
    LayoutRecovery::Checkpoint& saved = checkpoint();
    const std::string signature = SpacesService::joinedSignatures(observed.signatures);
    if (const auto& previous = recovery.recoveryObservation;
        previous && SpacesService::joinedSignatures(previous->signatures) != signature) {
        std::set<std::string> changed;
        // A display found on one side only counts as changed, which is why both maps are walked
        // below. With A and B before and A and C now, B and C are changed, and A only if its own
        // signature differs.
        const auto differs = [&](const std::string& display) {
            const auto before = previous->signatures.find(display);
            const auto after = observed.signatures.find(display);
            if (before == previous->signatures.end() || after == observed.signatures.end()) return true;
            return before->second != after->second;
        };
        for (const auto& [display, text] : previous->signatures)
            if (differs(display)) changed.insert(display);
        for (const auto& [display, text] : observed.signatures)
            if (differs(display)) changed.insert(display);
        for (const auto& [key, canvas] : saved.canvases)
            if (changed.contains(canvas.desktop.display)) saved.freeze(key);
        // Must come before saved.current is refreshed further down: a frozen display keeps the
        // Desktop recorded before the change, which is the one to return to.
        for (const auto& display : changed)
            if (saved.current.contains(display)) saved.frozenCurrent.insert(display);
        saved.generation += 1;
        // A switch noted for the old topology is withdrawn from the SpaceMover as well, not just
        // forgotten here.
        for (const auto& display : changed) {
            if (recovery.recoverySystemSwitches.erase(display) == 0) continue;
            context.spaceMover().supersedeSwitch(display);
        }
        clearProgress();
        manager_.sessionLayout().persist();
        for (const auto& display : changed)
            context.logger().log(LogLevel::info, "layout-recovery checkpoint-frozen generation=" +
                                                     std::to_string(saved.generation) + " scope=display:" + display +
                                                     " reason=" + std::string(reason));
    }
    if (event) endGestures();
    // Stored only now because previous refers to this same object, and copied rather than moved
    // because the rest of the method still reads observed.
    recovery.recoveryObservation = observed;
    const std::uint64_t sighting = ++recovery.recoveryObservations;
    for (const auto& desktop : observed.desktops) {
        // try_emplace leaves an existing entry alone, so the first number stays and only last
        // advances: a Desktop seen in observations 3 and 5 holds 3 and 5.
        auto [entry, fresh] = recovery.recoverySightings.try_emplace(desktop.key(), RecoveryState::Sighting{sighting, 0});
        entry->second.last = sighting;
    }
    for (const auto& [display, desktop] : observed.current)
        if (!saved.frozenCurrent.contains(display)) saved.current[display] = desktop;
    // Copies, taken before observe changes the sets, so that only a new failure is logged and only
    // a hold that ended asks for a refresh.
    const std::set<std::string> failedBefore = recovery.recoveryReadiness.failed();
    const std::set<std::string> heldBefore = recovery.recoveryReadiness.held();
    recovery.recoveryReadiness.observe(signature, observed.uncertain, event);
    for (const auto& display : recovery.recoveryReadiness.failed())
        if (!failedBefore.contains(display))
            context.logger().log(LogLevel::warn, "layout-recovery failed generation=" +
                                                     std::to_string(saved.generation) + " scope=display:" + display +
                                                     " reason=source-mismatch");
    // The layout skipped a held display while it was held: lay it out once it is let go.
    const auto& held = recovery.recoveryReadiness.held();
    if (std::any_of(heldBefore.begin(), heldBefore.end(), [&](const std::string& d) { return !held.contains(d); }))
        manager_.scheduleRefresh(false, false, 0);
    // Not persisted: a display that stays uncertain is frozen again on every observation.
    for (const auto& display : observed.uncertain)
        for (const auto& [key, canvas] : saved.canvases)
            if (canvas.desktop.display == display) saved.freeze(key);
}

void CheckpointKeeper::freezeSession(std::string_view reason) {
    ProcessContext& context = manager_.context();
    if (!SpacesService::displaysHaveSeparateSpaces(context)) return;
    auto& recovery = manager_.recovery;
    // One sleep posts both "will sleep" and "screens did sleep"; nothing runs
    // between them, so the second finds the session frozen already.
    if (reason == "sleep" && recovery.recoverySleeping) return;
    // From here runPass still observes and freezes, but stops before confirming, verifying or
    // updating anything.
    if (reason == "sleep") recovery.recoverySleeping = true;
    // Each switch has to be superseded while its display is still listed, so the clear comes
    // after.
    for (const auto& [display, space] : recovery.recoverySystemSwitches) context.spaceMover().supersedeSwitch(display);
    recovery.recoverySystemSwitches.clear();
    LayoutRecovery::Checkpoint& saved = checkpoint();
    saved.freeze();
    manager_.sessionLayout().persist();
    clearProgress();
    context.logger().log(LogLevel::info, "layout-recovery checkpoint-frozen generation=" +
                                             std::to_string(saved.generation) +
                                             " scope=session reason=" + std::string(reason));
    endGestures();
}

// Gives every window and display its full number of tries again. placesWindow and placedElsewhere
// read these counts to tell which windows recovery has given up on, so a freeze makes those
// eligible once more.
void CheckpointKeeper::clearProgress() {
    auto& recovery = manager_.recovery;
    recovery.recoveryMoves.clear();
    recovery.recoveryPlacements.clear();
    recovery.recoveryVisits.clear();
    recovery.recoveryCurrentSwitches.clear();
    recovery.recoveryRestored.clear();
    recovery.recoveryReportedFailures.clear();
}

void CheckpointKeeper::runPass() {
    if (!manager_.startup.started) return;
    // Stored once, when the pass is over.
    SessionLayoutMemory::Batch batch(manager_.sessionLayout());
    freeze(false, "observation-changed");
    auto& recovery = manager_.recovery;
    // Checked after freeze, so a topology change is caught even while the session is inactive or
    // asleep.
    if (!manager_.isSessionActive() || recovery.recoverySleeping) return;
    if (!recovery.recoveryObservation || !recovery.recoveryObservation->separate) return;
    // Windows that are gone leave the pending set before verification runs.
    std::erase_if(checkpoint().pendingWindows, [&](std::uint32_t window) { return windowGone(window); });
    confirmUserMoves();
    confirmCurrentDesktops();
    manager_.verifyLayoutRecovery();
    for (const auto& [key, canvas] : std::map(manager_.model.canvases)) update(*canvas);
    manager_.sessionLayout().persist();
}

void CheckpointKeeper::confirmCurrentDesktops() {
    ProcessContext& context = manager_.context();
    auto& recovery = manager_.recovery;
    LayoutRecovery::Checkpoint& saved = checkpoint();
    // Read at most once per call and only if some note needs it, so all displays are judged by the
    // same observation.
    std::optional<SpacesService::RecoveryObservation> fresh;
    const auto currentOf = [&](const std::string& display) -> std::optional<LayoutRecovery::Desktop> {
        if (!fresh) fresh = SpacesService::currentSpacesByDisplay(context);
        const auto found = fresh->current.find(display);
        if (found == fresh->current.end()) return std::nullopt;
        return found->second;
    };
    const auto confirm = [&](const std::string& display, const LayoutRecovery::Desktop& desktop) {
        saved.confirmCurrentDesktop(desktop);
        if (recovery.recoveryObservation) recovery.recoveryObservation->current[display] = desktop;
        recovery.recoverySystemSwitches.erase(display);
    };

    const double now = uptime();
    // Walks a copy, because the body erases from the map itself.
    for (const auto& [display, at] : std::map(recovery.recoveryUserNavigation)) {
        // Older navigations stay recorded for current-Desktop recovery.
        if (now - at >= navigationSeconds) continue;
        const auto desktop = currentOf(display);
        if (!desktop) continue;
        const auto origin = recovery.recoveryNavigationOrigin.find(display);
        // Still on the Desktop the navigation began on, so nothing is confirmed yet. Starting from
        // id 5, a reading of 5 keeps the note, while a reading of 7 confirms 7 and drops it.
        // Without a recorded origin the Desktop shown is accepted as it is.
        if (origin != recovery.recoveryNavigationOrigin.end() && origin->second == desktop->id) continue;
        confirm(display, *desktop);
        recovery.recoveryUserNavigation.erase(display);
        recovery.recoveryNavigationOrigin.erase(display);
    }
    for (const auto& [display, requested] : std::map(recovery.recoveryRequestedDesktop)) {
        const auto desktop = currentOf(display);
        // A request has no time limit here: it waits until its Desktop is seen or a newer request
        // replaces it.
        if (!desktop || desktop->id != requested) continue;
        confirm(display, *desktop);
        recovery.recoveryRequestedDesktop.erase(display);
    }
    manager_.sessionLayout().persist();
}

void CheckpointKeeper::reportFailure(const std::string& scope, const std::string& reason) {
    auto& reported = manager_.recovery.recoveryReportedFailures;
    const std::uint64_t generation = checkpoint().generation;
    // The colon keeps generation 7 from matching entries of generation 70. Entries of other
    // generations are dropped, so the same failure is logged once per generation.
    const std::string prefix = std::to_string(generation) + ":";
    std::erase_if(reported, [&](const std::string& text) { return !text.starts_with(prefix); });
    // placesWindow searches this set for keys starting like "7:window:42:", so the order of
    // generation, scope and reason must stay as it is.
    if (!reported.insert(prefix + scope + ":" + reason).second) return;
    manager_.context().logger().log(LogLevel::warn, "layout-recovery failed generation=" + std::to_string(generation) +
                                                        " scope=" + scope + " reason=" + reason);
}

}  // namespace kestrune
