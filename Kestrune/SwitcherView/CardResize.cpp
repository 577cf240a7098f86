/*
 * Builds the resize handles and turns pointer movement into card limits in the model. A drag's
 * first change records the starting size; each change then computes a size from that start, passes
 * it through SwitcherCardSizing::applyDrag and stores the result in the model. Ending and
 * cancelling share one function, which clears the drag and persists the limits. The handles'
 * closures keep pointers to the model and the drag state, so both must outlive the nodes.
 */
#include "Kestrune/SwitcherView/CardResize.hpp"

#include <string>

namespace kestrune {
namespace {

using Edge = CardResizeEdge::Edge;
using Corner = CardResizeCorner::Corner;

void resizeBegin(SwitcherModel& model, CardResizeDrag& state) {
    // Only the first change of a drag records the size. Taken anew each time, it would count the
    // translation repeatedly: from 800, translations of 10 and then 20 would give 860 instead of
    // 840, before any limits.
    if (state.dragging) return;
    state.dragging = true;
    state.startW = model.maxWidth();
    state.startH = model.maxHeight();
}

void resizeShowCursor(SwitcherModel& model, const CardCursorSetter& setCursor, CursorKind cursor) {
    // The model learns the cursor even when no setter is given.
    model.hoverCursor = cursor;
    if (setCursor) setCursor(cursor);
}

// A rectangle of `frame` filled while dragged, clear but hit-testable otherwise.
ViewNode resizeHandleNode(std::string id, Rect frame, const CardResizeDrag& state, ViewColor fill, ViewDrag drag) {
    ViewNode node;
    // Its identity holds the drag across the rebuilds its changes cause.
    node.id = std::move(id);
    node.kind = ViewNode::Kind::box;
    node.placedAt = frame;
    node.fixedWidth = frame.width();
    node.fixedHeight = frame.height();
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.fill = fill;
    shape.opacity = state.dragging ? 0.6 : 0;
    node.backgrounds = {shape};
    node.hitShape = ShapeKind::roundedRect;
    drag.minimumDistance = 2;
    // The handle moves with the card's edge while the card is resized, so a translation measured
    // in its own space would shift under the pointer.
    drag.space = CoordinateSpace::global;
    drag.highPriority = true;
    node.drag = std::move(drag);
    node.accessibility.hidden = true;
    return node;
}

}  // namespace

ViewNode CardResizeEdge::handle(Size card) const {
    // Coordinates run from the card's top left: on an 800 by 600 card the trailing strip starts at
    // x 784 and is 16 wide and 600 high.
    Rect frame;
    switch (edge) {
        case Edge::leading: frame = Rect{0, 0, thickness, card.height}; break;
        case Edge::trailing: frame = Rect{card.width - thickness, 0, thickness, card.height}; break;
        case Edge::top: frame = Rect{0, 0, card.width, thickness}; break;
        case Edge::bottom: frame = Rect{0, card.height - thickness, card.width, thickness}; break;
    }
    ViewDrag drag;
    // The handle is rebuilt at every change: its closures hold what outlives it.
    drag.onChanged = [model = &model, edge = edge, available = available, state = &state,
                      setCursor = setCursor](const ViewDragValue& value) {
        // The empty braces fill the place of `fill`, which dragChanged does not read. `available`
        // is the area as it was when this handle was built.
        CardResizeEdge{*model, edge, available, *state, setCursor, {}}.dragChanged(value.translation);
    };
    drag.onEnded = [model = &model, state = &state, setCursor = setCursor](const ViewDragValue&) {
        cardResizeDragEnded(*model, *state, setCursor);
    };
    // A cancelled drag is not rolled back: the size reached so far stays and is persisted, as at a
    // normal end.
    drag.onCancelled = [model = &model, state = &state, setCursor = setCursor] {
        cardResizeDragEnded(*model, *state, setCursor);
    };
    // Indexed by the enum's value, so the order must match that of `Edge`.
    static constexpr std::array<const char*, 4> ids{"switcher-resize-leading", "switcher-resize-trailing",
                                                    "switcher-resize-top", "switcher-resize-bottom"};
    return resizeHandleNode(ids[static_cast<std::size_t>(edge)], frame, state, fill, std::move(drag));
}

void CardResizeEdge::dragChanged(Size translation) const {
    resizeBegin(model, state);
    const bool horizontal = edge == Edge::leading || edge == Edge::trailing;
    resizeShowCursor(model, setCursor, horizontal ? CursorKind::resizeLeftRight : CursorKind::resizeUpDown);
    // The card grows on both sides of its centre, so its size changes by twice the pointer's
    // distance. From 800, the trailing edge moved by 30 or the leading edge by -30 gives 860. The
    // axis that the edge does not move keeps its starting value.
    double width = state.startW;
    if (edge == Edge::trailing) width += 2 * translation.width;
    if (edge == Edge::leading) width -= 2 * translation.width;
    double height = state.startH;
    if (edge == Edge::bottom) height += 2 * translation.height;
    if (edge == Edge::top) height -= 2 * translation.height;
    // The sides keep the present height and full-height flag; the top and bottom turn it off.
    const SwitcherCardSizing::Caps caps = SwitcherCardSizing::applyDrag(
        model.cardSizeLimits(), width, height, !horizontal, available, SwitcherModel::cardFloor);
    // What is stored is what applyDrag returned, not the raw width and height.
    model.setCardSizeLimits(caps.fullHeight, caps.width, caps.height);
    // A size set by hand belongs to no preset, so the chosen one is cleared at each change.
    model.setSizePreset(std::nullopt);
}

ViewNode CardResizeCorner::handle(Size card) const {
    const bool leading = corner == Corner::topLeading || corner == Corner::bottomLeading;
    const bool top = corner == Corner::topLeading || corner == Corner::topTrailing;
    // On an 800 by 600 card the bottom trailing square starts at 778, 578.
    const Rect frame{leading ? 0 : card.width - side, top ? 0 : card.height - side, side, side};
    ViewDrag drag;
    drag.onChanged = [model = &model, corner = corner, available = available, state = &state, setCursor = setCursor,
                      osMajor = osMajor](const ViewDragValue& value) {
        CardResizeCorner{*model, corner, available, *state, setCursor, {}, osMajor}.dragChanged(value.translation);
    };
    drag.onEnded = [model = &model, state = &state, setCursor = setCursor](const ViewDragValue&) {
        cardResizeDragEnded(*model, *state, setCursor);
    };
    drag.onCancelled = [model = &model, state = &state, setCursor = setCursor] {
        cardResizeDragEnded(*model, *state, setCursor);
    };
    // Indexed by the enum's value, so the order must match that of `Corner`.
    static constexpr std::array<const char*, 4> ids{"switcher-resize-top-leading", "switcher-resize-top-trailing",
                                                    "switcher-resize-bottom-leading", "switcher-resize-bottom-trailing"};
    // Built after the edges, it lies over their strips where they cross.
    return resizeHandleNode(ids[static_cast<std::size_t>(corner)], frame, state, fill, std::move(drag));
}

void CardResizeCorner::dragChanged(Size translation) const {
    resizeBegin(model, state);
    resizeShowCursor(model, setCursor, cursor(corner, osMajor));
    const bool leading = corner == Corner::topLeading || corner == Corner::bottomLeading;
    const bool top = corner == Corner::topLeading || corner == Corner::topTrailing;
    // Leading and top corners grow the card on negative movement: from 800 by 600, the top leading
    // corner moved by -10, -5 asks for 820 by 610. A corner always moves the height too, so it
    // passes true where an edge passes `!horizontal`.
    const SwitcherCardSizing::Caps caps = SwitcherCardSizing::applyDrag(
        model.cardSizeLimits(), state.startW + (leading ? -2 : 2) * translation.width,
        state.startH + (top ? -2 : 2) * translation.height, true, available, SwitcherModel::cardFloor);
    model.setCardSizeLimits(caps.fullHeight, caps.width, caps.height);
    model.setSizePreset(std::nullopt);
}

CursorKind CardResizeCorner::cursor(Corner corner, int osMajor) {
    // The default `osMajor` of 0 also takes this branch.
    if (osMajor < 15) return CursorKind::crosshair;
    switch (corner) {
        case Corner::topLeading: return CursorKind::frameResizeTopLeft;
        case Corner::topTrailing: return CursorKind::frameResizeTopRight;
        case Corner::bottomLeading: return CursorKind::frameResizeBottomLeft;
        case Corner::bottomTrailing: return CursorKind::frameResizeBottomRight;
    }
    // Reached only by a value outside the enum.
    return CursorKind::crosshair;
}

void cardResizeDragEnded(SwitcherModel& model, CardResizeDrag& state, const CardCursorSetter& setCursor) {
    // A press that never moved 2 points resized nothing.
    if (!state.dragging) return;
    // Clearing the flag makes a second end or cancel return early, and lets the next drag record a
    // new starting size.
    state.dragging = false;
    model.hoverCursor = std::nullopt;
    if (setCursor) setCursor(CursorKind::arrow);
    // The changes during a drag only set the model's limits; persisting waits for the end, so it
    // happens once per drag.
    model.persistCardSizeLimits();
}

}  // namespace kestrune
