/*
 * Turns the model's snapshot into the switcher's board: a section per monitor, holding blocks for
 * its desktops, one for windows without a desktop, and a row of chips for empty desktops. Each
 * block is filled from the snapshot, then dressed with the view's look and kept state, and only
 * then asked for its node. Dressing also records the block in `builtBlocks_`, which the view reads
 * after layout to match the reported frames to blocks. The card and the canvas share this path but
 * use separate frame and box maps.
 */
#include "Kestrune/SwitcherView/SwitcherView.hpp"

#include "Kestrune/SwitcherView/SwitcherText.hpp"
#include "Kestrune/Views/UX.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace kestrune {
namespace {

ViewShape sectionCapsule() {
    ViewShape shape;
    shape.kind = ShapeKind::capsule;
    shape.continuousCorners = true;
    return shape;
}

}  // namespace

// An item without a window id must have a space id, since the second branch dereferences it
// unchecked. Window 42 gives "switcher-window-42". The selection's scroll request targets the same
// string, so the two must keep agreeing.
std::string SwitcherView::itemNodeID(const SwitcherItemID& item) {
    if (const auto window = item.windowID()) return "switcher-window-" + std::to_string(*window);
    return "switcher-desktop-" + std::to_string(*item.spaceID());
}

ViewNode SwitcherView::board(bool isCanvas) {
    ViewNode board;
    const std::uint64_t generation = isCanvas ? model.camera.openingGeneration : 0;
    // Each canvas opening starts a fresh board, whose reports carry its generation.
    board.id = "switcher-board-" + std::to_string(generation);
    // Remembered so that frames reported after layout are stored under the generation this board
    // was built for, even if the camera has opened again since.
    builtGeneration_ = generation;
    board.kind = ViewNode::Kind::vstack;
    board.alignment = ViewNode::Alignment::topLeading;
    board.spacing = 24;
    board.padding = {18, 0, 18, 0};
    board.fillsWidth = true;
    SwitcherSpaces::declareCard(board);
    // Both lists describe one build only and are refilled while the sections are made, so they
    // must be emptied before `monitorSections` runs. Otherwise blocks of the last build would be
    // read as still shown.
    dragLooks.clear();
    builtBlocks_.clear();
    board.children = monitorSections(isCanvas);
    return board;
}

std::vector<ViewNode> SwitcherView::monitorSections(bool isCanvas) {
    std::vector<ViewNode> sections;
    const auto& monitors = model.snapshot().monitors;
    sections.reserve(monitors.size());
    for (const SwitcherMonitor& monitor : monitors) sections.push_back(monitorSection(monitor, isCanvas));
    return sections;
}

ViewNode SwitcherView::monitorHeader(const SwitcherMonitor& monitor) const {
    ViewNode header;
    header.id = "switcher-monitor-header-" + std::to_string(monitor.display.displayID);
    header.kind = ViewNode::Kind::hstack;
    header.spacing = 8;
    header.padding = {0, 18, 0, 18};
    header.fillsWidth = true;
    ViewNode title = switcherLine("MONITOR " + std::to_string(monitor.index), 11, FontWeight::bold,
                                 UX::resolvedColor(UX::textStyle(UX::TextLevel::secondary, osMajor)),
                                 TextDesign::rounded, 0.8);
    title.id = header.id + "-title";
    header.children.push_back(std::move(title));
    // The thin line shares the row's space with the title, filling the width to its right.
    ViewNode rule;
    rule.kind = ViewNode::Kind::box;
    rule.sharesRowSpace = true;
    rule.minHeight = 1;
    rule.fixedHeight = 1;
    ViewShape fill;
    fill.kind = ShapeKind::roundedRect;
    fill.fill = UX::white24;
    rule.backgrounds = {fill};
    header.children.push_back(std::move(rule));
    return header;
}

// Copies one desktop of the snapshot into a block. The result is not ready to draw: `dressBlock`
// must still give it its width, images and state.
DesktopBlock SwitcherView::desktopBlock(const SwitcherDesktop& desktop, bool canvas, const std::string& displayUUID,
                                        bool vertical) {
    // The canvas board and the card are measured separately, so a block must get the maps of the
    // presentation it is built for.
    DesktopBlock block{model, canvas ? boardDropFrames : dropFrames, canvas ? boardBoxes : cardBoxes, dragActive};
    block.label = desktop.isFullscreen ? SwitcherSnapshot::fullScreenLabel(desktop)
                                       : "Desktop " + std::to_string(desktop.index);
    block.customName = desktop.customName;
    block.nameIsAI = desktop.nameIsAI;
    block.summary = desktop.summary;
    block.isCurrent = desktop.isCurrent;
    // The tiled and floating windows each keep the desktop's order.
    for (const SwitcherWindow& window : desktop.windows)
        (model.floatingIDs.contains(window.windowID) ? block.floating : block.windows).push_back(window);
    block.minimized = desktop.minimized;
    block.displayUUID = displayUUID;
    block.spaceID = desktop.spaceID;
    block.vertical = vertical;
    // Asks about the display this panel is on, not the display the desktop belongs to, so blocks
    // of all monitors in one panel agree.
    block.showWindowHelp = model.shownMinimapDisplays().contains(panelDisplayUUID);
    block.isFullscreen = desktop.isFullscreen;
    return block;
}

