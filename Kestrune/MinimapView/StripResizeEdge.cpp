/*
 * Builds thin drag bands that lie over the edges of some content and turn pointer moves and drags
 * into the owner's callbacks. The flags behind a band live in a shared state kept by id, so they
 * survive when the band's node is built anew, and the node's closures hold that state too. A drag
 * runs in one of two modes, a resize or a strip drag, picked when it starts and kept until it ends
 * or is cancelled. States have to be fetched or reused between two sweeps, since a sweep drops
 * those not marked since the one before.
 */
#include "Kestrune/MinimapView/StripResizeEdge.hpp"

#include "Kestrune/Views/UX.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kestrune {

std::shared_ptr<StripResizeEdge::State> StripResizeEdge::States::at(const std::string& id) {
    auto& state = states_[id];
    if (!state) state = std::make_shared<State>();
    state->used = true;
    return state;
}

// For a band that is kept and not built again. Once a sweep has dropped the state this returns
// false, because marking it could not put it back in the map; the caller then needs a new one from
// at().
bool StripResizeEdge::States::reuse(State& state) {
    if (!state.held) return false;
    state.used = true;
    return true;
}

void StripResizeEdge::States::sweep() {
    // Callbacks wait until the erase is done, as one that reached back into these states could
    // change the map while it is being walked.
    std::vector<std::function<void(bool)>> untold;
    std::erase_if(states_, [&](const auto& entry) {
        State& state = *entry.second;
        // Reads and clears the mark in one step: a used entry survives this sweep but must be
        // marked again to survive the next.
        if (std::exchange(state.used, false)) return false;
        state.held = false;
        // A drag's cancel ends the hover of a handle that goes mid-drag.
        if (state.hot && !state.dragging && !state.stripDragging && state.hover) {
            state.hot = false;
            untold.push_back(state.hover);
        }
        return true;
    });
    for (const auto& hover : untold) hover(false);
}

double StripResizeEdge::hintOpacity(const State& state) {
    if (state.dragging) return 0.5;
    return state.hot ? 0.28 : 0;
}

StripResizeEdge::Band StripResizeEdge::band(const std::string& id, std::shared_ptr<State> state) const {
    ViewNode edge;
    edge.kind = ViewNode::Kind::box;
    edge.id = id;
    ViewShape fill;
    fill.kind = ShapeKind::roundedRect;
    fill.fill = withOpacity(UX::amber, hintOpacity(*state));
    edge.backgrounds = {fill};
    if (hintThickness) {
        using Edge = ViewMask::Edge;
        edge.mask = ViewMask{horizontal ? (leading ? Edge::leading : Edge::trailing) : (leading ? Edge::top : Edge::bottom),
                             *hintThickness};
    }
    edge.cursor = horizontal ? CursorKind::resizeLeftRight : CursorKind::resizeUpDown;
    edge.accessibility.hidden = true;
    const auto hover = onHoverChange;
    // Kept in the state so that sweep() can end the hover after the band is gone, through the
    // callback of the latest build.
    state->hover = hover;
    // Every hover update over the band tells again; leaving tells only outside a resize.
    edge.onMove = [state, hover](Point, double) {
        state->hot = true;
        if (hover) hover(true);
    };
    // Built hovered and not dragged, the band shows a move's tint already: a
    // move only tells the owner again what it told.
    edge.moveKeepsTree = state->hot && !state->dragging && !state->stripDragging;
    // Leaving mid-resize clears the flag but holds back the callback; the end or cancel of the
    // drag sends it.
    edge.onHover = [state, hover](bool inside) {
        if (inside) return;
        state->hot = false;
        if (!state->dragging && hover) hover(false);
    };
    const bool along = horizontal;
    const auto mainAxis = [along](const ViewDragValue& value) {
        return along ? value.translation.width : value.translation.height;
    };
    ViewDrag drag;
    drag.minimumDistance = 2;
    drag.space = CoordinateSpace::named;
    drag.spaceName = "strip";
    drag.highPriority = true;
    // canBegin is asked only until a mode is set, so a resize under way can't be refused later.
    // With no canBegin the resize is allowed; a refusal turns the whole drag into a strip drag.
    drag.onChanged = [state, hover, mainAxis, begin = canBegin, changed = onChanged,
                      chord = onChordChanged](const ViewDragValue& value) {
        if (!state->stripDragging && (state->dragging || !begin || begin())) {
            state->dragging = true;
            if (hover) hover(true);
            if (changed) changed(mainAxis(value));
            return;
        }
        state->stripDragging = true;
        if (chord) chord();
    };
    drag.onEnded = [state, hover, mainAxis, ended = onEnded, chord = onChordEnded](const ViewDragValue& value) {
        if (state->stripDragging) {
            state->stripDragging = false;
            if (chord) chord();
        } else if (state->dragging) {
            state->dragging = false;
            if (hover) hover(false);
            if (ended) ended(mainAxis(value));
        }
    };
    // A handle that goes mid-drag ends its hover and tells its owner, who
    // would otherwise wait for an end that never comes.
    drag.onCancelled = [state, hover, cancelled = onCancelled] {
        // Read before the flags are cleared, or the owner would never hear that the hover ended.
        const bool told = state->dragging || state->hot;
        state->dragging = false;
        state->stripDragging = false;
        state->hot = false;
        if (told && hover) hover(false);
        if (cancelled) cancelled();
    };
    edge.drag = std::move(drag);
    return Band{std::move(edge), horizontal, leading, std::isfinite(hotzone) ? std::max(0.0, hotzone) : 0, nullptr};
}

