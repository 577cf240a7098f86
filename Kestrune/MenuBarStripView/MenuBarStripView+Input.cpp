/*
 * Turns pointer and accessibility input on the strip into callbacks that select a desktop, a
 * fullscreen space or a window, and reports which token is hovered. Hit testing reads slots, which
 * layout() rebuilds, so a click lays out first. A click is offered to a token's app icons before
 * the token itself, and one that is not used up opens the menu. Accessibility elements come from
 * the same slots and end in the same select() and activate(), through copies and a weak handle.
 */
#include "Kestrune/MenuBar/StatusBarButton.hpp"
#include "Kestrune/MenuBarStripView/MenuBarStripView.hpp"
#include "Platform/Host/Host.hpp"

#include <algorithm>

namespace kestrune {

namespace {

/// Two tokens are one for dismissal when they stand for the same place.
bool sameForDismissal(const MenuBarStrip::Token& a, const MenuBarStrip::Token& b) {
    return a.displayUUID == b.displayUUID && a.index == b.index && a.fullscreenSpaceID == b.fullscreenSpaceID;
}

// A current token has nothing to switch to, so a click beside its icons falls through to the menu
// and its accessibility element gets no press handler.
bool stripSelectable(const MenuBarStrip::Token& token) {
    return token.emphasis != MenuBarStrip::Emphasis::current && token.emphasis != MenuBarStrip::Emphasis::ellipsis;
}

/// A group icon's count badge in the icon's rectangle.
Rect stripBadgeRect(const Rect& rect, const AppIconSlot& slot) {
    // Nine members give an 8 pt badge, ten a 12 pt one. drawIconTarget() paints the same
    // rectangle, so change both together or clicks will miss the badge.
    const double width = slot.members.size() < 10 ? 8 : 12;
    return Rect{rect.maxX() - width, rect.minY(), width, 8};
}

}  // namespace

bool MenuBarStripView::TokenAXElement::performPress() const {
    if (!onPress) return false;
    onPress();
    return true;
}

bool MenuBarStripView::TokenAXElement::performShowMenu() const {
    if (!onShowMenu) return false;
    onShowMenu();
    return true;
}

// True means the click was used up; on false mouseDown() opens the menu. The pointer position
// comes from the host, so only the modifier check needs an event.
bool MenuBarStripView::handleClick(const std::optional<PanelEvent>& event) {
    const auto window = windowFrame();
    if (!window) return false;
    const Point mouse = host_.graphics().mouseLocationBottomLeft();
    const Point point = fromWindow(Point{mouse.x - window->origin.x, mouse.y - window->origin.y});
    if (event && (event->modifierFlags & (modifierFlag::control | modifierFlag::command)) != 0) return false;
    layout();
    // What the click reaches may change the slots: it works on copies.
    for (const Slot& slot : slots) {
        if (!slot.hit.contains(point)) continue;
        for (const IconTarget& target : slot.icons)
            if (target.rect.contains(point)) {
                const Slot hit = slot;
                const IconTarget chosen = target;
                activate(chosen, hit, wantsWindowList(point, chosen));
                return true;
            }
        if (!stripSelectable(slot.token)) return false;
        // In hover mode select() reaches layout() through setHover(), which clears slots while the
        // token is still being read.
        const MenuBarStrip::Token token = slot.token;
        select(token);
        return true;
    }
    return false;
}

// An overflow target has no single window and can only offer a list. A stack offers one on its
// outer 3 pt, the ring drawn round its icon, and a group on its badge.
bool MenuBarStripView::wantsWindowList(Point point, const IconTarget& target) {
    if (!target.slot) return true;
    const AppIconSlot& slot = *target.slot;
    if (slot.isStack && !target.rect.insetBy(3, 3).contains(point)) return true;
    if (slot.isGroup && stripBadgeRect(target.rect, slot).contains(point)) return true;
    return false;
}

// The list needs the token's slots and a place on screen. When either is missing, an icon falls
// back to its representative window and an overflow target does nothing.
void MenuBarStripView::activate(const IconTarget& target, const Slot& slot, bool showList) {
    const MenuBarStrip::Token& token = slot.token;
    if (!token.spaceID) return;
    const SpaceId space = *token.spaceID;
    if (showList && token.slots) {
        if (const auto anchor = toScreen(target.rect)) {
            std::vector<std::uint32_t> ids;
            if (target.slot) ids = target.slot->members;
            else
                for (const AppIconSlot& hidden : target.overflow)
                    ids.insert(ids.end(), hidden.members.begin(), hidden.members.end());
            std::vector<AppIconWindow> windows;
            for (const std::uint32_t id : ids)
                if (const auto found = token.slots->windows.find(id); found != token.slots->windows.end())
                    windows.push_back(found->second);
            if (popUpWindowMenu) {
                // The choice may come after the view is gone; the weak handle then fails to lock
                // and the choice is dropped.
                std::weak_ptr<MenuBarStripView*> weak = self_;
                popUpWindowMenu(
                    windows,
                    [weak, space](std::uint32_t window) {
                        auto self = weak.lock();
                        if (self && (*self)->onSelectWindow) (*self)->onSelectWindow(space, window);
                    },
                    anchor->origin);
            }
            return;
        }
    }
    if (target.slot && onSelectWindow) onSelectWindow(space, target.slot->representative.id);
}

// The dismissal is recorded before the hover is cleared, so a pointer still resting on the clicked
// token does not bring its hover back at the next move.
void MenuBarStripView::select(const MenuBarStrip::Token& token) {
    dismissedHover = token;
    setHover(std::nullopt);
    if (token.fullscreenSpaceID) {
        if (onSelectFullscreen) onSelectFullscreen(token.displayUUID, *token.fullscreenSpaceID);
    } else if (onSelectDesktop) {
        onSelectDesktop(token.displayUUID, token.index);
    }
}

void MenuBarStripView::updateHover(const PanelEvent& event) {
    if (!windowFrame()) return;
    const Point point = fromWindow(event.location);
    std::optional<MenuBarStrip::Token> candidate;
    for (const Slot& slot : slots)
        if (slot.hit.contains(point)) {
            candidate = slot.token;
            break;
        }
    // Moves within the dismissed token change nothing; reaching another token, or none, ends the
    // dismissal.
    if (dismissedHover && candidate && sameForDismissal(*dismissedHover, *candidate)) return;
    dismissedHover.reset();
    setHover(candidate);
}

void MenuBarStripView::setHover(const std::optional<MenuBarStrip::Token>& token) {
    if (hoveredToken == token) return;
    hoveredToken = token;
    // Kept when the hover ends, so in hover mode content() goes on showing icons for the last
    // hovered space.
    if (hoveredToken) previewSpaceID = hoveredToken->spaceID;
    // Icons move to another token here, which shifts widths and rectangles. publishHover() runs
    // last so the anchor it sends is the new one.
    if (iconSettings.showOn == AppIconsShowOnToken::hover) {
        onWidthChange(std::min(layout().width, maxWidth));
        rebuildAccessibility();
    }
    setNeedsDisplay();
    publishHover();
}

// Reports no token when the hovered one has no slot, as when layout() dropped it for width, or
// when there is no window to place it in.
void MenuBarStripView::publishHover() {
    if (hoveredToken) {
        const auto slot = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.token == *hoveredToken; });
        if (slot != slots.end())
            if (const auto rect = toScreen(slot->hit)) {
                onHoverToken(std::pair{slot->token, *rect});
                return;
            }
    }
    onHoverToken(std::nullopt);
}

