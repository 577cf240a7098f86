#include "Kestrune/SwitcherView/DesktopBlock.hpp"

#include "Kestrune/MenuBar/ContextMenuOpenReporter.hpp"
#include "Kestrune/Views/ViewRelease.hpp"

// One window's card in a block: the card's arguments from the model, how it
// follows a drag, its frame reports, strip actions and context menu, and
// the actions of that menu.

namespace kestrune {

ViewNode DesktopBlock::card(const std::shared_ptr<const DesktopBlockLatest>& latest, const SwitcherWindow& window,
                            const std::string& scope, Size size) const {
    const bool jumping = model.mode() == SwitcherJump::Mode::jump;
    const WindowNumber id = window.windowID;
    const std::optional<double> scale = cardScale(id);
    const bool moving = scale.has_value();
    const bool dragged = moving && model.draggingID() == id;
    DesktopBlockCards::Inputs in;
    in.scope = scope;
    in.accent = accent.current();
    in.text = text;
    in.hovering = hovering ? &(*hovering)[id] : nullptr;
    in.flags.hovered = in.hovering && *in.hovering;
    in.flags.selected = model.selectedID() == SwitcherItemID::window(id);
    in.flags.matched = !jumping && model.highlighted().contains(SwitcherItemID::window(id));
    in.flags.filtering = jumping ? !model.jumpMatches().contains(id) : !model.query().empty();
    if (const auto found = model.jumpLabels().find(id); found != model.jumpLabels().end()) in.flags.jumpLabel = found->second;
    in.flags.jumping = jumping;
    in.flags.jumpKeycapStyle = model.jumpKeycapStyle();
    if (const auto target = model.target(id)) in.destinationLabel = destinationLabel(*target);
    in.flags.multiSelected = model.selection().contains(id);
    in.flags.reduceMotion = reduceMotion;
    // Cards are dragged only while searching, and only the windows the model lets move.
    if (!jumping && state && model.draggableWindowIDs.contains(id)) in.dragSpace = stripSpaceName();
    in.showsMenuItems = !isFullscreen;
    in.isFloating = model.floatingIDs.contains(id);
    // A card at rest framed at its size, asked once and only when it is needed.
    std::optional<std::optional<WindowTileLayout>> framedMemo;
    const auto framed = [&]() -> std::optional<WindowTileLayout> {
        if (!framedMemo)
            framedMemo = state && !moving ? SwitcherBox::framedLook(window, in.flags, size, text) : std::nullopt;
        return *framedMemo;
    };
    // A card at rest built from the same inputs is the one built before.
    if (state && !moving)
        if (auto kept = state->cards.find(window, in, size, std::ref(framed))) {
            state->looks.carry(id);
            return keptNode(std::move(kept));
        }
    const std::optional<WindowTileLayout> framedTile = framed();
    // The window as the card was built for it, shared by its closures.
    const auto shown = std::make_shared<const SwitcherWindow>(window);

    SwitcherBox box;
    box.window = window;
    box.selected = in.flags.selected;
    box.matched = in.flags.matched;
    box.filtering = in.flags.filtering;
    box.jumpLabel = in.flags.jumpLabel;
    box.jumping = jumping;
    box.jumpKeycapStyle = in.flags.jumpKeycapStyle;
    box.destinationLabel = in.destinationLabel;
    box.onSelect = [latest, id] { latest->block->cardTapped(id); };
    box.multiSelected = in.flags.multiSelected;
    box.onHoverPreview = [latest, shown](bool inside) { latest->block->cardHovered(*shown, inside); };
    box.dragScale = scale;
    box.hovering = in.hovering;
    box.reduceMotion = reduceMotion;
    ViewImageCache none;
    ViewImageCache& cache = images ? *images : none;
    // The hover preview closes as the menu opens.
    SwitcherModel* m = &model;
    ContextMenuOpenReporter reporter{[m] {
        if (m->onHideWindowPreview) m->onHideWindowPreview();
    }};
    ViewNode menuOpen = reporter.build(box.identifier() + "-menu-open", size);
    if (framedTile) {
        // Framed, the card holds no size: it and its reporters fill the frame the row places it at.
        menuOpen.placedAt.reset();
        menuOpen.fillsWidth = true;
        menuOpen.fillsHeight = true;
    }

    // The laid-out frame, outside the drag's offset, outlines the groups. A
    // card kept is made where it is kept, and each node where its parent
    // holds it: a node is 2 kB to move.
    auto shared = state && !moving ? std::make_shared<ViewNode>() : nullptr;
    std::optional<ViewNode> unkept;
    if (!shared) unkept.emplace();
    ViewNode& placed = shared ? *shared : *unkept;
    placed.kind = ViewNode::Kind::zstack;
    placed.alignment = ViewNode::Alignment::topLeading;
    // Placed at its frame by the row, the card is never measured: framed, it holds no size.
    if (!framedTile) {
        placed.fixedWidth = size.width;
        placed.fixedHeight = size.height;
    }
    placed.publishesBounds = std::pair<std::string, std::int64_t>(groupTileBounds, id);
    placed.zIndex = dragged ? 2 : moving ? 1 : 0;
    if (moving) placed.opacity = 0.9;
    placed.children.reserve(1);
    ViewNode& node = placed.children.emplace_back();
    box.body(node, &menuOpen, size, in.accent, cache, text, state ? &state->looks : nullptr, framedTile);
    // Reported from inside the card, so the frame moves with it: by its hover,
    // at the look's frame, as the look may be a kept subtree.
    BoxFrameKey::report(node.children.back(), scope, id);
    if (moving && dragLooks) {
        ViewNode look = box.look(box.identifier() + "-lifted", size, in.accent, cache, text);
        (*dragLooks)[id] = DragBoxAnchors::Box{Rect{}, std::move(look), *scale};
    }
    if (moving) {
        node.scale = *scale;
        const Size offset = dragOffset(id);
        node.offsetX = offset.width;
        node.offsetY = offset.height;
    }
    if (!in.dragSpace.empty()) node.drag = dragGesture(latest, in.dragSpace, id);
    node.accessibilityActions = {{"Move Strip Up", [latest, id] { latest->block->moveStrip(id, false); }},
                                 {"Move Strip Down", [latest, id] { latest->block->moveStrip(id, true); }}};
    // A full-screen desktop's card shows no items. The menu is built from the block as it is when it opens.
    node.contextMenu = [latest, showsItems = in.showsMenuItems, item = windowMenuItem(window)]() -> ViewMenu {
        const DesktopBlock& block = *latest->block;
        const StripMenuDialogs noDialogs;
        return windowItemMenu(showsItems, item, block.windowMenuActions(), block.settings.get(),
                              block.dialogs ? *block.dialogs : noDialogs);
    };
    if (framedTile) {
        node.fillsWidth = true;
        node.fillsHeight = true;
    } else {
        node.placedAt = Rect{{0, 0}, size};
    }
    if (!shared) return std::move(*unkept);
    state->cards.keep(shown, std::move(in), size, framedTile, shared);
    return keptNode(std::move(shared));
}

std::shared_ptr<const ViewNode> DesktopBlockCards::find(const SwitcherWindow& window, const Inputs& inputs, Size size,
                                                        const std::function<std::optional<WindowTileLayout>()>& framed) {
    if (next_.contains(window.windowID)) return nullptr;
    const auto found = last_.find(window.windowID);
    if (found == last_.end() || !(found->second.inputs == inputs) || !(*found->second.window == window)) return nullptr;
    // At another size only a framed card of the same layout is the same tree.
    if (!(found->second.size == size) && (!found->second.framed || !(found->second.framed == framed()))) return nullptr;
    auto kept = next_.insert(last_.extract(found)).position;
    kept->second.size = size;
    return kept->second.card;
}

void DesktopBlockCards::keep(std::shared_ptr<const SwitcherWindow> window, Inputs inputs, Size size,
                             std::optional<WindowTileLayout> framed, std::shared_ptr<const ViewNode> card) {
    const WindowNumber id = window->windowID;
    // A window met twice keeps the card it had first.
    next_.try_emplace(id, Kept{std::move(window), std::move(inputs), size, std::move(framed), std::move(card)});
}

void DesktopBlockCards::startBuild() {
    // The cards no rebuild asked for again, freed once the frame is under way.
    if (!last_.empty()) ViewRelease::later(std::make_shared<const std::map<WindowNumber, Kept>>(std::move(last_)));
    last_ = std::move(next_);
    next_.clear();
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
