/*
 * Turns a pointer position during a window drag into a drop target and carries out the drop.
 * prepareDragTargets loads the groups and refusals before the drag starts, dropTarget finds the
 * pill under the point, admittedDropZone filters out what is refused, and performDrop calls the
 * matching model callback. dragPillHitChanged keeps the preview in step with the hit, and
 * resetDragState clears what the drag left in state. windowMenuActions stands apart and wires a
 * window's menu to the same model callbacks.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"

namespace kestrune {

namespace {

/// Pills are hit within this many points around them (the strip's own only on them).
constexpr double dropPillInset = 6;
/// How near a point must come to the float or minimize zone to choose it over any pill.
constexpr double dropZoneReach = 16;

// A zone without a size is never near, as growing an empty frame by the reach would create a
// target where nothing is drawn. For a zone starting at x = 540, a point at 525 beside it counts
// as near.
bool dropZoneNear(const Rect& zone, Point point) {
    if (!(zone.width() > 0 && zone.height() > 0)) return false;
    return zone.insetBy(-dropZoneReach, -dropZoneReach).contains(point);
}

}  // namespace

// Covers three sources of a drag: a window in the model's own order, a floating one and a
// minimized one.
bool MinimapView::isDraggingWindow() const {
    return model.draggingIndex() || state.draggingFloatID || state.draggingMinimizedID;
}

// Must run before the drag is recorded, because it returns early once one is under way. That keeps
// the groups and the refusals fixed for the whole drag, so targets do not change under the
// pointer.
void MinimapView::prepareDragTargets(WindowNumber window) {
    if (isDraggingWindow()) return;
    state.dragGroups = model.dragTargets ? model.dragTargets() : std::vector<MinimapDragTargets::Group>{};
    state.sendsRefused = MinimapModel::ask(model.sendRefused, window);
    state.scratchpadGroupRefused = MinimapModel::ask(model.scratchpadSendRefused, window);
}

// Collects candidate frames in two maps and lets MinimapDragTargets::hit choose. The map header
// holds pills subject to the scrolling viewport, while all also takes those outside it, such as
// the drag-target pills.
std::optional<MinimapView::PillKey::Value> MinimapView::dropTarget(Point point) const {
    std::optional<std::int64_t> current;
    for (const auto& desktop : model.state().desktops)
        if (desktop.isCurrent) {
            current = desktop.index;
            break;
        }
    std::map<PillKey::Value, Rect> header;
    std::map<PillKey::Value, Rect> all;
    // The current desktop is left out, so it is never offered as a target. If no desktop is
    // current, the comparison with an empty optional is true for every index and all stay in.
    for (const auto& [index, frame] : state.desktopPillFrames)
        if (index != current) header.emplace(PillKey::Own{index}, frame);
    if (state.scratchpadPillFrame) {
        const auto& scratchpad = model.scratchpad();
        // An empty scratchpad that hides its pill offers it in the drag-target strip.
        if (scratchpad && scratchpad->hideWhenEmpty && scratchpad->windowCount == 0)
            all.emplace(PillKey::Scratchpad{}, *state.scratchpadPillFrame);
        else
            header.emplace(PillKey::Scratchpad{}, *state.scratchpadPillFrame);
    }
    // Without a known viewport there is no telling which pills are scrolled out of sight, so none
    // of the header's pills can be hit. Entries already placed in all are unaffected, which is why
    // the maps are kept apart until now.
    if (model.state().axis == Axis::horizontal) {
        // Only what the scrolling pill row shows, and only near the row.
        if (!state.desktopPillViewport)
            header.clear();
        else
            header = MinimapDragTargets::visiblePills(header, *state.desktopPillViewport, point, dropPillInset);
    }
    all.insert(header.begin(), header.end());
    // Own and Other are distinct keys, so a desktop index and a space id with the same value do
    // not collide in the map.
    for (const auto& [spaceID, frame] : state.dragTargetFrames) all.emplace(PillKey::Other{spaceID}, frame);
    return MinimapDragTargets::hit(point, all, dropPillInset, state.stripFrame);
}

std::optional<MinimapView::PillKey::Value> MinimapView::admittedDropZone(
    const std::optional<PillKey::Value>& pill) const {
    // Desktops and the scratchpad have separate refusals: sendsRefused does not block the
    // scratchpad, and the scratchpad's own checks do not block desktops.
    if (!pill || !std::holds_alternative<PillKey::Scratchpad>(*pill)) {
        if (state.sendsRefused) return std::nullopt;
        return pill;
    }
    if (!model.scratchpad() || state.scratchpadGroupRefused) return std::nullopt;
    // Capacity is asked for on each call, unlike the two refusals, which were stored by
    // prepareDragTargets. An unset callback means no limit is applied.
    if (model.scratchpadSendAtCapacity && model.scratchpadSendAtCapacity()) return std::nullopt;
    return pill;
}

// Does not check refusals itself; callers are expected to pass a pill that admittedDropZone let
// through.
void MinimapView::performDrop(WindowNumber window, const PillKey::Value& pill) {
    if (std::holds_alternative<PillKey::Scratchpad>(pill)) {
        if (model.onSendToScratchpad) model.onSendToScratchpad(window);
        return;
    }
    if (const auto* other = std::get_if<PillKey::Other>(&pill)) {
        // The space is looked up in the groups again because the callback also needs the display's
        // UUID and whether the desktop is current there. If the space is not in any group, nothing
        // is sent.
        for (const auto& group : state.dragGroups)
            for (const auto& desktop : group.desktops)
                if (desktop.spaceID == other->spaceID) {
                    if (model.onSendToDisplayDesktop)
                        model.onSendToDisplayDesktop(window, other->spaceID, group.displayUUID,
                                                     desktop.isCurrentOnItsDisplay);
                    return;
                }
        return;
    }
    // std::get throws on the wrong alternative, so this relies on the two branches above having
    // returned. The index is then translated into a space id from the model's present desktops;
    // one that has since disappeared drops nothing.
    const auto index = std::get<PillKey::Own>(pill).index;
    for (const auto& desktop : model.state().desktops)
        if (desktop.index == index) {
            if (model.onSendToDesktop) model.onSendToDesktop(window, desktop.spaceID);
            return;
        }
}

// Leaves draggingFloatID and draggingMinimizedID alone, so isDraggingWindow may still be true
// afterwards; those must be cleared separately.
void MinimapView::resetDragState() {
    state.dragGroups.clear();
    state.dragPillHit.reset();
    state.sendsRefused = false;
    state.scratchpadGroupRefused = false;
    state.sendDropRefused = false;
    state.scratchpadDropRefused = false;
    state.loggedDragTargetKeys.clear();
}

bool MinimapView::isNearFloatOrMinimizeZone(Point point) const {
    return dropZoneNear(state.floatZoneFrame, point) || dropZoneNear(state.minimizeZoneFrame, point);
}

// Shows a preview only for a desktop in the drag-target groups, next to its pill's frame. If the
// frame or the group is not found, control falls through to the hiding code at the end, so an old
// preview does not stay up.
void MinimapView::dragPillHitChanged() {
    if (const auto* other = state.dragPillHit ? std::get_if<PillKey::Other>(&*state.dragPillHit) : nullptr) {
        const auto frame = state.dragTargetFrames.find(other->spaceID);
        if (frame != state.dragTargetFrames.end())
            for (const auto& group : state.dragGroups)
                for (const auto& desktop : group.desktops)
                    if (desktop.spaceID == other->spaceID) {
                        if (model.onShowDragPreview) model.onShowDragPreview(other->spaceID, group.displayUUID, frame->second);
                        return;
                    }
    } else if (state.dragPillHit && std::holds_alternative<PillKey::Scratchpad>(*state.dragPillHit)) {
        if (model.onForceHidePreview) model.onForceHidePreview();
        return;
    }
    // With groups loaded, the ordinary hide is used; without them, as after resetDragState, the
    // hide is forced. The view's own desktops and an empty hit both end here.
    if (!state.dragGroups.empty()) {
        if (model.onHidePreview) model.onHidePreview();
    } else if (model.onForceHidePreview) {
        model.onForceHidePreview();
    }
}

// The closures keep a raw pointer to the model, which must outlive the menu, and test each
// callback when it is invoked. A callback that is set later is therefore still used.
WindowMenuActions MinimapView::windowMenuActions() {
    MinimapModel* m = &model;
    WindowMenuActions actions;
    actions.ruleState = [m](const std::string& bundle, const std::string& title) {
        return MinimapModel::ask(m->ruleState, bundle, title);
    };
    actions.onToggleFloat = [m](WindowNumber w) { if (m->onToggleFloat) m->onToggleFloat(w); };
    actions.onMinimize = [m](WindowNumber w) { if (m->onMinimizeWindow) m->onMinimizeWindow(w); };
    actions.onSnooze = [m](WindowNumber w) { if (m->onSnoozeWindow) m->onSnoozeWindow(w); };
    actions.onSendToScratchpad = [m](WindowNumber w) { if (m->onSendToScratchpad) m->onSendToScratchpad(w); };
    actions.onOverride = [m](const RuleOverrideCommand& command) { if (m->onOverride) m->onOverride(command); };
    actions.onEditRules = [m] { if (m->onEditRules) m->onEditRules(); };
    actions.onClose = [m](WindowNumber w) { if (m->onCloseWindow) m->onCloseWindow(w); };
    actions.onQuit = [m](WindowNumber w) { if (m->onQuitApp) m->onQuitApp(w); };
    // Read from the model's state when called, so the list of displays reflects that moment.
    actions.displayTargets = [m] {
        std::vector<WindowMenuDisplayTarget> targets;
        for (const auto& target : m->state().displayTargets)
            targets.push_back({target.id, target.index, target.name, target.isCurrent});
        return targets;
    };
    actions.onSend = [m](WindowNumber w, std::int64_t step) { if (m->onSend) m->onSend(w, step); };
    actions.onSendToDisplay = [m](WindowNumber w, const std::string& uuid) {
        if (m->onSendToDisplay) m->onSendToDisplay(w, uuid);
    };
    actions.onCreateDesktopOnDisplay = [m](const std::string& uuid) {
        if (m->onCreateDesktopOnDisplay) m->onCreateDesktopOnDisplay(uuid);
    };
    WindowMenuSelectionActions selection;
    // Unlike the closures, these counts, the selection flag and the groups below are fixed when
    // the actions are built. Build them afresh for each menu, or it will show an old selection.
    selection.arrangeCount = model.arrangeCount;
    selection.fittingCount = model.arrangeCapacity;
    selection.hasSelection = !model.selectedIDs().empty();
    selection.showsArrange = true;
    selection.onSelectAll = [m] { if (m->onSelectAll) m->onSelectAll(); };
    selection.onClear = [m] { if (m->onClearSelection) m->onClearSelection(); };
    selection.onArrange = [m] { if (m->onArrangeSelected) m->onArrangeSelected(); };
    selection.canGroupVerticalSplit = [m](WindowNumber w) { return MinimapModel::ask(m->canGroupSelectedVerticalSplit, w); };
    selection.onGroupVerticalSplit = [m](WindowNumber w) {
        if (m->onGroupSelectedVerticalSplit) m->onGroupSelectedVerticalSplit(w);
    };
    selection.groups = model.groupMenuActions ? model.groupMenuActions() : std::nullopt;
    actions.selection = std::move(selection);
    actions.stripMenu = [m](WindowNumber w) { return MinimapModel::ask(m->stripMenu, w); };
    actions.stripOrder = [m](WindowNumber w) { return MinimapModel::ask(m->stripOrder, w); };
    actions.onStripMove = [m](const StripReorderRequest& request) {
        if (m->onStripReorder) m->onStripReorder(request, false);
    };
    actions.stripCentering = [m](WindowNumber w) { return MinimapModel::ask(m->stripCentering, w); };
    actions.stripHeight = [m](WindowNumber w) { return MinimapModel::ask(m->stripHeight, w); };
    actions.canSendToScratchpad = [](WindowNumber) { return true; };
    return actions;
}

}  // namespace kestrune
