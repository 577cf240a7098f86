#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// The chord-drag controller's press: the window drawn under the pointer
// starts a move or a resize drag, with the drag cursor and, for a move, the
// drop zones decided once for the whole drag.

namespace kestrune {

void WindowManager::beginChordDrag(ChordDragController::Kind kind, WindowNumber window, Point point) {
    noteStep("beginChordDrag " + std::to_string(static_cast<long long>(point.x)) + "," +
             std::to_string(static_cast<long long>(point.y)));
    if (zoom) return;
    if (resizeSession_ && resizeSession_->released) cancelResizeSession("new press");
    drag.nativePress.reset();
    const auto hit = chordDragHit(window, point);
    if (!hit) return;
    if (updateNativeFullscreenOwnership(*hit->window, false, false)) return;
    startChordDrag(kind, *hit, point);
    if (!chordDrag() || chordDrag()->wid != window) return;

    const bool move = kind == ChordDragController::Kind::move;
    showDragCursorCovers(move                                ? DragCursorCover::Cursor::closedHand
                         : hit->display.mainAxis.isHorizontal() ? DragCursorCover::Cursor::resizeLeftRight
                                                                : DragCursorCover::Cursor::resizeUpDown);
    if (!move) return;
    const bool zones = tileHostingAvailable() && settings().lanesExperiment && !tileHosting.tilingPaused &&
                       hit->display.mainAxis.isHorizontal() && hit->canvas->lanesEnabled;
    mutateChordDrag([&](std::optional<ChordDragState>& state) {
        if (!state || state->wid != window) return false;
        state->zones = zones;
        return true;
    });
    if (!zones) return;
    const ChordMoveArrangement arrangement = captureMoveArrangement(window, *hit->canvas);
    mutateChordDrag([&](std::optional<ChordDragState>& state) {
        if (!state || state->wid != window) return false;
        state->arrangement = arrangement;
        return true;
    });
}

}  // namespace kestrune
