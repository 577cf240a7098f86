/*
 * Hands the chord drag's start, pointer moves and presentation to ChordDragTracking, and the group
 * follow to GroupFollowDriver. Both are temporaries bound to this manager and gone when the call
 * returns, so whatever a drag must remember from one pointer move to the next has to live outside
 * them.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/DragSessions/ChordDragTracking.hpp"
#include "Kestrune/DragSessions/GroupFollowDriver.hpp"

// A chord drag's start and pointer moves, and the group follow they drive:
// entry points into ChordDragTracking and GroupFollowDriver.

namespace kestrune {

void WindowManager::startChordDrag(ChordDragController::Kind kind, const ChordDragHit& hit, Point point) {
    ChordDragTracking(*this).startChordDrag(kind, hit, point);
}
ChordMoveArrangement WindowManager::captureMoveArrangement(WindowNumber window, const Canvas& canvas) {
    return ChordDragTracking(*this).captureMoveArrangement(window, canvas);
}
// Only the point is passed in; which drag it belongs to has to come from the manager's own state.
void WindowManager::updateChordDragTarget(Point point) { ChordDragTracking(*this).updateChordDragTarget(point); }
void WindowManager::laneResizeUpdate(const ChordDragState& state, bool final, Point point) {
    ChordDragTracking(*this).laneResizeUpdate(state, final, point);
}
// The canvas is taken by mutable reference, unlike in the other tracking calls here, so a caller
// must not count on its layout being the same afterwards.
void WindowManager::liveSlot(const ChordDragState& state, const Rect& drawn,
                             const std::optional<ChordDropZone::Hit>& hit, Canvas& canvas, const DisplayInfo& display) {
    ChordDragTracking(*this).liveSlot(state, drawn, hit, canvas, display);
}
// The result has the same shape as the target and after passed in: a window number and a flag.
std::pair<WindowNumber, bool> WindowManager::groupAwareStripTarget(WindowNumber target, bool after,
                                                                   WindowNumber dragged, const Canvas& canvas,
                                                                   Axis axis, double coordinate) {
    return ChordDragTracking(*this).groupAwareStripTarget(target, after, dragged, canvas, axis, coordinate);
}
bool WindowManager::presentHost(const TileHost& host, const Rect& frame) {
    return ChordDragTracking(*this).presentHost(host, frame);
}
void WindowManager::presentDragOverDisplay(const TileHost& host, const std::optional<DisplayInfo>& other,
                                           const Rect& drawn) {
    ChordDragTracking(*this).presentDragOverDisplay(host, other, drawn);
}
bool WindowManager::chordDragPresentationAllowed() { return ChordDragTracking(*this).presentationAllowed(); }

// Begin, update and end each build their own driver, so the follow itself has to outlast them.
// While groupFollow() is set, suppressesMoveEcho and presentationForWindow read its siblings.
void WindowManager::beginGroupFollow(const ManagedWindow& window, const Canvas& canvas, const Rect& start) {
    GroupFollowDriver(*this).begin(window, canvas, start);
}
void WindowManager::updateGroupFollow(const Rect& frame) { GroupFollowDriver(*this).update(frame); }
void WindowManager::endGroupFollow(bool restoreOrder) { GroupFollowDriver(*this).end(restoreOrder); }

}  // namespace kestrune
