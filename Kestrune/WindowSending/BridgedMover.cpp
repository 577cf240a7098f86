/*
 * Sends a managed window to another desktop by the space mover's direct move, then hands over to
 * one of two endings. The send lock is taken first and is not given back here: with follow,
 * SendFollow takes over, otherwise SendLock::endLater is asked to end it. What a minimized window
 * needs for its landing is gathered before the move, as a refused move erases the arrival record
 * it is read from.
 */
#include "Kestrune/WindowSending/BridgedMover.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/WindowSending/MinimizedLanding.hpp"
#include "Kestrune/WindowSending/SendFollow.hpp"
#include "Kestrune/WindowSending/SendLock.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

bool BridgedMover::send(ManagedWindow& window, const DisplayInfo& source, bool follow, SpaceId space,
                        const DisplayInfo& target, const std::string& label) {
    ProcessContext& context = manager_.context();
    const WindowNumber id = window.windowID;
    SendLock::begin(manager_);

    std::optional<RetainedMinimizedLanding> landing;
    if (const auto arrival = manager_.model.moveArrivals.find(id);
        window.minimized && arrival != manager_.model.moveArrivals.end()) {
        // The record itself lands, so the landing holds the canvas's own reference.
        const auto located = manager_.locateWindow(id);
        // The id may by now belong to another record; then there is no landing.
        if (located && located->window.get() == &window)
            landing = RetainedMinimizedLanding{located->window, window.element, window.pid, id,
                                               SpaceKey{target.uuid, space}, arrival->second.at,
                                               manager_.model.minimizedLandingGeneration};
    }

    const bool issued = context.spaceMover().moveWindowToSpace(static_cast<std::int32_t>(id), space);
    if (issued) manager_.noteRecoveryMove(id, space);
    // One allocation for the whole line.
    std::string line;
    line.reserve(80 + label.size() + window.lastKnownTitle.size());
    line.append("send ").append(label).append(" (bridged) follow=").append(follow ? "true" : "false");
    line.append(" wid=").append(std::to_string(id)).append(" '").append(window.lastKnownTitle);
    line.append("' \u2192 space ").append(std::to_string(space)).append(" issued=").append(issued ? "true" : "false");
    context.logger().log(LogLevel::info, line);
    // The window stays where it was, so the marks that it has left or is arriving are withdrawn.
    if (!issued) {
        manager_.floats.floatHostSentAway.erase(id);
        manager_.model.moveArrivals.erase(id);
    }
    const double now = context.host().processInfo().uptime();
    if (follow) {
        // An absolute uptime: at 100.0 it is 101.3 here and 101.0 without follow.
        window.echoSuppressUntil = now + followEcho;
        // Started after a refused move too; the trip carries `issued` to tell the two apart.
        SendFollow::start(manager_, SendFollow::Trip{window.element, window.app, id, window.pid, source, target,
                                                     space, issued},
                          nextStep);
        return issued;
    }
    if (issued && landing) MinimizedLanding::start(manager_, *landing, minimizedLandingChecks, nextStep);
    window.echoSuppressUntil = now + stayEcho;
    SendLock::endLater(manager_, nextStep, false);
    return issued;
}

}  // namespace kestrune
