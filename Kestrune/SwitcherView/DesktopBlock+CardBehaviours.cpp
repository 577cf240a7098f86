/*
 * Turns clicks and hovers on a card into calls on the model, and works out from the model's
 * present state how cards look during a drag. The selection, the hovered card and the dragged card
 * all live in the model. cardScale asks isCarried about cards other than the dragged one, and
 * isCarried weighs the selection, the lanes and the window groups.
 */
#include "Kestrune/SwitcherView/DesktopBlock.hpp"

#include "KestruneRules/Groups/WindowGroups.hpp"

#include <algorithm>

// What a card's click and hover do, which cards travel with a dragged one,
// and the words that name a window's place.

namespace kestrune {

void DesktopBlock::cardTapped(WindowNumber window) const {
    const std::uint64_t modifiers = model.mouseDownModifiers;
    // Command is tested first, so a click with both Command and Shift toggles.
    if (modifiers & modifierFlag::command) {
        model.selectWindow(window, SwitcherModel::SelectKind::toggle, orderedWindows());
        return;
    }
    if (modifiers & modifierFlag::shift) {
        model.selectWindow(window, SwitcherModel::SelectKind::extend, orderedWindows());
        return;
    }
    model.clickSelectWindow(window);
}

void DesktopBlock::cardHovered(const SwitcherWindow& window, bool inside) const {
    // In search mode a hover goes only to the callback, and the jump hover is left as it is.
    if (model.mode() == SwitcherJump::Mode::search) {
        if (model.onWindowHover) model.onWindowHover(window, inside);
        return;
    }
    const std::optional<WindowNumber> hovered = inside ? std::optional(window.windowID) : std::nullopt;
    // Repeated reports of the same hover do not reach the setter.
    if (model.hoveredJumpID() != hovered) model.setHoveredJumpID(hovered);
}

void DesktopBlock::selectDesktop() const {
    // A block without a space has no desktop to select, so the click does nothing.
    if (spaceID) model.clickSelectDesktop(*spaceID);
}

std::string DesktopBlock::destinationLabel(const SwitcherTarget& target) {
    // Full screen wins over a desktop number if both are present. Otherwise the result reads like
    // "Desktop 2, Monitor 1".
    const std::string place = target.isFullscreen    ? std::string("Fullscreen")
                              : target.desktopIndex ? "Desktop " + std::to_string(*target.desktopIndex)
                                                    : std::string("Other windows");
    return place + ", Monitor " + std::to_string(target.monitorIndex);
}

bool DesktopBlock::holdsDraggedWindow() const {
    const auto& dragged = model.draggingID();
    return dragged && std::any_of(windows.begin(), windows.end(),
                                  [&](const SwitcherWindow& window) { return window.windowID == *dragged; });
}

bool DesktopBlock::isCarried(WindowNumber window) const {
    const auto& dragged = model.draggingID();
    if (!dragged || !model.draggableWindowIDs.contains(window)) return false;
    const StripSelection& selection = model.selection();
    // Over another desktop only a selection of several that holds the dragged card travels.
    if (model.dropTargetSpaceID())
        return selection.count() > 1 && selection.contains(*dragged) && selection.contains(window);
    // With no drop target, only cards in the dragged window's own block can travel.
    if (!holdsDraggedWindow()) return false;
    WindowGroups::Order order;
    for (const SwitcherLane& lane : lanes())
        if (std::find(lane.windowIDs.begin(), lane.windowIDs.end(), *dragged) != lane.windowIDs.end()) {
            order.assign(lane.windowIDs.begin(), lane.windowIDs.end());
            break;
        }
    // When no lane holds the dragged window, the whole block counts as one strip, in the order of
    // `windows`.
    if (order.empty())
        for (const SwitcherWindow& shown : windows) order.push_back(shown.windowID);
    // A card in another lane than the dragged one stays where it is.
    if (std::find(order.begin(), order.end(), window) == order.end()) return false;
    WindowGroups::GroupMap groups;
    // Groups are looked up only for windows of this strip; those without one have no entry in the
    // map.
    if (model.windowGroup)
        for (WindowNumber id : order)
            if (auto group = model.windowGroup(id)) groups.emplace(id, std::move(*group));
    const WindowGroups::WindowSet chosen(selection.ids().begin(), selection.ids().end());
    return WindowGroups::carried(*dragged, chosen, order, groups).contains(window);
}

std::optional<double> DesktopBlock::cardScale(WindowNumber window) const {
    // No value means a card at rest, which `card` may take from the kept ones; any scale marks it
    // as moving.
    if (!dragActive) return std::nullopt;
    // Tested before isCarried, so the dragged card keeps its own scale even if it is part of the
    // carried set.
    if (model.draggingID() == window) {
        // Over a new strip's gap the card shrinks to show where it goes.
        const bool newStrip = state && state->laneDrop && std::holds_alternative<MinimapLanes::NewLane>(*state->laneDrop);
        // A card 200 points wide is drawn 164 wide over a new strip's gap and 206 wide elsewhere.
        return newStrip ? 0.82 : 1.03;
    }
    if (isCarried(window)) return 1.02;
    return std::nullopt;
}

}  // namespace kestrune
