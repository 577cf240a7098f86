/*
 * Holds the property changes that do more than store a value, the card selection, the lookups that
 * ranking relies on and the commit of the cursor's item. Each of those changes compares old and
 * new before storing and calls back afterwards, so a listener reads the new value. Lookups go
 * through `byID` and `desktopByID` as the last rebuild left them, and an item absent there gets a
 * neutral answer.
 */
#include "Kestrune/Switcher/SwitcherModel.hpp"

#include <algorithm>

namespace kestrune {

void SwitcherModel::setSelectedID(std::optional<SwitcherItemID> item) {
    // Compared first because the store moves `item` away. Setting the same item again is still
    // announced to observers but does not reach `onJumpContextChanged`.
    const bool changed = item != selectedID_;
    announceAndStore(selectedID_, std::move(item));
    if (changed && onJumpContextChanged) onJumpContextChanged();
}

void SwitcherModel::setStripDrag(std::optional<StripReorderPreview> drag) {
    // Only the step from a preview to none ends a drag: going from one preview to another, or from
    // none to none, returns early. The flag is set before the callback, so a listener already
    // finds it true.
    const bool ended = stripDrag_.has_value() && !drag;
    announceAndStore(stripDrag_, std::move(drag));
    if (!ended) return;
    dragEndedForPress = true;
    if (onDragEnded) onDragEnded();
}

void SwitcherModel::setDraggingWindow(std::optional<WindowNumber> window) {
    const bool ended = draggingID_.has_value() && !window;
    announceAndStore(draggingID_, window);
    if (!ended) return;
    dragEndedForPress = true;
    if (onDragEnded) onDragEnded();
}

std::optional<SwitcherTarget> SwitcherModel::target(WindowNumber window) const {
    if (auto at = byID.find(window); at != byID.end()) return at->second;
    return std::nullopt;
}

void SwitcherModel::selectWindow(WindowNumber window, SelectKind kind, const WindowIDs& order) {
    for (const SwitcherMonitor& monitor : snapshot_.monitors)
        for (const SwitcherDesktop& desktop : monitor.desktops)
            if (desktop.isFullscreen && std::any_of(desktop.windows.begin(), desktop.windows.end(),
                                                    [&](const SwitcherWindow& w) { return w.windowID == window; }))
                return;
    StripSelection selection = selection_;
    switch (kind) {
        case SelectKind::only: selection.selectOnly(window); break;
        case SelectKind::toggle: selection.toggle(window); break;
        case SelectKind::extend: selection.extendRange(window, order); break;
    }
    setSelection(std::move(selection));
    // The listener gets a copy, so its argument stays the same even if it changes the selection
    // while running.
    if (onSelectionChanged) onSelectionChanged(StripSelection(selection_));
}

// Starts from an empty selection, not the current one. An empty list is still stored and reported,
// unlike `clearSelection` on an empty selection.
void SwitcherModel::replaceSelection(const WindowIDs& windows) {
    StripSelection selection;
    for (WindowNumber window : windows) selection.toggle(window);
    setSelection(std::move(selection));
    if (onSelectionChanged) onSelectionChanged(StripSelection(selection_));
}

void SwitcherModel::clearSelection() {
    if (selection_.isEmpty()) return;
    setSelection(StripSelection{});
    if (onSelectionChanged) onSelectionChanged(StripSelection{});
}

double SwitcherModel::contentScale() const {
    return presentation_ == SwitcherPresentation::card ? 1.0 : camera.camera().scale;
}

std::vector<std::string> SwitcherModel::searchFields(const SwitcherItemID& item) const {
    if (const auto window = item.windowID()) {
        if (auto at = byID.find(*window); at != byID.end()) return {at->second.window.appName, at->second.window.title};
        return {};
    }
    // An item that is no window must carry a desktop id, since it is dereferenced unchecked.
    if (auto at = desktopByID.find(*item.spaceID()); at != desktopByID.end()) return {at->second.displayName};
    return {};
}

bool SwitcherModel::isOnCurrentDesktop(const SwitcherItemID& item) const {
    if (const auto window = item.windowID()) {
        auto at = byID.find(*window);
        return at != byID.end() && at->second.desktopIsCurrent;
    }
    auto at = desktopByID.find(*item.spaceID());
    return at != desktopByID.end() && at->second.isCurrent;
}

SwitcherModel::WindowIDs SwitcherModel::allWindows() const {
    WindowIDs out;
    for (const SwitcherMonitor& monitor : snapshot_.monitors)
        for (const SwitcherDesktop& desktop : monitor.desktops) {
            for (const SwitcherWindow& window : desktop.windows) out.push_back(window.windowID);
            for (const SwitcherWindow& window : desktop.minimized) out.push_back(window.windowID);
        }
    return out;
}

SwitcherModel::WindowIDs SwitcherModel::actionTargets(WindowNumber window) const {
    const WindowIDs order = allWindows();
    WindowIDs targets = selection_.targets(window, order);
    // The answer must hold the window acted on, or an action would miss the very card it was
    // called for.
    if (std::find(targets.begin(), targets.end(), window) != targets.end()) return targets;
    return {window};
}

void SwitcherModel::commitSelection() {
    // The preview is ended through the setter so that `onDragEnded` runs; the cursor's item is not
    // committed by this call.
    if (stripDrag_) {
        setStripDrag(std::nullopt);
        return;
    }
    if (!selectedID_) return;
    // Copies: a commit may rebuild the tables.
    if (const auto window = selectedID_->windowID()) {
        if (auto found = target(*window); found && onCommit) onCommit(*found);
        return;
    }
    if (auto at = desktopByID.find(*selectedID_->spaceID()); at != desktopByID.end() && onCommitDesktop) {
        const SwitcherDesktopTarget desktop = at->second;
        onCommitDesktop(desktop);
    }
}

}  // namespace kestrune
