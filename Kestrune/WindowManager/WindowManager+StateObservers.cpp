#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

namespace kestrune {

void WindowManager::setResizeSession(std::optional<ResizeSession> session) {
    resizeSession_ = std::move(session);
    resizeSessionChanged();
}

void WindowManager::mutateResizeSession(const std::function<bool(std::optional<ResizeSession>&)>& change) {
    auto edited = resizeSession_;
    if (!change(edited)) return;
    setResizeSession(std::move(edited));
}

void WindowManager::setChordDrag(std::optional<ChordDragState> next) {
    auto old = std::exchange(chordDrag_, std::move(next));
    chordDragChanged(old);
}

void WindowManager::mutateChordDrag(const std::function<bool(std::optional<ChordDragState>&)>& change) {
    auto edited = chordDrag_;
    if (!change(edited)) return;
    setChordDrag(std::move(edited));
}

void WindowManager::setGroupFollow(std::optional<GroupFollow> follow) {
    auto old = std::exchange(groupFollow_, std::move(follow));
    groupFollowChanged(old);
}

void WindowManager::setTileSpaceSwitches(TileSpaceSwitches holds) {
    auto old = std::exchange(tileSpaceSwitches_, std::move(holds));
    tileSpaceSwitchesChanged(old);
}

void WindowManager::mutateTileSpaceSwitches(const std::function<bool(TileSpaceSwitches&)>& change) {
    auto edited = tileSpaceSwitches_;
    if (!change(edited)) return;
    setTileSpaceSwitches(std::move(edited));
}

void WindowManager::setFlowAnchorID(std::optional<WindowNumber> anchor) {
    const auto old = std::exchange(flowAnchorID_, anchor);
    flowAnchorChanged(old);
}

void WindowManager::resizeSessionChanged() { updateMinimapGestureHidden(); }

void WindowManager::chordDragChanged(const std::optional<ChordDragState>& old) {
    updateMinimapGestureHidden();
    if (old && !chordDrag_ && collaborators.border) collaborators.border->settleCarried();
}

void WindowManager::groupFollowChanged(const std::optional<GroupFollow>& old) {
    if (old && !groupFollow_ && collaborators.border) collaborators.border->settleCarried();
}

void WindowManager::tileSpaceSwitchesChanged(const TileSpaceSwitches& old) {
    const auto newlyHeld = [&](const std::string& display) {
        return !old.contains(display) && tileSpaceSwitches_.contains(display);
    };
    if (chordDrag_ && newlyHeld(chordDrag_->key.displayUUID)) {
        dragCue().hide();
        hideResizeTint();
    }
    std::optional<std::string> resizing;
    if (resizeSession_)
        resizing = resizeSession_->key.displayUUID;
    else if (chordDrag_ && chordDrag_->edgeResize)
        resizing = chordDrag_->key.displayUUID;
    if (resizing && newlyHeld(*resizing)) cancelChordDrag("desktop switch");
}

std::optional<std::string> WindowManager::displayOfWindow(std::optional<WindowNumber> window) const {
    if (!window) return std::nullopt;
    for (const auto& [key, canvas] : model.canvases)
        if (canvas->containsWindow(*window)) return key.displayUUID;
    return std::nullopt;
}

// Focus landing on another display moves the minimaps' current marks.
void WindowManager::flowAnchorChanged(std::optional<WindowNumber> old) {
    if (old == flowAnchorID_) return;
    const auto before = displayOfWindow(old);
    const auto after = displayOfWindow(flowAnchorID_);
    if (before == after) return;
    std::weak_ptr<WindowManager> weak = weak_from_this();
    context_.host().mainQueue().async([weak] {
        if (auto self = weak.lock()) self->publishAllMinimaps();
    });
}


}  // namespace kestrune
