/*
 * Rewrites the owner's items for display, submenus included, and builds the icon button that opens
 * them. The node holds a copy of this description rather than finished items, so the item builder
 * runs again on each call of the pop-up callback.
 */
#include "Kestrune/Views/ViewPullDownMenu.hpp"

#include "Kestrune/Views/ViewPalette.hpp"

namespace kestrune {

namespace {

std::vector<ViewMenuItem> pullDownItems(std::vector<ViewMenuItem> items) {
    for (ViewMenuItem& item : items) {
        if (item.checked == true) item.symbol = "checkmark";
        // Cleared for true and false alike, and only after the symbol has been taken from it; a
        // checked item loses any symbol of its own.
        item.checked.reset();
        // The picture keeps its pixels and is shown at the item's size.
        if (item.image) item.image->size = Size{ViewPullDownMenu::itemImageSide, ViewPullDownMenu::itemImageSide};
        item.submenu = pullDownItems(std::move(item.submenu));
    }
    return items;
}

}  // namespace

ViewMenu ViewPullDownMenu::menu() const { return ViewMenu{items ? pullDownItems(items()) : std::vector<ViewMenuItem>{}}; }

ViewNode ViewPullDownMenu::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const bool enabledNow = enabled && environment.isEnabled;
    ViewNode button;
    button.kind = ViewNode::Kind::zstack;
    button.id = id;
    button.fixedWidth = symbolSize + 4;
    button.fixedHeight = symbolSize + 4;
    button.helpText = toolTip;
    ViewNode mark;
    mark.kind = ViewNode::Kind::symbol;
    mark.id = id + ".symbol";
    mark.symbol = symbol;
    mark.symbolSize = symbolSize;
    mark.symbolWeight = FontWeight::regular;
    mark.foreground = palette.secondaryText;
    // The symbol lets the pointer through, so the press reaches the button that holds the
    // callback.
    mark.allowsHitTesting = false;
    button.children.push_back(std::move(mark));
    button.opacity = enabledNow ? 1 : palette.disabledOpacity;
    button.disabled = !enabledNow;
    button.accessibility.identifier = id;
    button.accessibility.role = "AXMenuButton";
    button.accessibility.label = accessibilityLabel.empty() ? toolTip : accessibilityLabel;
    button.accessibility.hint = toolTip;
    button.accessibility.childrenKept = false;
    // Captures a copy, so the callback does not need this object to outlive the node; a disabled
    // button gets no callback at all.
    if (enabledNow) button.popUpMenu = [pullDown = *this] { return pullDown.menu(); };
    return button;
}

}  // namespace kestrune