// Call this after the block's space, direction and windows are set, because they are copied into
// the build record at the end. A window added later would be missing when the layout's reports are
// read.
void SwitcherView::dressBlock(DesktopBlock& block, const std::string& scope) {
    block.osMajor = osMajor;
    block.accent = accent;
    block.reduceMotion = reduceMotion;
    // The 36 matches the 18 of padding that the header and the chip row keep on each side. A board
    // 560 wide gives blocks of 524, and a very narrow one still gives at least 1.
    block.width = std::max(1.0, boardWidth_ - 36);
    block.hovering = &cardHovering;
    block.images = &images_;
    block.text = textSystem;
    // Creates the state on a scope's first use and finds it again on later builds. Adding entries
    // to the map does not move the existing ones, so pointers given to other blocks stay valid.
    block.state = &blockStates[scope];
    block.dateFormat = dateFormat;
    block.now = clock ? clock() : std::chrono::system_clock::now();
    block.dragLooks = &dragLooks;
    block.settings = settings;
    block.dialogs = &stripMenuDialogs;
    block.mouseLocation = mouseLocation;
    BuiltBlock built{scope, block.spaceID, block.vertical, block.windows, false};
    // Marks blocks with at least one grouped window. Only for these does a moved card frame ask
    // for another build, as their outlines are drawn from those frames.
    built.grouped = std::any_of(block.windows.begin(), block.windows.end(), [&](const SwitcherWindow& window) {
        return model.groupPresentation().contains(window.windowID);
    });
    builtBlocks_.push_back(std::move(built));
}

ViewNode SwitcherView::monitorSection(const SwitcherMonitor& monitor, bool isCanvas) {
    ViewNode section;
    section.id = "switcher-monitor-" + std::to_string(monitor.display.displayID);
    section.kind = ViewNode::Kind::vstack;
    section.alignment = ViewNode::Alignment::topLeading;
    section.spacing = 12;
    section.fillsWidth = true;
    // The canvas drops the header when there is a single monitor, since there is nothing to tell
    // apart; the card keeps it.
    if (!isCanvas || model.snapshot().monitors.size() >= 2) section.children.push_back(monitorHeader(monitor));

    // On the card a desktop goes to the chip row only if it is not full screen and has neither
    // open nor minimized windows. On the canvas every desktop gets a block, so `empty` stays empty
    // there and no chip row is made.
    std::vector<const SwitcherDesktop*> shown;
    std::vector<const SwitcherDesktop*> empty;
    for (const SwitcherDesktop& desktop : monitor.desktops) {
        const bool shows =
            isCanvas || desktop.isFullscreen || !desktop.windows.empty() || !desktop.minimized.empty();
        (shows ? shown : empty).push_back(&desktop);
    }
    std::vector<SwitcherWindow> other;
    std::vector<SwitcherWindow> otherMinimized;
    for (const SwitcherWindow& window : monitor.unplaced) (window.minimized ? otherMinimized : other).push_back(window);

    // Desktops count even when empty: a monitor with one empty desktop shows its chip, not this
    // text.
    if (shown.empty() && empty.empty() && other.empty() && otherMinimized.empty()) {
        ViewNode none = switcherLine("No windows on this monitor", 11, FontWeight::regular,
                                    UX::resolvedColor(UX::textStyle(UX::TextLevel::tertiary, osMajor)));
        none.id = section.id + "-none";
        none.padding = {0, 18, 0, 18};
        section.children.push_back(std::move(none));
        return section;
    }
    const bool vertical = monitor.display.mainAxis == Axis::vertical;
    for (const SwitcherDesktop* desktop : shown) {
        // The order matters: the block is filled, dressed, then built, since its body needs the
        // state and look that dressing hands over.
        DesktopBlock block = desktopBlock(*desktop, isCanvas, monitor.display.uuid, vertical);
        dressBlock(block, block.scope(monitor.display.displayID));
        section.children.push_back(
            block.body(itemNodeID(SwitcherItemID::desktop(desktop->spaceID)), monitor.display.displayID));
    }
    if (!other.empty() || !otherMinimized.empty()) {
        DesktopBlock block{model, isCanvas ? boardDropFrames : dropFrames, isCanvas ? boardBoxes : cardBoxes,
                           dragActive};
        // Windows the snapshot could not place on a desktop. No space id is set, so the block does
        // not stand for any desktop.
        block.label = "Other";
        block.windows = std::move(other);
        block.minimized = std::move(otherMinimized);
        block.vertical = vertical;
        block.showWindowHelp = model.shownMinimapDisplays().contains(panelDisplayUUID);
        dressBlock(block, block.scope(monitor.display.displayID));
        section.children.push_back(
            block.body("switcher-other-" + std::to_string(monitor.display.displayID), monitor.display.displayID));
    }
    if (!empty.empty()) {
        ViewNode row = emptyDesktopRow(empty);
        // The row builder does not know the monitor, so the id that keeps the rows of several
        // monitors apart is set here.
        row.id = section.id + "-empty-desktops";
        section.children.push_back(std::move(row));
    }
    return section;
}

