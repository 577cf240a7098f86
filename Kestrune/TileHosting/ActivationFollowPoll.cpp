/*
 * Delays following an activated application until neither held tiles nor the Mission Control
 * shield stand in the way. The pending pid and the running task both live in the manager's desktop
 * state, and the occupied task slot is what keeps a second poll from starting.
 */
#include "Kestrune/TileHosting/ActivationFollowPoll.hpp"

#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

void ActivationFollowPoll::start(WindowManager& manager) {
    DesktopState& desktops = manager.desktops;
    if (manager.tileHosting.tileOverviewHeld || !desktops.pendingActivationFollow || desktops.activationFollowTask)
        return;
    // Stored before it is started, so the slot is already taken when the body runs and clears it
    // at the end.
    desktops.activationFollowTask = poll(manager.weak_from_this());
    desktops.activationFollowTask->start(manager.context().host().mainQueue());
}

Task<> ActivationFollowPoll::poll(std::weak_ptr<WindowManager> manager) {
    if (manager.expired()) co_return;
    int checks = 0;
    while (true) {
        auto self = manager.lock();
        if (!self) co_return;
        DesktopState& desktops = self->desktops;
        if (!desktops.pendingActivationFollow) break;
        const bool waiting = self->tileHosting.tileOverviewHeld ||
                             MissionControlLabelOverlay::shieldOnScreen(self->context()) == true;
        if (!waiting) {
            // Gone (an unreadable list counts as gone): follow it if it is still in front.
            const Pid pid = *desktops.pendingActivationFollow;
            desktops.pendingActivationFollow.reset();
            const auto front = self->context().host().workspace().frontmostApplication();
            if (front && front->pid == pid) self->followExternalActivation(pid);
            break;
        }
        // Drops the strong reference so that a sleeping poll does not keep the manager alive.
        self.reset();
        // A cancelled sleep returns at once: the remaining checks then run back to back.
        co_await task::sleep(checkSeconds);
        self = manager.lock();
        if (!self) co_return;
        // After 40 sleeps, about one second, the pending follow is dropped without being carried
        // out.
        if (++checks >= checkLimit) {
            self->desktops.pendingActivationFollow.reset();
            break;
        }
    }
    // Frees the slot so that a later start can poll again.
    if (auto self = manager.lock()) self->desktops.activationFollowTask.reset();
}

}  // namespace kestrune
