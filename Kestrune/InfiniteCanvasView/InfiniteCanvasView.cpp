/*
 * Builds the canvas as layers, from the pointer reader at the back to the chrome in front, and
 * keeps the camera framed on the board. body stores the view's size and makes the board publish
 * its bounds; after the layout, preferencesChanged reads them and lets frame move the camera. A
 * moved camera calls for another build, since body draws the board through the camera's scale and
 * origin. body must run first, because the visible frame is worked out from the size it stored.
 */
#include "Kestrune/InfiniteCanvasView/InfiniteCanvasView.hpp"

#include "Kestrune/InfiniteCanvasView/BoardSizeKey.hpp"
#include "KestruneRules/Zoom/InfiniteCanvasCamera.hpp"

#include <algorithm>

namespace kestrune {

// A view 1000 wide gives 860; 600 would give 516 and is raised to 720; 3000 would give 2580 and is
// cut to 1800.
double InfiniteCanvasView::boardWidth(double viewWidth) { return std::min(std::max(viewWidth * 0.86, 720.0), 1800.0); }

// Without insets, a view of 1000 by 800 gives a frame at 0,76 of 1000 by 648.
Rect InfiniteCanvasView::visibleFrame(Size size, const EdgeInsets& insets) {
    return {insets.leading, insets.top + chromeBand, size.width - insets.leading - insets.trailing,
            size.height - insets.top - insets.bottom - 2 * chromeBand};
}

ViewNode InfiniteCanvasView::body(Size size) {
    size_ = size;
    const Rect visible = visibleFrame(size, insets);
    const auto& shown = camera.camera();
    const Point origin = shown.draw(Point{0, 0}, visible);

    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.id = rootID;
    root.alignment = ViewNode::Alignment::topLeading;
    root.fixedWidth = size.width;
    root.fixedHeight = size.height;
    ViewShape clip;
    clip.kind = ShapeKind::roundedRect;
    root.clipShape = clip;
    root.clipAliased = true;

    // The pointer's reader, behind everything, letting every click through.
    ViewNode reader = LaneDragCoordinateReader{pointerReaderKey}.node("infinite-canvas-pointer-reader");
    reader.placedAt = Rect{0, 0, size.width, size.height};
    root.children.push_back(std::move(reader));

    ViewNode backdrop;
    backdrop.kind = ViewNode::Kind::box;
    backdrop.id = backdropID;
    backdrop.placedAt = Rect{0, 0, size.width, size.height};
    ViewShape dim;
    dim.kind = ShapeKind::roundedRect;
    dim.fill = ViewColor{0, 0, 0, backdropOpacity};
    backdrop.backgrounds = {dim};
    backdrop.onTap = [cancel = onCancel] {
        if (cancel) cancel();
    };
    root.children.push_back(std::move(backdrop));

    const double width = boardWidth(size.width);
    ViewNode content = board ? board(width) : ViewNode{};
    content.id = content.id.empty() ? boardID : content.id;
    content.fixedWidth = width;
    content.fixedVerticalSize = true;
    content.publishesBounds = std::pair<std::string, std::int64_t>(BoardSizeKey::key, 0);
    ViewNode layer;
    layer.kind = ViewNode::Kind::zstack;
    layer.id = boardLayerID;
    layer.alignment = ViewNode::Alignment::topLeading;
    layer.placedAt = Rect{0, 0, size.width, size.height};
    layer.contentTransform = ViewScaleOffset{shown.scale, origin};
    layer.transformAnimation = cameraAnimation;
    layer.children.push_back(std::move(content));
    root.children.push_back(std::move(layer));

    if (chrome) {
        ViewNode controls = chrome();
        root.children.push_back(std::move(controls));
    }
    return root;
}

bool InfiniteCanvasView::preferencesChanged(const ViewPreferences& preferences, bool initial) {
    camera.pointer.follow(preferences, pointerReaderKey, hostPanel);
    // A layout that reports no size leaves the last real one in place, so the camera is not framed
    // for an empty board.
    boardSize = BoardSizeKey::combine(boardSize, BoardSizeKey::value(preferences));
    const Framing framing{boardSize, visibleFrame(size_, insets), home, homeGeneration};
    if (!initial && framed_ && *framed_ == framing) return false;
    const auto before = camera.camera();
    frame(framing);
    return !(camera.camera() == before);
}

void InfiniteCanvasView::frame(const Framing& framing) {
    framed_ = framing;
    camera.board = framing.boardSize;
    camera.visible = framing.visible;
    // Until the board has a size there is nothing to centre. The framing is already recorded, but
    // the first real size makes it differ, so the next pass is not skipped.
    if (!(framing.boardSize.width > 0) || !(framing.boardSize.height > 0)) return;
    if (camera.homed) {
        camera.updateCamera(InfiniteCanvasCamera::clamp(camera.camera(), framing.boardSize, framing.visible));
        return;
    }
    Rect target{0, 0, framing.boardSize.width, framing.boardSize.height};
    // A home rectangle from another opening is ignored: with generation 2 against an opening of 3,
    // the whole board is centred. homed stays false, so the next changed framing centres again
    // instead of clamping.
    if (!framing.homeGeneration || *framing.homeGeneration != camera.openingGeneration) {
        camera.homed = false;
    } else {
        camera.homed = framing.home.has_value();
        if (framing.home) target = *framing.home;
    }
    camera.updateCamera(InfiniteCanvasCamera::centered(target, 1.0, framing.boardSize, framing.visible));
}

}  // namespace kestrune