// The pointers lead into the model's snapshot and are used only during this call; the chips keep
// the space id, not the pointer.
ViewNode SwitcherView::emptyDesktopRow(const std::vector<const SwitcherDesktop*>& desktops) const {
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.spacing = 8;
    row.padding = {2, 18, 0, 18};
    row.fillsWidth = true;
    for (const SwitcherDesktop* desktop : desktops) row.children.push_back(emptyDesktopChip(*desktop));
    // Takes up the space after the last chip, so the chips stay together at the leading edge.
    ViewNode spacer;
    spacer.kind = ViewNode::Kind::spacer;
    row.children.push_back(std::move(spacer));
    return row;
}

ViewNode SwitcherView::emptyDesktopChip(const SwitcherDesktop& desktop) const {
    const SwitcherItemID item = SwitcherItemID::desktop(desktop.spaceID);
    // Three looks follow from these two flags. A selected chip has white text on a full tint; a
    // highlighted one or the drop target has tinted text, a light accent fill and a solid border
    // of 2; any other has no fill and a dashed border of 1. Selected implies emphasized, so the
    // selected chip gets the solid border too.
    const bool selected = model.selectedID() == item;
    const bool emphasized = selected || model.highlighted().contains(item) || model.dropTargetSpaceID() == desktop.spaceID;
    const ViewColor tint = accent.current();
    // The text inside the chip's padding: a text node draws from its frame's corner.
    ViewNode chip;
    chip.kind = ViewNode::Kind::hstack;
    chip.children.push_back(switcherLine(SwitcherSnapshot::fullScreenLabel(desktop), 11,
                                        selected ? FontWeight::semibold : FontWeight::medium,
                                        selected     ? UX::white
                                        : emphasized ? tint
                                                     : UX::resolvedColor(UX::textStyle(UX::TextLevel::tertiary, osMajor))));
    chip.id = itemNodeID(item);
    chip.padding = {6, 10, 6, 10};
    ViewShape plate = sectionCapsule();
    if (selected) plate.fill = tint;
    else if (emphasized) plate.fill = UX::accent14.resolved(accent);
    ViewShape border = sectionCapsule();
    if (emphasized) {
        border.stroke = tint;
        border.strokeWidth = 2;
    } else {
        border.stroke = UX::white14;
        border.strokeWidth = 1;
        border.dash = {3, 3};
    }
    // A plain chip has no fill set, so it gets no background at all.
    if (plate.fill) chip.backgrounds = {plate};
    chip.overlays = {border};
    chip.hitShape = ShapeKind::capsule;
    // The guard is written out because `guarded` is not const and this method is. A tap arriving
    // after the view is gone finds the weak pointer expired and does nothing.
    chip.onTap = [alive = std::weak_ptr<int>(alive_), this, space = desktop.spaceID] {
        if (alive.lock()) selectEmptyDesktop(space);
    };
    if (!reduceMotion) chip.styleAnimation = UX::quickEaseOut;
    DesktopDropFrameKey::reportChip(chip, desktop.spaceID, desktop.isFullscreen);
    return chip;
}

void SwitcherView::selectEmptyDesktop(SpaceId space) const { model.clickSelectDesktop(space); }

std::vector<ViewNode> SwitcherView::liftedCards(const DragBoxAnchors::Value& anchors) const {
    std::vector<ViewNode> cards;
    // Also ensures there is a dragged id to dereference in the loop.
    if (!dragActive || !model.draggingID()) return cards;
    // The map's order is the ids' ascending order.
    for (const auto& [window, box] : anchors) {
        ViewNode card = DragBoxAnchors::lifted(box);
        card.opacity = 0.9;
        card.shadow = ViewShadow{{0, 0, 0, 0.4}, 10, 0, 4};
        // When window 7 is dragged along with 5 and 9, 7 gets 2 and the others 1, so it lies on
        // top whatever its place in the map.
        card.zIndex = window == *model.draggingID() ? 2 : 1;
        cards.push_back(std::move(card));
    }
    return cards;
}

}  // namespace kestrune
