/*
 * Keeps a canvas's camera, tells the observer when it really changes, and maps the mouse to a
 * board point through that camera and the visible frame last recorded.
 */
#include "Kestrune/InfiniteCanvasView/InfiniteCanvasCameraModel.hpp"

#include <cstdio>

namespace kestrune {

void InfiniteCanvasCameraModel::updateCamera(const Camera& camera) {
    // The comparison is exact, so the smallest difference counts as a change. The camera is stored
    // before onChange runs, so the observer already reads the new one.
    if (camera.scale == camera_.scale && camera.origin.x == camera_.origin.x && camera.origin.y == camera_.origin.y)
        return;
    camera_ = camera;
    if (onChange) onChange();
}

std::optional<Point> InfiniteCanvasCameraModel::pointerBoardPoint() const {
    if (!pointer.view || !pointer.panel || !readPointer) return std::nullopt;
    const auto location = readPointer(pointer);
    if (!location) return std::nullopt;
    return camera_.boardPoint(*location, visible);
}

std::string InfiniteCanvasCameraModel::logDescription() const {
    char text[256];
    std::snprintf(text, sizeof text, "canvas camera scale=%.4f origin=%.1f,%.1f board=%.0fx%.0f visible=%.0f,%.0f,%.0f,%.0f",
                  camera_.scale, camera_.origin.x, camera_.origin.y, board.width, board.height, visible.minX(),
                  visible.minY(), visible.width(), visible.height());
    return text;
}

}  // namespace kestrune
