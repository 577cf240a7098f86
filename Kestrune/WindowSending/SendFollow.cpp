/*
 * Runs as a chain of delayed steps on the main queue, each one queuing the next, with the trip
 * copied into every closure. The first phase polls for the window on the target Space, and the
 * second polls for the display to show that Space. The two have separate budgets, and running out
 * of either still leads on to the end of the send, so the lock is released as long as the manager
 * lives.
 */
#include "Kestrune/WindowSending/SendFollow.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/WindowSending/SendLock.hpp"

#include <algorithm>
#include <string>

namespace kestrune {

namespace {

// The weak pointer is locked only when the timer fires; if the manager is gone by then, the step
// is dropped and the chain stops.
void followLater(WindowManager& manager, double seconds, std::function<void(WindowManager&)> step) {
    std::weak_ptr<WindowManager> weak = manager.weak_from_this();
    manager.context().host().mainQueue().after(seconds, [weak, step = std::move(step)] {
        if (const auto self = weak.lock()) step(*self);
    });
}

}  // namespace

void SendFollow::start(WindowManager& manager, Trip trip, double after) {
    followLater(manager, after, [trip = std::move(trip)](WindowManager& self) {
        look(self.weak_from_this(), trip, furtherLooks);
    });
}

void SendFollow::look(const std::weak_ptr<WindowManager>& weak, const Trip& trip, int remaining) {
    const auto self = weak.lock();
    if (!self) return;
    const auto spaces = self->context().skyLight().spacesForWindow(trip.windowID);
    const bool landed = std::find(spaces.begin(), spaces.end(), trip.space) != spaces.end();
    // Tested before the landing, since waiting for a move that was never issued would only use up
    // the looks.
    if (!trip.issued) return follow(*self, trip, "move never issued \u2014 following anyway");
    if (landed) return follow(*self, trip, "landed");
    if (remaining <= 0) return follow(*self, trip, "timed out \u2014 following anyway");
    // With 6 further looks 0.05 s apart, the last of 7 looks comes about 0.3 s after the first.
    followLater(*self, interval, [trip, remaining](WindowManager& m) { look(m.weak_from_this(), trip, remaining - 1); });
}

void SendFollow::follow(WindowManager& manager, const Trip& trip, const char* outcome) {
    ProcessContext& context = manager.context();
    if (trip.target.displayID != trip.source.displayID) manager.warpPointer(trip.target);
    // An unknown current Space, or the target already showing, means no switch.
    if (const auto current = context.skyLight().managedDisplayCurrentSpace(trip.target.uuid, true);
        current && *current != trip.space)
        context.spaceMover().switchSpace(trip.target.uuid, *current, trip.space, false);
    context.logger().log(LogLevel::info,
                         std::string("send follow: ") + outcome + " wid=" + std::to_string(trip.windowID));
    focusLook(manager.weak_from_this(), trip, furtherFocusLooks);
}

void SendFollow::focusLook(const std::weak_ptr<WindowManager>& weak, const Trip& trip, int remaining) {
    const auto self = weak.lock();
    if (!self) return;
    SkyLight& skyLight = self->context().skyLight();
    // An unreadable Space compares unequal and counts as not arrived. The 40 further looks give
    // the switch about 2 s.
    if (skyLight.managedDisplayCurrentSpace(trip.target.uuid, true) != trip.space && remaining > 0) {
        followLater(*self, interval,
              [trip, remaining](WindowManager& m) { focusLook(m.weak_from_this(), trip, remaining - 1); });
        return;
    }
    const bool arrived = skyLight.managedDisplayCurrentSpace(trip.target.uuid, true) == trip.space;
    self->context().logger().log(LogLevel::info, std::string("send follow focus: ") +
                                                     (arrived ? "arrived" : "timed out") +
                                                     " wid=" + std::to_string(trip.windowID));
    // After a timeout the window is not raised, but the lock still ends.
    if (arrived) self->raiseAndFocus(trip.element, trip.app, trip.windowID, trip.pid, true, true);
    SendLock::end(*self, true);
}

}  // namespace kestrune
