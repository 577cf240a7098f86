#include "Kestrune/SwitcherView/SwitcherView.hpp"

#include "Kestrune/Store/Settings.hpp"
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
    root.children.push_back(model.presentation() == SwitcherPresentation::card ? cardContent(size)
                                                                                : canvasContent(size));
    return root;
}

ViewNode SwitcherView::canvasContent(Size size) {
    const SwitcherCardSizing::Insets& insets = model.safeInsets;
    canvas_.insets = EdgeInsets{insets.top, insets.leading, insets.bottom, insets.trailing};
    canvas_.home = homeFrame();
    canvas_.homeGeneration = boardFrameGeneration;
    canvas_.onCancel = guarded([](SwitcherView& view) { view.cancelFromCanvas(); });
    return canvas_.body(size);
}

bool SwitcherView::preferencesChanged(const ViewPreferences& preferences, bool initial) {
    if (model.presentation() != SwitcherPresentation::canvas) return false;
    return canvas_.preferencesChanged(preferences, initial);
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
