#pragma once

// The camera of one infinite-canvas view, owned by the view's owner for its
// whole life. Only the camera is published; the board, the visible frame and
// the homing flags are plain values the view's framing writes and the owner's
// camera operations read. Main thread.

#include "Kestrune/Overlays/LaneCreationPreview.hpp"
#include "KestruneRules/Zoom/ZoomOverview.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kestrune {

class InfiniteCanvasCameraModel {
public:
    using Camera = ZoomOverview::Camera;

    const Camera& camera() const { return camera_; }
    /// Replaces the camera and tells the observer, unless it is the same camera.
    void updateCamera(const Camera& camera);

    /// The board's natural size as last framed.
    Size board;
    /// The camera's visible frame in the view's coordinates, as last framed.
    Rect visible;
    /// The camera sits on the owner's home rectangle for this opening.
    bool homed = false;
    /// The owner's opening; a home rectangle counts only with the same generation.
    std::uint64_t openingGeneration = 0;
    /// The view whose coordinates give the pointer's place on the board.
    LaneDragPointer pointer;
    /// Where `pointer` reads the mouse, in the view's coordinates; none: nowhere.
    std::function<std::optional<Point>(const LaneDragPointer&)> readPointer;
    /// Told after each change of the camera.
    std::function<void()> onChange;

    /// The board point under the mouse; none without a pointer view.
    std::optional<Point> pointerBoardPoint() const;
    /// "canvas camera scale=1.0000 origin=0.0,0.0 board=0x0 visible=0,0,0,0".
    std::string logDescription() const;

private:
    Camera camera_;
};

}  // namespace kestrune
