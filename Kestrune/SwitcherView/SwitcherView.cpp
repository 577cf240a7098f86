/*
 * Builds the panel's tree and, after each layout, takes in the frames that tree reported. `body`
 * makes the nodes and notes a changed selection; `preferencesChanged` then stores the reports and
 * says whether the tree must be built again. Between the two, `builtBlocks_` and
 * `builtGeneration_` tell which blocks and which canvas opening the reports belong to. The same
 * pass ends drags whose block has changed size or disappeared.
 */
#include "Kestrune/SwitcherView/SwitcherView.hpp"

#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/Views/UX.hpp"
#include "KestruneControl/Log/Logger.hpp"

#include <cmath>
#include <utility>

namespace kestrune {

ViewShape SwitcherView::standardCardShape() {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = 16;
    shape.continuousCorners = true;
    return shape;
}

// The view keeps a reference to the model, and the canvas is made from the model's camera, so the
// model must outlive the view.
SwitcherView::SwitcherView(SwitcherModel& model, std::string panelDisplayUUID, ViewShape cardShape)
    : model(model), panelDisplayUUID(std::move(panelDisplayUUID)), cardShape(std::move(cardShape)),
      canvas_(model.camera) {}

SwitcherView::~SwitcherView() {
    // The center is held by a plain pointer, so it must still exist when the view is destroyed.
    if (defaultsCenter_) defaultsCenter_->removeObserver(defaultsToken_);
}

void SwitcherView::observeDefaults(NotificationCenter& center) {
    // A second call moves the observation instead of adding one, so a change is not handled twice.
    if (defaultsCenter_) defaultsCenter_->removeObserver(defaultsToken_);
    defaultsCenter_ = &center;
    defaultsToken_ = center.addObserver(userDefaultsDidChangeNotification, guarded([](SwitcherView& view) {
                                            view.userDefaultsChanged();
                                        }));
}

void SwitcherView::userDefaultsChanged() {
    if (!settings) return;
    const SwitcherJumpKeycapStyleToken style = settings->switcherJumpKeycapStyle();
    // The notification comes for any changed default, so the model is written only when this value
    // really differs.
    if (style != model.jumpKeycapStyle()) model.setJumpKeycapStyle(style);
}

ViewNode SwitcherView::body(Size size) {
    ViewNode root;
    root.id = rootID;
    root.kind = ViewNode::Kind::zstack;
    root.alignment = ViewNode::Alignment::topLeading;
    root.fixedWidth = size.width;
    root.fixedHeight = size.height;
    root.onAppear = guarded([](SwitcherView& view) { view.focusedMode = view.model.mode(); });
    // Together with `onAppear` this keeps the focus in step: the first sets it when the view comes
    // on screen, the watch each time the mode's text differs.
    root.watches.push_back({"mode", std::string(SwitcherJump::toString(model.mode())),
                            guarded([](SwitcherView& view) { view.focusedMode = view.model.mode(); })});
    // Runs before the content is built, so a scroll request for a new selection already exists by
    // then.
    noteSelection();
    // On the canvas the lifted cards lie over the board, inside its layer.
    if (model.presentation() == SwitcherPresentation::card) {
        root.children.push_back(cardContent(size));
        root.children.push_back(dragLiftOverlay(size));
    } else {
        root.children.push_back(canvasContent(size));
    }
    return root;
}

// The outer optional says whether a build has happened, the inner one whether anything was
// selected. If the first build shows window 5, it is only recorded. Selecting 7 then makes request
// 1, clearing the selection makes none, and selecting 7 again makes request 2.
void SwitcherView::noteSelection() {
    const std::optional<SwitcherItemID>& selected = model.selectedID();
    if (!builtSelection_) {
        // What the first build shows is no change.
        builtSelection_ = selected;
        return;
    }
    if (*builtSelection_ == selected) return;
    builtSelection_ = selected;
    // A change to none leaves the scroll where it is.
    if (!selected) return;
    ViewScrollRequest request;
    request.target = itemNodeID(*selected);
    // The rising serial tells apart two requests with the same target.
    request.serial = scrollRequest_ ? scrollRequest_->serial + 1 : 1;
    if (!reduceMotion) request.animation = UX::quickEaseOut;
    scrollRequest_ = std::move(request);
}

ViewNode SwitcherView::dragLiftOverlay(Size size) const {
    ViewNode overlay;
    overlay.id = liftOverlayID;
    overlay.kind = ViewNode::Kind::zstack;
    overlay.alignment = ViewNode::Alignment::topLeading;
    overlay.placedAt = Rect{{0, 0}, size};
    // The overlay covers the whole panel, so it must let the pointer through to the cards and
    // desktops below.
    overlay.allowsHitTesting = false;
    overlay.accessibility.hidden = true;
    overlay.children = liftedCards(liftAnchors);
    return overlay;
}

bool SwitcherView::preferencesChanged(const ViewPreferences& preferences, bool initial) {
    const bool isCanvas = model.presentation() == SwitcherPresentation::canvas;
    bool changed = false;
    // The blocks are handed the drop frames: a change builds them again when
    // the tree reads them, on the canvas (its home) or while a card is over a
    // desktop (its highlight). Otherwise only handlers read them, when they
    // run: a resized card is not built twice a move.
    DesktopDropFrameKey::Value drops = DesktopDropFrameKey::value(preferences);
    // The second test matters when a new opening reports the same frames as the last. They must
    // still be stored to record the new generation, or `homeFrame` would go on returning none.
    if (drops != (isCanvas ? boardDropFrames : dropFrames) ||
        (isCanvas && boardFrameGeneration != model.camera.openingGeneration)) {
        storeDropFrames(std::move(drops), isCanvas, builtGeneration_);
        if (isCanvas || (dragActive && model.dropTargetSpaceID())) changed = true;
    }
    if (blockReportsChanged(preferences, isCanvas)) changed = true;
    // The lifted cards are built from the last layout's anchors, so each layout during a drag asks
    // for another build. Testing the old anchors as well gives them one more update after the
    // looks are gone.
    if (!dragLooks.empty() || !liftAnchors.empty()) {
        liftAnchors = DragBoxAnchors::value(preferences, dragLooks);
        changed = true;
    }
    // The canvas call stands first so that it runs even if `changed` is already true; the other
    // way round it would be skipped.
    if (isCanvas) changed = canvas_.preferencesChanged(preferences, initial) || changed;
    return changed;
}

bool SwitcherView::blockReportsChanged(const ViewPreferences& preferences, bool isCanvas) {
    bool changed = false;
    CardBoxesKey::Value boxes;
    std::set<std::string> shown;
    const Point card = SwitcherSpaces::cardOrigin(preferences);
    const auto tiles = preferences.find(DesktopBlock::groupTileBounds);
    for (const BuiltBlock& built : builtBlocks_) {
        shown.insert(built.scope);
        DesktopBlockState& state = blockStates[built.scope];
        // A short-lived block with just the space, windows and state that the lane and drag calls
        // below need. It is never drawn.
        DesktopBlock block{model, isCanvas ? boardDropFrames : dropFrames, isCanvas ? boardBoxes : cardBoxes, dragActive};
        block.spaceID = built.spaceID;
        block.windows = built.windows;
        block.state = &state;
        state.frames = BoxFrameKey::value(preferences, built.scope);
        state.laneFrames = LaneFrameKey::value(preferences, built.scope, block.lanes());
        const Rect area = SelfCardFrameKey::value(preferences, built.scope);
        // Its cards' laid-out frames in its strip space, for the group outlines.
        std::map<std::int64_t, Rect> groupFrames;
        // An all-zero area means the block has no measured strip yet. Otherwise the tile frames
        // are shifted into the strip's own space: a tile at x 150, with the card at 100 and the
        // strip at 30 within it, ends up at 20.
        if (tiles != preferences.end() && !(area == Rect::zero()))
            for (const SwitcherWindow& window : built.windows)
                if (const auto frame = tiles->second.find(window.windowID); frame != tiles->second.end())
                    groupFrames.emplace(window.windowID, frame->second.offsetBy(-area.minX() - card.x, -area.minY() - card.y));
        // The new frames are kept for every block, but only one with a grouped window draws
        // outlines from them and needs a new build.
        if (groupFrames != state.groupTileFrames) {
            state.groupTileFrames = std::move(groupFrames);
            if (built.grouped) changed = true;
        }
        if (!(area == Rect::zero())) {
            // A strip area of another size ends what was measured in the old one.
            const Size was = state.selfCardFrame.size;
            if (was.width != 0 && was.height != 0 && (was.width != area.width() || was.height != area.height()))
                block.cancelStripReorder();
            // The new strip's gap grows the area by its own height, which ends nothing.
            const double gap = state.lanePreview ? state.lanePreview->height : 0;
            // Compares with the size frozen for the drag and allows a difference of one point.
            // With a frozen height of 200 and a preview of 60, an area 260 high leaves 0, so the
            // drag goes on; at 262 it would end.
            if (dragActive && block.holdsDraggedWindow() &&
                (std::abs(area.width() - state.frozenBoardSize.width) > 1 ||
                 std::abs(area.height() - gap - state.frozenBoardSize.height) > 1))
                model.setDraggingWindow(std::nullopt);
            state.selfCardFrame = area;
        }
        for (auto& [space, entry] : CardBoxesKey::blockEntry(built.spaceID, built.vertical, built.windows, model.lanes,
                                                             model.previewLaneRows, state.frames, area))
            boxes.insert_or_assign(space, std::move(entry));
    }
    // A block not built this time has disappeared: its reorder ends.
    for (const std::string& scope : shownBlocks_) {
        if (shown.contains(scope)) continue;
        // Looks the state up without creating it, since indexing would add an entry for a block
        // that is gone. The entry itself stays; only its strip drag and looks are cleared.
        const auto state = blockStates.find(scope);
        if (state == blockStates.end()) continue;
        state->second.stripDragSnapshot.reset();
        // Its kept looks go with it.
        state->second.looks = {};
        const auto& preview = model.stripDrag();
        if (preview && scope == SwitcherSpaces::block(preview->request.key.spaceID, 0)) model.setStripDrag(std::nullopt);
    }
    // Replaced only after the loop above, which needs the previous layout's set to find what
    // disappeared.
    shownBlocks_ = std::move(shown);
    storeCardBoxes(std::move(boxes), isCanvas, builtGeneration_);
    return changed;
}

// None also means "not measured yet": until the current opening's board has reported, older frames
// are not used. The first current desktop on the canvas display decides, and the search does not
// go on to other monitors.
std::optional<Rect> SwitcherView::homeFrame() const {
    if (!boardFrameGeneration || *boardFrameGeneration != model.camera.openingGeneration) return std::nullopt;
    if (!model.canvasDisplayUUID) return std::nullopt;
    for (const SwitcherMonitor& monitor : model.snapshot().monitors) {
        if (monitor.display.uuid != *model.canvasDisplayUUID) continue;
        for (const SwitcherDesktop& desktop : monitor.desktops) {
            if (!desktop.isCurrent) continue;
            const auto frame = boardDropFrames.find(desktop.spaceID);
            if (frame == boardDropFrames.end()) return std::nullopt;
            return frame->second;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The card has no openings, so its frames are stored whatever the generation. On the canvas, a
// board built for opening 3 that reports while the camera is at 4 is ignored, and both the frames
// and their recorded generation stay as they were.
void SwitcherView::storeDropFrames(std::map<SpaceId, Rect> frames, bool isCanvas, std::uint64_t generation) {
    if (!isCanvas) {
        dropFrames = std::move(frames);
        return;
    }
    // A report of an earlier opening's board is stale.
    if (generation != model.camera.openingGeneration) return;
    boardDropFrames = std::move(frames);
    boardFrameGeneration = generation;
}

// Does not record the generation; that is left to `storeDropFrames`, which `preferencesChanged`
// calls first when it has frames to store.
void SwitcherView::storeCardBoxes(std::map<SpaceId, BlockBoxes> boxes, bool isCanvas, std::uint64_t generation) {
    if (!isCanvas) {
        cardBoxes = std::move(boxes);
        return;
    }
    if (generation != model.camera.openingGeneration) return;
    boardBoxes = std::move(boxes);
}

void SwitcherView::cancelFromCanvas() {
    if (logger) logger->log(LogLevel::info, "switcher cancel");
    if (model.onCancel) model.onCancel();
}

}  // namespace kestrune
