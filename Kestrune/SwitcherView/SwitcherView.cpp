#include "Kestrune/SwitcherView/SwitcherView.hpp"

#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/Views/UX.hpp"
#include "KestruneControl/Log/Logger.hpp"

#include <utility>

namespace kestrune {

ViewShape SwitcherView::standardCardShape() {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = 16;
    shape.continuousCorners = true;
    return shape;
}

SwitcherView::SwitcherView(SwitcherModel& model, std::string panelDisplayUUID, ViewShape cardShape)
    : model(model), panelDisplayUUID(std::move(panelDisplayUUID)), cardShape(std::move(cardShape)),
      canvas_(model.camera) {}

SwitcherView::~SwitcherView() {
    if (defaultsCenter_) defaultsCenter_->removeObserver(defaultsToken_);
}

void SwitcherView::observeDefaults(NotificationCenter& center) {
    if (defaultsCenter_) defaultsCenter_->removeObserver(defaultsToken_);
    defaultsCenter_ = &center;
    defaultsToken_ = center.addObserver(userDefaultsDidChangeNotification, guarded([](SwitcherView& view) {
                                            view.userDefaultsChanged();
                                        }));
}

void SwitcherView::userDefaultsChanged() {
    if (!settings) return;
    const SwitcherJumpKeycapStyleToken style = settings->switcherJumpKeycapStyle();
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
    root.watches.push_back({"mode", std::string(SwitcherJump::toString(model.mode())),
                            guarded([](SwitcherView& view) { view.focusedMode = view.model.mode(); })});
    noteSelection();
    root.children.push_back(model.presentation() == SwitcherPresentation::card ? cardContent(size)
                                                                                : canvasContent(size));
    root.children.push_back(dragLiftOverlay(size));
    return root;
}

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
    overlay.allowsHitTesting = false;
    overlay.accessibility.hidden = true;
    overlay.children = liftedCards(liftAnchors);
    return overlay;
}

ViewNode SwitcherView::canvasContent(Size size) {
    const SwitcherCardSizing::Insets& insets = model.safeInsets;
    canvas_.insets = EdgeInsets{insets.top, insets.leading, insets.bottom, insets.trailing};
    canvas_.home = homeFrame();
    canvas_.homeGeneration = boardFrameGeneration;
    canvas_.onCancel = guarded([](SwitcherView& view) { view.cancelFromCanvas(); });
    // The canvas measures the wrapper; the board inside it names "switcherCard".
    canvas_.board = [this](double width) {
        boardWidth_ = width;
        ViewNode wrapper;
        wrapper.kind = ViewNode::Kind::vstack;
        wrapper.alignment = ViewNode::Alignment::topLeading;
        wrapper.children.push_back(board(true));
        return wrapper;
    };
    return canvas_.body(size);
}

bool SwitcherView::preferencesChanged(const ViewPreferences& preferences, bool initial) {
    const bool isCanvas = model.presentation() == SwitcherPresentation::canvas;
    bool changed = false;
    // The blocks are handed the drop frames: a change builds them again.
    DesktopDropFrameKey::Value drops = DesktopDropFrameKey::value(preferences);
    if (drops != (isCanvas ? boardDropFrames : dropFrames) ||
        (isCanvas && boardFrameGeneration != model.camera.openingGeneration)) {
        storeDropFrames(std::move(drops), isCanvas, builtGeneration_);
        changed = true;
    }
    if (!dragLooks.empty() || !liftAnchors.empty()) {
        liftAnchors = DragBoxAnchors::value(preferences, dragLooks);
        changed = true;
    }
    if (isCanvas) changed = canvas_.preferencesChanged(preferences, initial) || changed;
    return changed;
}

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
