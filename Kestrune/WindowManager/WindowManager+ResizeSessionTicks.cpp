/*
 * Forwards the running part of a resize session, from pointer updates and ticks to landing frames,
 * to a ResizeSessions made anew for each call. No state is kept between calls in these methods.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/DragSessions/ResizeSessions.hpp"

namespace kestrune {

void WindowManager::updateResizeSession(Point point) { ResizeSessions(*this).update(point); }
void WindowManager::tickResizeSession(bool force) { ResizeSessions(*this).tick(force); }
// The session number is passed along with the poll, so a late poll can be told apart from one for
// the current session.
void WindowManager::pollResizeFlight(std::uint64_t session) { ResizeSessions(*this).pollFlight(session); }

bool WindowManager::landResizeFrame(const std::vector<EdgeResize::Column>& columns, bool limited, double growth,
                                    double offsetShift, double landing) {
    return ResizeSessions(*this).land(columns, limited, growth, offsetShift, landing);
}

void WindowManager::flushOwedResizeSizes() { ResizeSessions(*this).flushOwed(); }

std::optional<WindowManager::CanvasOnDisplay> WindowManager::resizeSessionContext() {
    return ResizeSessions(*this).context();
}

std::vector<EdgeResize::Column> WindowManager::resizeColumnsToWrite(const EdgeResize::Frame& frame) {
    return ResizeSessions(*this).columnsToWrite(frame);
}

// Host and window are passed by mutable reference, so the callee may change both; an empty result
// has to be handled by the caller.
std::optional<Point> WindowManager::moveHostedWindowNatively(TileHost& host, ManagedWindow& window, Point target) {
    return ResizeSessions(*this).moveNatively(host, window, target);
}

}  // namespace kestrune
