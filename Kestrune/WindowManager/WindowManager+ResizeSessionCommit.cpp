/*
 * Forwards the ending of a resize session to a ResizeSessions built on this manager for the one
 * call, so anything that must last from commit or cancel to the later steps cannot live in that
 * temporary object.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/DragSessions/ResizeSessions.hpp"

namespace kestrune {

void WindowManager::commitResizeSession(std::uint64_t session) { ResizeSessions(*this).commit(session); }
void WindowManager::cancelResizeSession(std::string_view reason) { ResizeSessions(*this).cancel(reason); }
void WindowManager::endResizePresentation(const ResizeSession& session) {
    ResizeSessions(*this).endPresentation(session);
}
void WindowManager::returnMovedResizeWindows(const ResizeSession& session) {
    ResizeSessions(*this).returnMoved(session);
}
void WindowManager::finishResizeLayoutEdit(const ResizeSession& session, const std::set<WindowNumber>& unread) {
    ResizeSessions(*this).finishLayoutEdit(session, unread);
}

}  // namespace kestrune
