#pragma once

// One large board behind a camera the owner pans and zooms, over a dimmed
// backdrop whose click cancels, under the owner's chrome. The owner builds
// the board in board coordinates and the chrome in the view's; the view
// frames the camera when the board's size, the view's frame or the home
// rectangle change. Main thread.

#include "Kestrune/InfiniteCanvasView/InfiniteCanvasCameraModel.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace kestrune {

class InfiniteCanvasView {
public:
    /// What the camera is framed for.
    struct Framing {
        Size boardSize;
        Rect visible;
        std::optional<Rect> home;
        std::optional<std::uint64_t> homeGeneration;
        friend bool operator==(const Framing&, const Framing&) = default;
    };

    /// Above and below the visible frame, inside the insets: the chrome's bands.
    static constexpr double chromeBand = 76;
    static constexpr double backdropOpacity = 0.78;
    static constexpr const char* rootID = "infinite-canvas";
    static constexpr const char* backdropID = "infinite-canvas-backdrop";
    static constexpr const char* boardLayerID = "infinite-canvas-board-layer";
    static constexpr const char* boardID = "infinite-canvas-board";
    static constexpr std::int64_t pointerReaderKey = 1;

    explicit InfiniteCanvasView(InfiniteCanvasCameraModel& camera) : camera(camera) {}

    InfiniteCanvasCameraModel& camera;
    EdgeInsets insets;
    std::optional<Rect> home;
    std::optional<std::uint64_t> homeGeneration;
    std::function<void()> onCancel;
    /// The board, laid out in board coordinates at the width it is given.
    std::function<ViewNode(double width)> board;
    /// The controls over the board, in the view's coordinates; none: none.
    std::function<ViewNode()> chrome;
    /// Eases the board from the camera last shown to the one this build
    /// shows; none: a new camera shows at once.
    std::optional<ViewAnimation> cameraAnimation;
    /// The board's natural size as it reported it.
    Size boardSize;
    /// The panel the view draws in, which the pointer's reader names.
    PanelId hostPanel = 0;

    /// min(max(0.86 × width, 720), 1800).
    static double boardWidth(double viewWidth);
    /// The camera's frame in a view of `size`.
    static Rect visibleFrame(Size size, const EdgeInsets& insets);

    /// The tree for a view of `size`.
    ViewNode body(Size size);
    /// After a layout: takes the board's reported size and frames the camera
    /// when the framing changed (and on the first layout). True when the tree
    /// must be built again.
    bool preferencesChanged(const ViewPreferences& preferences, bool initial);
    /// The framing rule: records the board and frame, then homes, re-centres or clamps.
    void frame(const Framing& framing);

private:
    Size size_;
    std::optional<Framing> framed_;
};

}  // namespace kestrune