// At 200 by 40 with thickness 6, a horizontal trailing band gets x 194, width 6 and the full
// height of 40. A negative or non-finite side counts as 0.
Rect StripResizeEdge::Band::frameIn(Size size) const {
    const double width = std::isfinite(size.width) ? std::max(0.0, size.width) : 0;
    const double height = std::isfinite(size.height) ? std::max(0.0, size.height) : 0;
    if (horizontal) return Rect{leading ? 0 : width - thickness, 0, thickness, height};
    return Rect{0, leading ? 0 : height - thickness, width, thickness};
}

// The first call moves the node into shared storage and later calls place that same node at a new
// size. From then on this band's own node is spent, so keep using this method and not over().
ViewNode StripResizeEdge::Band::overKept(ViewNode content, Size size) {
    if (!kept) kept = std::make_shared<const ViewNode>(std::move(node));
    Band placed;
    placed.node = keptNode(kept);
    placed.horizontal = horizontal;
    placed.leading = leading;
    placed.thickness = thickness;
    return std::move(placed).over(std::move(content), size);
}

ViewNode StripResizeEdge::Band::over(ViewNode content, Size size) && {
    const double width = std::isfinite(size.width) ? std::max(0.0, size.width) : 0;
    const double height = std::isfinite(size.height) ? std::max(0.0, size.height) : 0;
    node.placedAt = frameIn(size);
    ViewNode wrapped;
    wrapped.kind = ViewNode::Kind::zstack;
    wrapped.alignment = ViewNode::Alignment::topLeading;
    wrapped.fixedWidth = width;
    wrapped.fixedHeight = height;
    wrapped.children.reserve(2);
    wrapped.children.push_back(std::move(content));
    // Added after the content so that the band is stacked over it.
    wrapped.children.push_back(std::move(node));
    return wrapped;
}

StripResizeEdges::Bands StripResizeEdges::bands(const std::string& id, StripResizeEdge::States& states) const {
    const auto edge = [&](bool leading) {
        StripResizeEdge handle;
        handle.horizontal = horizontal;
        handle.leading = leading;
        handle.hotzone = hotzone;
        handle.canBegin = canBegin;
        handle.onChordChanged = onChordChanged;
        handle.onChordEnded = onChordEnded;
        // This wrapper is never empty, so the band's own check passes and the owner's callback has
        // to be tested in here.
        handle.onChanged = [changed = onChanged, leading](double translation) {
            if (changed) changed(translation, leading);
        };
        handle.onEnded = [ended = onEnded](double) {
            if (ended) ended();
        };
        handle.onHoverChange = onHoverChange;
        handle.onCancelled = onCancelled;
        return handle;
    };
    // Each edge needs its own state: "map" gives "map-trailing" and "map-leading", so hovering one
    // doesn't tint the other.
    const std::string trailingID = id + "-trailing";
    const std::string leadingID = id + "-leading";
    return Bands{edge(false).band(trailingID, states.at(trailingID)), edge(true).band(leadingID, states.at(leadingID))};
}

}  // namespace kestrune
