#include "Kestrune/SwitcherView/SwitcherView.hpp"

#include "Kestrune/Views/UX.hpp"
#include "KestruneRules/Zoom/InfiniteCanvasCamera.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

// The canvas presentation: the board on the zoomable canvas, framed first on
// the current desktop of the canvas's display, with the header and the status
// bar floating over it, and the camera following the selection.

namespace kestrune {
namespace {

constexpr double canvasChromeWidth = 760;
constexpr double canvasChromeGap = 10;

bool canvasRectUsable(const Rect& rect) {
    return std::isfinite(rect.minX()) && std::isfinite(rect.minY()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height()) && rect.width() > 0 && rect.height() > 0;
}

std::string canvasSelectionKey(const std::optional<SwitcherItemID>& selected) {
    return selected ? SwitcherView::itemNodeID(*selected) : std::string();
}

}  // namespace

ViewNode SwitcherView::canvasContent(Size size) {
    const SwitcherCardSizing::Insets& insets = model.safeInsets;
    canvas_.insets = EdgeInsets{insets.top, insets.leading, insets.bottom, insets.trailing};
    canvas_.home = homeFrame();
    canvas_.homeGeneration = boardFrameGeneration;
    canvas_.onCancel = guarded([](SwitcherView& view) { view.cancelFromCanvas(); });
    // The canvas measures the wrapper; the board inside it names "switcherCard".
    // The dragged cards lift over the board in its own coordinates, so they
    // move and zoom with it.
    canvas_.board = [this](double width) {
        boardWidth_ = width;
        ViewNode wrapper;
        wrapper.kind = ViewNode::Kind::zstack;
        wrapper.alignment = ViewNode::Alignment::topLeading;
        wrapper.children.push_back(board(true));
        wrapper.children.push_back(dragLiftOverlay(Size{width, canvas_.boardSize.height}));
        return wrapper;
    };
    canvas_.chrome = [this, size] { return canvasChrome(size); };
    canvas_.cameraAnimation = std::exchange(easeCamera_, false) ? std::optional(UX::quickEaseOut) : std::nullopt;
    ViewNode content = canvas_.body(size);
    content.watches.push_back({"canvas-selection", canvasSelectionKey(model.selectedID()),
                               guarded([](SwitcherView& view) { view.followSelectionOnCanvas(view.model.selectedID()); })});
    return content;
}

ViewNode SwitcherView::canvasChrome(Size size) {
    const SwitcherCardSizing::Insets& insets = model.safeInsets;
    const double width = std::min(canvasChromeWidth, std::max(size.width, 0.0));
    ViewNode column;
    column.id = canvasChromeID;
    column.kind = ViewNode::Kind::vstack;
    // From the top: the gap takes what the panels leave, so the status bar sits at the bottom.
    column.alignment = ViewNode::Alignment::topLeading;
    column.placedAt = Rect{(size.width - width) / 2, 0, width, size.height};
    column.fixedWidth = width;
    column.fixedHeight = size.height;
    column.padding = {insets.top + canvasChromeGap, 0, insets.bottom + canvasChromeGap, 0};
    // A layer drawn through a transform takes hits only through what it
    // shows: the board stays clickable between the two panels.
    column.contentTransform = ViewScaleOffset{};
    column.children.push_back(floatingPanel(header()));
    // What the panels leave over, taking no clicks.
    ViewNode gap;
    gap.kind = ViewNode::Kind::box;
    gap.fillsHeight = true;
    gap.fixedHeight = 0;
    gap.allowsHitTesting = false;
    column.children.push_back(std::move(gap));
    column.children.push_back(floatingPanel(statusBar()));
    return column;
}

ViewNode SwitcherView::floatingPanel(ViewNode content) const {
    ViewNode panel;
    panel.kind = ViewNode::Kind::vstack;
    panel.fillsWidth = true;
    ViewShape back = cardShape;
    ViewShape border = cardShape;
    if (osMajor >= 26) {
        back.material = ViewMaterial::glass;
        back.fill = ViewColor{0, 0, 0, 0};
        border.stroke = ViewColor{1, 1, 1, 0.16};
    } else {
        const auto layers = UX::PanelBackground{}.layers();
        back.material = layers.material;
        back.fill = layers.fill;
        border.stroke = UX::white24;
    }
    border.strokeWidth = 0.75;
    panel.backgrounds = {back};
    panel.overlays = {border};
    panel.clipShape = cardShape;
    panel.children.push_back(std::move(content));
    return panel;
}

std::optional<Rect> SwitcherView::boardFrame(const SwitcherItemID& item) const {
    if (const auto window = item.windowID()) {
        for (const auto& [space, entry] : boardBoxes)
            for (const BlockBoxes::Box& box : entry.boxes)
                if (box.id == *window) return box.frame;
        const auto target = model.target(*window);
        if (!target || !target->spaceID) return std::nullopt;
        const auto frame = boardDropFrames.find(*target->spaceID);
        if (frame == boardDropFrames.end()) return std::nullopt;
        return frame->second;
    }
    if (const auto space = item.spaceID()) {
        const auto frame = boardDropFrames.find(*space);
        if (frame == boardDropFrames.end()) return std::nullopt;
        return frame->second;
    }
    return std::nullopt;
}

void SwitcherView::followSelectionOnCanvas(const std::optional<SwitcherItemID>& selected) {
    if (!selected || model.presentation() != SwitcherPresentation::canvas) return;
    const auto rect = boardFrame(*selected);
    if (!rect || !canvasRectUsable(*rect)) return;
    InfiniteCanvasCameraModel& camera = model.camera;
    // A camera not framed yet (or framed on nothing) has nowhere to reveal into.
    if (!canvasRectUsable(camera.visible) || !(camera.board.width > 0) || !(camera.board.height > 0) ||
        !std::isfinite(camera.board.width) || !std::isfinite(camera.board.height))
        return;
    const auto next = InfiniteCanvasCamera::reveal(*rect, camera.camera(), camera.board, camera.visible);
    // The model holds the new camera at once; the board eases to it, unless motion is reduced.
    if (!reduceMotion && (next.scale != camera.camera().scale || next.origin != camera.camera().origin))
        easeCamera_ = true;
    camera.updateCamera(next);
}

}  // namespace kestrune
