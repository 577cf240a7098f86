#include "Kestrune/SwitcherView/DesktopBlock.hpp"

// One window's card in a block: the card's arguments from the model, how it
// follows a drag, its frame reports, strip actions and context menu, and
// the actions of that menu.

namespace kestrune {

ViewNode DesktopBlock::card(const std::shared_ptr<const DesktopBlock>& self, const SwitcherWindow& window,
                            const std::string& scope, Size size) const {
    const bool jumping = model.mode() == SwitcherJump::Mode::jump;
    const WindowNumber id = window.windowID;
    const std::optional<double> scale = cardScale(id);
    const bool moving = scale.has_value();
    const bool dragged = moving && model.draggingID() == id;
    SwitcherBox box;
    box.window = window;
    box.selected = model.selectedID() == SwitcherItemID::window(id);
    box.matched = !jumping && model.highlighted().contains(SwitcherItemID::window(id));
    box.filtering = jumping ? !model.jumpMatches().contains(id) : !model.query().empty();
    if (const auto found = model.jumpLabels().find(id); found != model.jumpLabels().end()) box.jumpLabel = found->second;
    box.jumping = jumping;
    box.jumpKeycapStyle = model.jumpKeycapStyle();
    if (const auto target = model.target(id)) box.destinationLabel = destinationLabel(*target);
    box.onSelect = [self, id] { self->cardTapped(id); };
    box.multiSelected = model.selection().contains(id);
    // The shared copy's own window, when it holds this one: no copy of the window per closure.
    if (const SwitcherWindow* shared = self->sameWindow(window, *this))
        box.onHoverPreview = [self, shared](bool inside) { self->cardHovered(*shared, inside); };
    else
        box.onHoverPreview = [self, window](bool inside) { self->cardHovered(window, inside); };
    box.dragScale = scale;
    box.hovering = hovering ? &(*hovering)[id] : nullptr;
    box.reduceMotion = reduceMotion;
    ViewImageCache none;
    ViewImageCache& cache = images ? *images : none;
    ViewNode node = box.body(size, accent.current(), cache, text, state ? &state->looks : nullptr);
    // Reported from inside the card, so the frame moves with it: by its hover,
    // at the look's frame, as the look may be a kept subtree.
    BoxFrameKey::report(node.children.back(), scope, id);
    if (moving && dragLooks) {
        ViewNode look = box.look(box.identifier() + "-lifted", size, accent.current(), cache, text);
        (*dragLooks)[id] = DragBoxAnchors::Box{Rect{}, std::move(look), *scale};
    }
    if (moving) {
        node.scale = *scale;
        const Size offset = dragOffset(id);
        node.offsetX = offset.width;
        node.offsetY = offset.height;
    }
    // Cards are dragged only while searching, and only the windows the model lets move.
    if (!jumping && state && model.draggableWindowIDs.contains(id)) node.drag = dragGesture(self, id);
    node.accessibilityActions = {{"Move Strip Up", [self, id] { self->moveStrip(id, false); }},
                                 {"Move Strip Down", [self, id] { self->moveStrip(id, true); }}};
    // The hover preview closes as the menu opens; a full-screen desktop's card shows no items.
    windowItemContextMenu(node, box.identifier() + "-menu-open", size, !isFullscreen, windowMenuItem(window),
                          windowMenuSource(self), [self] {
                              if (self->model.onHideWindowPreview) self->model.onHideWindowPreview();
                          });

    // The laid-out frame, outside the drag's offset, outlines the groups.
    ViewNode placed;
    placed.kind = ViewNode::Kind::zstack;
    placed.alignment = ViewNode::Alignment::topLeading;
    placed.fixedWidth = size.width;
    placed.fixedHeight = size.height;
    placed.publishesBounds = std::pair<std::string, std::int64_t>(groupTileBounds, id);
    placed.zIndex = dragged ? 2 : moving ? 1 : 0;
    if (moving) placed.opacity = 0.9;
    node.placedAt = Rect{{0, 0}, size};
    placed.children.push_back(std::move(node));
    return placed;
}

const SwitcherWindow* DesktopBlock::sameWindow(const SwitcherWindow& window, const DesktopBlock& original) const {
    const std::less<const SwitcherWindow*> before;
    for (const auto& [theirs, mine] : {std::pair{&original.windows, &windows}, std::pair{&original.floating, &floating},
                                       std::pair{&original.minimized, &minimized}}) {
        if (theirs->empty() || theirs->size() != mine->size()) continue;
        const SwitcherWindow* first = theirs->data();
        if (!before(&window, first) && before(&window, first + theirs->size())) return &(*mine)[&window - first];
    }
    return nullptr;
}

WindowMenuItem DesktopBlock::windowMenuItem(const SwitcherWindow& window) const {
    WindowMenuItem item;
    item.windowID = window.windowID;
    item.appName = window.appName;
    item.bundleID = window.app.bundleIdentifier;
    item.windowTitle = window.title;
    item.isFloating = model.floatingIDs.contains(window.windowID);
    return item;
}

WindowMenuSource DesktopBlock::windowMenuSource(const std::shared_ptr<const DesktopBlock>& self) {
    WindowMenuSource source;
    source.actions = [self]() -> std::optional<WindowMenuActions> { return self->windowMenuActions(); };
    source.settings = self->settings;
    if (self->dialogs) source.dialogs = *self->dialogs;
    return source;
}

WindowMenuActions DesktopBlock::windowMenuActions() const {
    SwitcherModel* m = &model;
    // A window action on the canvas waits for the window to be its application's still.
    const auto guarded = [m](std::function<void(WindowNumber)> SwitcherModel::*callback) {
        return [m, callback](WindowNumber window) {
            if (!m->canvasTargetStillResolves(window)) return;
            if (const auto& act = m->*callback) act(window);
        };
    };
    WindowMenuActions actions;
    actions.ruleState = [m](const std::string& bundle, const std::string& title) {
        return m->ruleState ? m->ruleState(bundle, title) : WindowRuleState{};
    };
    actions.onToggleFloat = guarded(&SwitcherModel::onToggleFloat);
    actions.onMinimize = guarded(&SwitcherModel::onMinimizeWindow);
    actions.onSnooze = guarded(&SwitcherModel::onSnoozeWindow);
    actions.onSendToScratchpad = guarded(&SwitcherModel::onSendToScratchpad);
    actions.onClose = guarded(&SwitcherModel::onCloseWindow);
    actions.onQuit = guarded(&SwitcherModel::onQuitApp);
    actions.onSend = [m](WindowNumber window, std::int64_t step) {
        if (m->canvasTargetStillResolves(window) && m->onSend) m->onSend(window, step);
    };
    actions.onOverride = [m](const RuleOverrideCommand& command) {
        if (m->onOverride) m->onOverride(command);
    };
    actions.onEditRules = [m] {
        if (m->onEditRules) m->onEditRules();
    };
    // The switcher offers no sending to another display.
    actions.displayTargets = [] { return std::vector<WindowMenuDisplayTarget>{}; };
    actions.onSendToDisplay = [](WindowNumber, const std::string&) {};
    actions.onCreateDesktopOnDisplay = [](const std::string&) {};
    WindowMenuSelectionActions selection;
    selection.arrangeCount = static_cast<std::int64_t>(model.selection().count());
    selection.hasSelection = selection.arrangeCount != 0;
    std::vector<WindowNumber> tiled;
    for (const SwitcherWindow& window : windows) tiled.push_back(window.windowID);
    selection.onSelectAll = [m, tiled] { m->replaceSelection(tiled); };
    selection.onClear = [m] { m->clearSelection(); };
    selection.onArrange = [] {};
    selection.canGroupVerticalSplit = [m](WindowNumber window) {
        return m->canGroupSelectedVerticalSplit && m->canGroupSelectedVerticalSplit(window);
    };
    selection.onGroupVerticalSplit = [m](WindowNumber window) {
        if (m->onGroupSelectedVerticalSplit) m->onGroupSelectedVerticalSplit(window);
    };
    if (model.groupMenuActions) selection.groups = model.groupMenuActions();
    actions.selection = std::move(selection);
    actions.stripMenu = [m](WindowNumber window) {
        return m->stripMenu ? m->stripMenu(window) : std::nullopt;
    };
    actions.stripOrder = [m](WindowNumber window) {
        return m->stripOrder ? m->stripOrder(window) : std::nullopt;
    };
    actions.stripCentering = [m](WindowNumber window) {
        return m->stripCentering ? m->stripCentering(window) : std::nullopt;
    };
    actions.onStripMove = [m](const StripReorderRequest& request) {
        if (m->onStripReorder) m->onStripReorder(request, false);
    };
    // No strip heights in the switcher: `stripHeight` stays unset.
    actions.canSendToScratchpad = [m](WindowNumber window) {
        return m->canSendToScratchpad && m->canSendToScratchpad(window);
    };
    return actions;
}

}  // namespace kestrune
