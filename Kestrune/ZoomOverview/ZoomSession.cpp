/*
 * Builds the initial overview session from the entry's values and offers two small lookups on it,
 * the overlay's window number and the jump labels in order.
 */
#include "Kestrune/ZoomOverview/ZoomSession.hpp"

#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"

namespace kestrune {

ZoomSession ZoomSession::entered(SpaceKey key, ZoomOverview::Board board, const Rect& visible,
                                 const Rect& displayFrame, Screen screen, DisplayId displayID,
                                 const ZoomOverview::Camera& camera, std::optional<RunningApp> previousApp,
                                 std::optional<std::uint32_t> previousWindowID, double now) {
    ZoomSession session;
    session.key = std::move(key);
    // Must come before the board is moved into the session, as the placement reads it.
    session.layout = ZoomOverview::place(board, camera, visible);
    session.board = std::move(board);
    session.visible = visible;
    session.displayFrame = displayFrame;
    session.screen = std::move(screen);
    session.displayID = displayID;
    session.home = ZoomOverview::Camera::home(visible);
    session.camera = camera;
    // Target and camera start at the same scale, so there is no zoom left to ease.
    session.targetScale = camera.scale;
    session.previousWindowID = previousApp ? previousWindowID : std::nullopt;
    session.previousApp = std::move(previousApp);
    session.lastActivity = now;
    return session;
}

std::optional<WindowNumber> ZoomSession::overlayWindow() const {
    // A closed panel counts as no panel, even while the session still holds it.
    if (!overlay || overlay->isClosed()) return std::nullopt;
    return overlay->windowNumber();
}

std::vector<std::pair<int, std::uint32_t>> zoomJumpOrder(const std::map<int, std::uint32_t>& jumps) {
    // The map already iterates by ascending key, so no sort is needed.
    return {jumps.begin(), jumps.end()};
}

}  // namespace kestrune
