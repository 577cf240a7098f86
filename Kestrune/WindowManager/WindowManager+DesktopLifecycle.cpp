/*
 * Creates and removes desktops through Mission Control, using coroutines started on the main
 * queue. Both commands share desktops.creatingDesktop as a busy flag: it is set before a task
 * starts and cleared when the tasks here finish, so further create or remove commands are ignored
 * meanwhile. The tasks hold the manager weakly across the wait and end early if it is gone.
 * Removing a desktop that has windows first asks the user what to do with them.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceCreator/SpaceCreator.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"

#include <algorithm>
#include <string>

namespace kestrune {

namespace {

constexpr double desktopRefreshDelay = 0.15;
// Longer than the refresh delay, so the content capture is due after the refresh.
constexpr double desktopContentDelay = 0.45;

}  // namespace

void WindowManager::navigationWake(const std::string& displayUUID) {
    if (!settings().boolSetting("minimap.wake-on-navigation", true)) return;
    if (collaborators.minimap) collaborators.minimap->wakeIfEnabled(displayUUID);
}

void WindowManager::createDesktopCommand(const std::string& displayUUID) {
    tileHosting.passOwnershipReads.invalidate();
    // Commands are ignored until startup is done and while another create or remove is running.
    if (!startup.started || desktops.creatingDesktop) return;
    const auto display = displayInfoForUUID(context_.displayModel(), displayUUID);
    if (!display) return;
    navigationWake(displayUUID);
    // Set before the task starts, so a second command cannot slip in between.
    desktops.creatingDesktop = true;
    auto creating = createDesktopInMissionControlTask(weak_from_this(), *display);
    creating.start(context_.host().mainQueue());
}

// The manager and display are passed by value because the coroutine goes on after its caller has
// returned; references to the caller's locals would dangle after the first suspension.
Task<> WindowManager::createDesktopInMissionControlTask(std::weak_ptr<WindowManager> manager, DisplayInfo display) {
    auto self = manager.lock();
    if (!self) co_return;
    ProcessContext& context = self->context_;
    // Held weakly while Mission Control works.
    self.reset();
    auto creating = SpaceCreator::createDesktopInMissionControl(context, display);
    const std::optional<SpaceId> made = co_await std::move(creating);
    self = manager.lock();
    if (!self) co_return;
    Logger& logger = context.logger();
    // No new Space was made. The flag must be cleared on this exit too, or later create and remove
    // commands would stay blocked.
    if (!made) {
        logger.log(LogLevel::warn, "createDesktop: no new Space on display " + shortUUID(display.uuid));
        self->desktops.creatingDesktop = false;
        co_return;
    }
    self->freezeRecoveryCheckpoint(false, "observation-changed");
    self->noteDesktopSwitch(display.uuid, *made);
    SpaceMover& mover = context.spaceMover();
    // Read again after the wait, as the display may already show the new desktop. If it does, or
    // its Space is unreadable or the mover cannot bridge, no switch is made, but focus and
    // refreshes still follow.
    const auto current = context.skyLight().managedDisplayCurrentSpace(display.uuid);
    if (current && *current != *made && mover.canBridge())
        mover.switchSpace(display.uuid, *current, *made, true);
    logger.log(LogLevel::info,
               "createDesktop: display " + shortUUID(display.uuid) + " → new space " + std::to_string(*made));
    // False marks this arrival as not native. While such an armed focus is live,
    // noteNativeSpaceArrival leaves it in place for this display.
    self->chooseArrivalFocus(display.uuid, *made, false);
    self->scheduleRefresh(true, false, desktopRefreshDelay);
    self->scheduleContentRefresh(desktopContentDelay);
    self->desktops.creatingDesktop = false;
}

// Checks the request, settles what happens to the windows and then starts one of two tasks. An
// unknown display or a Space outside the display's list ends it without any change.
void WindowManager::removeDesktop(const std::string& displayUUID, SpaceId space) {
    tileHosting.passOwnershipReads.invalidate();
    if (!startup.started || desktops.creatingDesktop) return;
    const auto display = displayInfoForUUID(context_.displayModel(), displayUUID);
    if (!display) return;
    const auto order = SpacesService::spaceIDs(context_, *display);
    // The last Desktop of a display is never removed.
    if (order.size() < 2) return;
    const auto found = std::find(order.begin(), order.end(), space);
    if (found == order.end()) return;
    // Zero-based place in the order, taken now because the list no longer holds the Space once it
    // is removed.
    const auto position = static_cast<std::int64_t>(found - order.begin());
    Logger& logger = context_.logger();

    const auto windows = windowIDsOnDesktop(displayUUID, space);
    if (!windows.empty()) {
        const auto listed = static_cast<std::int64_t>(windows.size());
        switch (askRemoveDesktop(listed)) {
            case RemoveDesktopChoice::closeWindowsAndRemove: {
                // Pressing close does not prove that a window closed, since an app may ask about
                // unsaved work first. The removal is therefore left to a separate task, and this
                // command ends here.
                const std::int64_t pressed = closeAll(windows);
                logger.log(LogLevel::info, "removeDesktop: pressed close on " + std::to_string(pressed) + "/" +
                                               std::to_string(listed) + " windows; verifying before removing space " +
                                               std::to_string(space));
                desktops.creatingDesktop = true;
                auto finishing =
                    finishDesktopRemovalAfterClose(weak_from_this(), windows, space, *display, position, displayUUID);
                finishing.start(context_.host().mainQueue());
                return;
            }
            case RemoveDesktopChoice::cancel:
                logger.log(LogLevel::info, "removeDesktop: cancelled by user (space " + std::to_string(space) + ")");
                return;
            // Leaves the switch and continues on the same path as an empty desktop.
            case RemoveDesktopChoice::justRemove: break;
        }
    }
    desktops.creatingDesktop = true;
    auto removing = removeDesktopAndRefresh(weak_from_this(), *display, space, position, displayUUID);
    removing.start(context_.host().mainQueue());
}

// Carries out the removal and refreshes afterwards. Failure only changes the logged result: the
// refreshes still run and the busy flag is still cleared.
Task<> WindowManager::removeDesktopAndRefresh(std::weak_ptr<WindowManager> manager, DisplayInfo display, SpaceId space,
                                              std::int64_t position, std::string displayUUID) {
    auto self = manager.lock();
    if (!self) co_return;
    ProcessContext& context = self->context_;
    self.reset();
    auto removing = SpaceCreator::removeDesktopInMissionControl(context, display, space);
    const bool removed = co_await std::move(removing);
    self = manager.lock();
    if (!self) co_return;
    context.logger().log(LogLevel::info, "removeDesktop: display " + shortUUID(displayUUID) + " space " +
                                             std::to_string(space) + " idx " + std::to_string(position) + " → " +
                                             (removed ? "true" : "false"));
    // Both refreshes are queued before the flag is cleared, so they are already pending when the
    // next command is accepted.
    self->scheduleRefresh(true, false, desktopRefreshDelay);
    self->scheduleContentRefresh(desktopContentDelay);
    self->desktops.creatingDesktop = false;
}

}  // namespace kestrune