void MenuBarStripView::mouseExited(const PanelEvent& event) {
    const Point point = fromWindow(event.location);
    const Rect bounds{0, 0, frame.size.width, frame.size.height};
    if (!bounds.contains(point)) dismissedHover.reset();
    setHover(std::nullopt);
}

void MenuBarStripView::mouseDown(const PanelEvent& event) {
    if (handleClick(event)) return;
    onOpenMenu();
    if (superview) superview->mouseDown(event);
}

void MenuBarStripView::rightMouseDown(const PanelEvent& event) {
    onOpenMenu();
    if (superview) superview->rightMouseDown(event);
}

void MenuBarStripView::rebuildAccessibility() {
    layout();
    std::vector<TokenAXElement> elements;
    elements.reserve(slots.size());
    for (const Slot& slot : slots) elements.push_back(makeAccessibilityElement(slot));
    axElements = std::move(elements);
    if (superview && !hidden) superview->publishAccessibility();
}

MenuBarStripView::TokenAXElement MenuBarStripView::makeAccessibilityElement(const Slot& slot) {
    TokenAXElement element;
    element.label = slot.token.axLabel;
    element.frame = slot.hit;
    std::weak_ptr<MenuBarStripView*> weak = self_;
    if (stripSelectable(slot.token)) {
        element.onPress = [weak, token = slot.token] {
            if (auto self = weak.lock()) (*self)->select(token);
        };
    } else {
        element.selected = true;
    }
    for (const IconTarget& target : slot.icons) {
        TokenAXElement child;
        child.label = target.slot ? target.slot->accessibilityLabel()
                                  : std::to_string(target.overflow.size()) + " more app icons";
        // Relative to the token: an icon at x 50 in a token whose hit area starts at 40 gets 10.
        child.frame = Rect{target.rect.origin.x - slot.hit.origin.x, target.rect.origin.y - slot.hit.origin.y,
                           target.rect.size.width, target.rect.size.height};
        const auto activation = [weak, target, slot](bool showList) {
            return [weak, target, slot, showList] {
                if (auto self = weak.lock()) (*self)->activate(target, slot, showList);
            };
        };
        // Pressing an overflow target opens its list, while an icon goes to its representative
        // window; stacks and groups offer the list as their menu instead.
        child.onPress = activation(!target.slot);
        if (target.slot && (target.slot->isStack || target.slot->isGroup)) child.onShowMenu = activation(true);
        element.children.push_back(std::move(child));
    }
    return element;
}

// Reports the token level only, as of the last rebuildAccessibility(); icon children and handlers
// are left out.
std::vector<StatusItemAccessibilityChild> MenuBarStripView::accessibilityChildren() const {
    std::vector<StatusItemAccessibilityChild> children;
    children.reserve(axElements.size());
    for (const TokenAXElement& element : axElements)
        children.push_back(StatusItemAccessibilityChild{element.label, element.role, element.frame, element.selected});
    return children;
}

}  // namespace kestrune
