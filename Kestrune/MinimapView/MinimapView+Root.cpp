/*
 * Builds the minimap panel as a tree of view nodes and takes back the frames those nodes report
 * after layout. A build starts in body, which stores the size, has backdrop assemble header,
 * chips, board and scrub bar from the model's state, then drops cached tiles the build did not
 * use. preferencesChanged closes the loop: it copies reported frames into state for the next build
 * and returns whether the tree depends on what changed. The panel move handlers pass drags of the
 * panel's free area to the model's optional callbacks, testing each before the call.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"

#include "Kestrune/Views/UX.hpp"
#include "KestruneControl/Log/Logger.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>
#include <utility>

namespace kestrune {

namespace {

ViewShape rootRoundedRect(double radius) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = radius;
    return shape;
}

// Feeds the hoveredPill watch value in backdrop. The stream keeps its default six significant
// digits, so 1234.567 prints as 1234.57.
std::string rootRectText(const Rect& r) {
    std::ostringstream out;
    out << r.origin.x << ',' << r.origin.y << ',' << r.size.width << ',' << r.size.height;
    return out.str();
}

// The prefix keeps the two numberings apart: index 3 gives "own 3" and space 3 gives "other 3", so
// the dragPillHit watch value differs between them.
std::string rootPillText(const std::optional<MinimapView::PillKey::Value>& pill) {
    if (!pill) return "none";
    if (const auto* own = std::get_if<MinimapView::PillKey::Own>(&*pill)) return "own " + std::to_string(own->index);
    if (const auto* other = std::get_if<MinimapView::PillKey::Other>(&*pill))
        return "other " + std::to_string(other->spaceID);
    return "scratchpad";
}

// Frames are ordered by key, so rbegin picks the one with the highest key. A missing preference
// and an empty one both give nullopt.
std::optional<Rect> rootSingleFrame(const ViewPreferences& preferences, const char* key) {
    const auto found = preferences.find(key);
    if (found == preferences.end() || found->second.empty()) return std::nullopt;
    return found->second.rbegin()->second;
}

}  // namespace

// The radius of 12 set here reaches the clip, the background and the border, which backdrop copies
// from panelShape, so their corners stay aligned.
MinimapView::MinimapView(MinimapModel& model, MinimapViewEnvironment environment, Logger* logger)
    : model(model), environment(std::move(environment)), panelShape(rootRoundedRect(12)), logger(logger) {}

ViewNode MinimapView::header() {
    ViewNode padded;
    padded.kind = ViewNode::Kind::vstack;
    padded.alignment = ViewNode::Alignment::topLeading;
    padded.fillsWidth = true;
    padded.padding = {0, 12, 0, 12};
    padded.children.push_back(model.state().axis == Axis::horizontal ? horizontalHeader() : verticalHeader());
    return padded;
}

// A given height means the horizontal layout; nullopt means the vertical one, where the board sits
// beside the scrub bar. Both read bodySize_, so body has to store the size first. The 24 is the 12
// of side padding the callers put on each side: a 300 wide panel leaves 276.
ViewNode MinimapView::board(std::optional<double> height) {
    if (height) {
        ViewNode board = stripArea(Size{std::max(0.0, bodySize_.width - 24), *height});
        board.fillsWidth = true;
        board.fixedHeight = *height;
        return board;
    }
    // Beside the vertical bar: whatever the row leaves over, full height.
    const MinimapState& shown = model.state();
    // The 10 is the 6 wide bar plus the row spacing of 4 in verticalBody. The overflow test has to
    // match the one there, or the board would leave a gap or run under the bar. With a bar, 300
    // leaves 266.
    const double bar = shown.contentExtent > shown.viewportWidth + 1 ? 10 : 0;
    const double width = std::max(0.0, bodySize_.width - 24 - bar);
    // The height is the one last reported through preferencesChanged, which asks for another build
    // when a vertical board's frame changes.
    ViewNode board = stripArea(Size{width, state.stripFrame.height()});
    board.fixedWidth = width;
    board.fillsHeight = true;
    return board;
}

// The returned node only carries its rows: backdrop moves the children into its own content stack,
// whose spacing then separates them.
ViewNode MinimapView::horizontalBody(double width) {
    ViewNode rows;
    rows.kind = ViewNode::Kind::vstack;
    rows.alignment = ViewNode::Alignment::topLeading;
    rows.spacing = 6;
    rows.fillsWidth = true;
    const double height = model.state().stripContentHeight() + model.lanePreviewHeight();
    // Written as a negated test so that a NaN height also ends here. With no rows returned,
    // backdrop adds neither board nor bar.
    if (!(height > 0)) return rows;
    ViewNode boardRow;
    boardRow.kind = ViewNode::Kind::vstack;
    boardRow.fillsWidth = true;
    boardRow.padding = {0, 12, 0, 12};
    boardRow.children.push_back(board(height));
    rows.children.push_back(std::move(boardRow));
    ViewNode barRow;
    barRow.kind = ViewNode::Kind::hstack;
    barRow.fillsWidth = true;
    barRow.padding = {0, 12, 0, 12};
    barRow.children.push_back(scrubBar(Size{std::max(0.0, width - 24), 8}));
    rows.children.push_back(std::move(barRow));
    return rows;
}

// Gives the plain board row unless a window is being dragged and there are drop targets to offer.
// In that case the target strip is layered over the row in a zstack, so the board keeps its place
// and size during the drag.
ViewNode MinimapView::verticalBody() {
    const MinimapState& shown = model.state();
    ViewNode body;
    body.kind = ViewNode::Kind::vstack;
    body.spacing = 6;
    body.padding = {0, 12, 8, 12};
    body.fillsWidth = true;
    body.fillsHeight = true;
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.spacing = 4;
    row.fillsWidth = true;
    row.fillsHeight = true;
    row.children.push_back(board(std::nullopt));
    if (shown.contentExtent > shown.viewportWidth + 1) {
        auto bar = scrubBar(Size{6, state.stripFrame.height()});
        bar.fillsHeight = true;
        row.children.push_back(std::move(bar));
    }
    body.children.push_back(std::move(row));

    const auto& scratchpad = model.scratchpad();
    // A scratchpad that hides when empty has no pill in the normal layout, so a drag needs the
    // strip to offer it as a target even when dragGroups is empty.
    const bool scratchpadHidden = scratchpad && scratchpad->hideWhenEmpty && scratchpad->windowCount == 0;
    if (!isDraggingWindow() || (state.dragGroups.empty() && !scratchpadHidden)) return body;
    ViewNode strip;
    strip.id = dragTargetStripID;
    strip.kind = ViewNode::Kind::vstack;
    strip.alignment = ViewNode::Alignment::topLeading;
    strip.spacing = 2;
    strip.padding = {3, 6, 3, 6};
    // Follows the measured panel width but never falls below 60, which also covers a width not yet
    // reported: 200 gives 176, while 70 gives 60 rather than 46.
    strip.maxWidth = std::max(state.panelWidth - 24, 60.0);
    auto plate = rootRoundedRect(9);
    plate.fill = UX::white10;
    strip.backgrounds = {plate};
    strip.children.push_back(dragTargetGroups());
    ViewNode overlay;
    overlay.kind = ViewNode::Kind::vstack;
    overlay.fillsWidth = true;
    overlay.fillsHeight = true;
    // The overlay spans the whole body, so it must let the pointer through to the board beneath.
    overlay.allowsHitTesting = false;
    overlay.children.push_back(std::move(strip));
    // Takes the remaining height and so holds the strip at the top.
    ViewNode rest;
    rest.kind = ViewNode::Kind::box;
    rest.fillsHeight = true;
    overlay.children.push_back(std::move(rest));
    ViewNode layered;
    layered.kind = ViewNode::Kind::zstack;
    layered.alignment = ViewNode::Alignment::topLeading;
    layered.fillsWidth = true;
    layered.fillsHeight = true;
    layered.children.push_back(std::move(body));
    layered.children.push_back(std::move(overlay));
    return layered;
}

// Lays the naming tip over the panel as a full-size column. The growing box above pushes the card
// to the bottom, and hit testing is off so the panel underneath stays usable.
ViewNode MinimapView::tip() {
    ViewNode text;
    text.kind = ViewNode::Kind::text;
    ViewText tipText;
    tipText.runs = {TextRun{stripNamingTip, 11, FontWeight::regular}};
    text.text = std::move(tipText);
    text.foreground = UX::textPrimary;
    ViewNode card;
    card.id = tipID;
    card.kind = ViewNode::Kind::hstack;
    card.padding = {8, 8, 8, 8};
    auto plate = rootRoundedRect(6);
    plate.fill = UX::panelBase;
    card.backgrounds = {plate};
    card.children.push_back(std::move(text));
    // Reports the tip when its card actually appears, not when the node is built, since a build
    // may run many times.
    card.onAppear = guarded([](MinimapView& view) {
        if (view.model.onStripNamingTipDisplayed) view.model.onStripNamingTipDisplayed();
    });
    ViewNode padded;
    padded.kind = ViewNode::Kind::hstack;
    padded.padding = {8, 8, 8, 8};
    padded.children.push_back(std::move(card));
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    column.fillsWidth = true;
    column.fillsHeight = true;
    column.allowsHitTesting = false;
    ViewNode above;
    above.kind = ViewNode::Kind::box;
    above.fillsHeight = true;
    column.children.push_back(std::move(above));
    column.children.push_back(std::move(padded));
    return column;
}

ViewNode MinimapView::backdrop(Size size) {
    // Cleared before the content is built and read after it, for the boardShown watch at the end.
    boardBuilt_ = false;
    ViewNode panel;
    panel.id = panelID;
    panel.kind = ViewNode::Kind::zstack;
    panel.alignment = ViewNode::Alignment::topLeading;
    panel.fixedWidth = size.width;
    panel.fixedHeight = size.height;
    panel.clipShape = panelShape;
    ViewShape back = panelShape;
    ViewShape border = panelShape;
    // From major version 26 the system's glass material is the background. Earlier systems get a
    // material and fill chosen by the reduce transparency setting, with a heavier border.
    if (environment.osMajor >= 26) {
        back.material = ViewMaterial::glass;
        border.stroke = UX::white16;
        border.strokeWidth = 0.5;
    } else {
        const auto layers = UX::PanelBackground{environment.reduceTransparency}.layers();
        back.material = layers.material;
        back.fill = layers.fill;
        border.stroke = UX::white24;
        border.strokeWidth = 0.75;
    }
    panel.backgrounds = {back};
    // The border is an overlay, so it is drawn above the content instead of being covered by it.
    panel.overlays = {border};
    // This comes back to preferencesChanged as state.panelWidth, which limits the drag target
    // strip.
    panel.publishesBounds = std::pair<std::string, std::int64_t>(panelWidthKey, 0);
    // The grab area: presses no part of the panel handles move the panel.
    ViewDrag grab;
    grab.minimumDistance = 3;
    grab.onChanged = guarded([](MinimapView& view, const ViewDragValue&) { view.panelMoveChanged(); });
    grab.onEnded = guarded([](MinimapView& view, const ViewDragValue&) { view.panelMoveEnded(); });
    // A cancelled move clears the grab and ends the interaction, but does not call onDragEnd as a
    // release does. Without a grab in progress there is nothing to end, so the callbacks are
    // skipped.
    grab.onCancelled = guarded([](MinimapView& view) {
        if (view.model.panelMoveAbandoned || !view.model.grabDragging) return;
        view.model.grabDragging = false;
        if (view.model.applyCursorNow) view.model.applyCursorNow();
        if (view.model.onInteractionEnded) view.model.onInteractionEnded();
    });
    panel.drag = std::move(grab);

    // The preview card follows the hovered pill's frame, and the drop pill under a drag.
    std::string hovered = "none";
    // The value joins index and frame, such as "2@10,4,24,18", so a pill that moves under a
    // resting pointer changes it just as hovering another pill does. A hovered pill with no
    // reported frame reads "2@none".
    if (const auto index = state.hoveredDesktopID) {
        const auto frame = state.desktopPillFrames.find(*index);
        hovered = std::to_string(*index) + "@" + (frame == state.desktopPillFrames.end() ? "none" : rootRectText(frame->second));
    }
    panel.watches.push_back({"hoveredPill", hovered, guarded([](MinimapView& view) {
                                 // Looks the pill up in the current state rather than capturing it
                                 // at build time. No hover and no known frame both end at the
                                 // map's end iterator, which hides the card; index is therefore
                                 // set wherever it is dereferenced.
                                 const auto index = view.state.hoveredDesktopID;
                                 const auto frame = index ? view.state.desktopPillFrames.find(*index)
                                                          : view.state.desktopPillFrames.end();
                                 if (frame == view.state.desktopPillFrames.end()) {
                                     if (view.model.onHidePreview) view.model.onHidePreview();
                                 } else if (view.model.onShowPreview) {
                                     view.model.onShowPreview(*index, frame->second);
                                 }
                             })});
    panel.watches.push_back({"dragPillHit", rootPillText(state.dragPillHit),
                             guarded([](MinimapView& view) { view.dragPillHitChanged(); })});

    ViewNode content;
    content.id = contentID;
    content.kind = ViewNode::Kind::vstack;
    content.alignment = ViewNode::Alignment::topLeading;
    content.spacing = 6;
    content.padding = {10, 0, 10, 0};
    content.fillsWidth = true;
    content.fillsHeight = true;
    content.children.push_back(header());
    // Added outside the collapsed test below, so a vertical panel keeps its chips when collapsed.
    if (model.state().axis == Axis::vertical)
        if (auto chips = stackedChipGroups()) content.children.push_back(std::move(*chips));
    if (!model.collapsed()) {
        if (model.state().axis == Axis::vertical)
            content.children.push_back(verticalBody());
        else
            for (auto& row : horizontalBody(size.width).children) content.children.push_back(std::move(row));
    }
    if (model.state().axis == Axis::horizontal) {
        // Content sits at the top; the rest of the panel is grab area.
        ViewNode rest;
        rest.kind = ViewNode::Kind::box;
        rest.fillsHeight = true;
        content.children.push_back(std::move(rest));
    }
    panel.children.push_back(std::move(content));
    // The board leaving the panel (collapsed, or nothing to show) ends what was dragged on it.
    panel.watches.push_back({"boardShown", boardBuilt_ ? "1" : "0", guarded([shown = boardBuilt_](MinimapView& view) {
                                 // The flag is captured by value because the member is reset at
                                 // the start of the next build.
                                 if (!shown) view.stripAreaDisappeared();
                             })});
    return panel;
}

// The order matters: the size must be stored before backdrop builds the board, and the caches may
// be swept only after it, once the build has marked the tiles it uses.
ViewNode MinimapView::body(Size size) {
    bodySize_ = size;
    ViewNode root;
    root.id = rootID;
    root.kind = ViewNode::Kind::zstack;
    root.alignment = ViewNode::Alignment::topLeading;
    root.fixedWidth = size.width;
    root.fixedHeight = size.height;
    root.children.push_back(backdrop(size));
    if (model.showStripNamingTip()) root.children.push_back(tip());
    root.onHover = guarded([](MinimapView& view, bool inside) {
        if (view.model.onHoverChange) view.model.onHoverChange(inside);
    });
    edgeStates_.sweep();
    // Drops lane tiles this build did not touch, then empties the set so the next build starts its
    // own record.
    std::erase_if(keptLaneTiles_, [&](const auto& entry) { return !laneTilesBuilt_.contains(entry.first); });
    laneTilesBuilt_.clear();
    // The exchange reads the mark and clears it in one step: a tile built this time stays but must
    // be marked again next time, and an unmarked one is erased.
    for (auto it = keptStripTiles_.begin(); it != keptStripTiles_.end();)
        it = std::exchange(it->second.built, false) ? std::next(it) : keptStripTiles_.erase(it);
    return root;
}

// The first change of a drag takes the grab and updates the cursor once; onInteractionBegan and
// onDragMouse then run on each change. The position comes from mouseLocation, not from the drag
// value, and is a default Point without that source.
void MinimapView::panelMoveChanged() {
    if (model.panelMoveAbandoned) return;
    if (!model.grabDragging) {
        model.grabDragging = true;
        if (model.applyCursorNow) model.applyCursorNow();
    }
    if (model.onInteractionBegan) model.onInteractionBegan();
    if (model.onDragMouse) model.onDragMouse(mouseLocation ? mouseLocation() : Point{});
}

// Delivers the final pointer position before ending the drag, so onDragEnd sees the panel where it
// was released. The grab flag is cleared before the cursor is applied, and the interaction ends
// last.
void MinimapView::panelMoveEnded() {
    if (model.panelMoveAbandoned) return;
    if (model.onDragMouse) model.onDragMouse(mouseLocation ? mouseLocation() : Point{});
    model.grabDragging = false;
    if (model.applyCursorNow) model.applyCursorNow();
    if (model.onDragEnd) model.onDragEnd();
    if (model.onInteractionEnded) model.onInteractionEnded();
}

// Each section compares a report with state, stores it if different and marks a change only when
// the tree is built from it. On the initial call the drag targets are handled even if they equal
// the stored ones.
bool MinimapView::preferencesChanged(const ViewPreferences& preferences, bool initial) {
    bool changed = false;
    const double width = largestReportedWidth(preferences, panelWidthKey);
    if (width != state.panelWidth) {
        state.panelWidth = width;
        changed = true;
    }
    // The last viewport reported; none once no pill row reports one.
    if (const auto viewport = rootSingleFrame(preferences, desktopPillViewportKey);
        viewport != state.desktopPillViewport) {
        state.desktopPillViewport = viewport;
        changed = true;
    }
    if (const auto scratchpad = rootSingleFrame(preferences, scratchpadPillBounds); scratchpad != state.scratchpadPillFrame) {
        state.scratchpadPillFrame = scratchpad;
        changed = true;
    }
    // Starts empty, so when no pill reports a frame the stored ones are dropped instead of
    // lingering.
    std::map<std::int64_t, Rect> pills;
    if (const auto found = preferences.find(desktopPillBounds); found != preferences.end()) pills = found->second;
    if (pills != state.desktopPillFrames) {
        state.desktopPillFrames = std::move(pills);
        changed = true;
    }
    std::map<SpaceId, Rect> targets;
    if (const auto found = preferences.find(dragTargetPillBounds); found != preferences.end())
        for (const auto& [key, frame] : found->second) targets[static_cast<SpaceId>(key)] = frame;
    if (initial || targets != state.dragTargetFrames) {
        dragTargetFramesChanged(std::move(targets));
        changed = true;
    }
    // Both calls are made unconditionally because they take in their own preferences; joining them
    // to changed with a short-circuit would skip that work after an earlier change.
    if (headerPreferencesChanged(preferences)) changed = true;
    if (chipZonesChanged(preferences)) changed = true;
    // The pointer only reads the frame: following it rebuilds nothing.
    state.lanePointer.follow(preferences, laneReaderKey, hostPanel);
    // The group outlines are drawn from the tiles' frames: only a board that
    // shows a group is built again when they move.
    static const std::map<std::int64_t, Rect> noTiles;
    const auto tiles = preferences.find(groupTileBounds);
    // The frames are stored even while no group is shown, so they are current when one appears.
    // noTiles is static so that the reference stays valid without copying the map.
    if (const auto& frames = tiles != preferences.end() ? tiles->second : noTiles; frames != state.groupTileFrames) {
        state.groupTileFrames = frames;
        if (showsGroups()) changed = true;
    }
    // Unlike the pill frames, a missing board report keeps the last frame. The model's stripSize
    // is updated with it so the two agree.
    if (const auto board = rootSingleFrame(preferences, stripBoardBounds); board && !(*board == state.stripFrame)) {
        state.stripFrame = *board;
        model.stripSize = board->size;
        // Only the vertical board is built from the frame (its height); a
        // horizontal one reads it in its gestures, so a row that grows
        // during a lane-height drag builds the tree once, not twice.
        if (model.state().axis == Axis::vertical) changed = true;
    }
    return changed;
}

// Stores the frames on each call but logs only when the set of ids changes. Ids 3 and 5 are logged
// once, and moving them adds no line. An empty map clears the remembered ids, so the next drag
// logs again even with the same targets.
void MinimapView::dragTargetFramesChanged(std::map<SpaceId, Rect> frames) {
    state.dragTargetFrames = std::move(frames);
    if (state.dragTargetFrames.empty()) {
        state.loggedDragTargetKeys.clear();
        return;
    }
    std::set<SpaceId> keys;
    for (const auto& [id, frame] : state.dragTargetFrames) keys.insert(id);
    if (keys == state.loggedDragTargetKeys) return;
    state.loggedDragTargetKeys = keys;
    std::string line = "minimap drag targets:";
    for (const auto& [id, frame] : state.dragTargetFrames) {
        // Casting NaN or infinity to an integer is undefined, so those log as 0. Other values lose
        // their fraction: 12.9 gives 12 and -3.7 gives -3.
        const auto truncated = [](double v) { return std::isfinite(v) ? static_cast<long long>(std::trunc(v)) : 0LL; };
        const auto x = truncated(frame.midX());
        const auto y = truncated(frame.midY());
        line += " " + std::to_string(id) + "@[" + std::to_string(x) + "," + std::to_string(y) + "]";
    }
    if (logger) logger->log(LogLevel::info, line);
}

}  // namespace kestrune
