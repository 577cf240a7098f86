/*
 * Switches displays with a frozen current Desktop back to the recorded one, and notes the switches
 * that come from elsewhere. Frozen entries are matched to live Desktops and handed to the
 * SpaceMover; an entry is lifted only when a call reads the target back as current. The note
 * methods fill maps that confirmCurrentDesktops compares with the live state.
 */
#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

// Each display goes back to the Desktop the checkpoint says it showed, a few
// times at most, and never against a choice the user or the program made since.

namespace kestrune {

void CheckpointKeeper::recoverCurrentDesktops(const std::vector<LayoutRecovery::Desktop>& desktops,
                                              const std::set<std::string>& uncertain) {
    ProcessContext& context = manager_.context();
    auto& recovery = manager_.recovery;
    LayoutRecovery::Checkpoint& saved = checkpoint();
    std::vector<LayoutRecovery::Desktop> wanted;
    for (const auto& [display, desktop] : saved.current)
        if (saved.frozenCurrent.contains(display)) wanted.push_back(desktop);
    if (wanted.empty()) return;
    const auto matched = match(wanted, desktops);
    SpaceMover& mover = context.spaceMover();
    for (const LayoutRecovery::Desktop& desktop : wanted) {
        const std::string& display = desktop.display;
        const auto target = matched.find(desktop.key());
        // A Desktop matched on another display does not count, so the entry stays frozen and may
        // still be met on a later call.
        if (target == matched.end() || target->second.display != display || uncertain.contains(display)) continue;
        const auto current = context.skyLight().managedDisplayCurrentSpace(display);
        if (!current) continue;
        if (*current == target->second.id) {
            saved.frozenCurrent.erase(display);
            context.logger().log(LogLevel::info, "layout-recovery completed generation=" +
                                                     std::to_string(saved.generation) + " scope=current-desktop:" +
                                                     display + " reason=native-readback");
            continue;
        }
        // Sending again while a switch is under way or has just landed would use up a try for
        // nothing.
        if (mover.awaitsLanding(display) || mover.landedWithin(display, landingSeconds)) continue;
        auto& switches = recovery.recoveryCurrentSwitches[display];
        if (switches >= currentSwitchLimit) {
            reportFailure("current-desktop:" + display, "switch-backoff");
            continue;
        }
        // Counted before the send, whose result is dropped, so a switch that fails uses up a try
        // too. clearProgress starts the count again.
        switches += 1;
        // While this is set noteDesktopSwitch returns at once, so recovery's own switch cannot be
        // recorded as a requested one.
        recovery.applyingRecovery = true;
        (void)mover.switchSpace(display, *current, target->second.id, true);
        recovery.applyingRecovery = false;
    }
}

void CheckpointKeeper::noteDesktopSwitch(const std::string& display, SpaceId target) {
    auto& recovery = manager_.recovery;
    if (recovery.applyingRecovery) return;
    std::erase_if(recovery.recoveryArrivalFocus, [&](const auto& entry) { return entry.first.displayUUID == display; });
    clearSystemSwitch(display);
    recovery.recoveryRequestedDesktop[display] = target;
    // Without a landing yet the request stays noted, and later passes check it again.
    confirmCurrentDesktops();
}

void CheckpointKeeper::noteUserNavigation(const std::string& display) {
    auto& recovery = manager_.recovery;
    clearSystemSwitch(display);
    const double now = uptime();
    const auto last = recovery.recoveryUserNavigation.find(display);
    // One navigation in progress keeps the Desktop it started from.
    if (last == recovery.recoveryUserNavigation.end() || now - last->second >= navigationSeconds) {
        // confirmCurrentDesktops takes a display still showing its origin as not yet navigated. If
        // the Desktop cannot be read, an older origin must go, or it would be compared with the
        // wrong navigation.
        if (const auto current = manager_.context().skyLight().managedDisplayCurrentSpace(display))
            recovery.recoveryNavigationOrigin[display] = *current;
        else
            recovery.recoveryNavigationOrigin.erase(display);
    }
    // Renewed on every call, so steps that follow each other closely count as one navigation
    // however long it lasts.
    recovery.recoveryUserNavigation[display] = now;
}

void CheckpointKeeper::clearSystemSwitch(const std::string& display) {
    if (manager_.recovery.recoverySystemSwitches.erase(display) == 0) return;
    manager_.context().spaceMover().supersedeSwitch(display);
}

}  // namespace kestrune
