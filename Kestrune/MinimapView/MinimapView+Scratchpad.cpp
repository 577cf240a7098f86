/*
 * Builds the scratchpad pill and its context menu. The pill is drawn from the model's scratchpad
 * state and the current drop target, and it publishes its bounds, which preferencesChanged stores
 * as scratchpadPillFrame. Taps and menu choices change nothing here: they go to the model's
 * callbacks, and the new look comes with the next build.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/UX.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// Passing nullopt as the fill gives an outline only, as the overlays below use it; leaving out the
// stroke gives a plain filled capsule.
ViewShape scratchpadCapsule(std::optional<ViewColor> fill, std::optional<ViewColor> stroke = std::nullopt,
                            double width = 0) {
    ViewShape shape;
    shape.kind = ShapeKind::capsule;
    shape.fill = fill;
    shape.stroke = stroke;
    shape.strokeWidth = width;
    return shape;
}

}  // namespace

std::optional<ViewNode> MinimapView::scratchpadPill(bool expanded, bool inDragPanel) {
    const auto& scratchpad = model.scratchpad();
    if (!scratchpad) return std::nullopt;
    // A count below 0 is none.
    const std::int64_t count = std::max<std::int64_t>(0, scratchpad->windowCount);
    // An empty pill that hides itself still appears in the drag panel while a window is dragged,
    // since it would otherwise be impossible to drop the first window on it.
    if (scratchpad->hideWhenEmpty && count < 1 && !(inDragPanel && isDraggingWindow())) return std::nullopt;
    const bool shown = scratchpad->isShown;
    const ViewColor accentColour = environment.accent.current();

    ViewNode pill;
    pill.kind = ViewNode::Kind::hstack;
    // The suffix keeps the ids distinct when the normal pill and the drag panel's copy are in the
    // tree together.
    pill.id = inDragPanel ? std::string(scratchpadPillID) + "-drag" : scratchpadPillID;
    pill.spacing = 3;
    pill.minWidth = 14;
    const double vertical = expanded ? 3 : 2;
    pill.padding = {vertical, 5, vertical, 5};
    pill.fillsWidth = expanded;
    pill.foreground = shown ? UX::white : count > 0 ? UX::textSecondary : UX::textTertiary;

    std::vector<TextRun> letter{{"S", 9.5, FontWeight::bold, 0, TextDesign::rounded}};
    // The count is a second, smaller run in the same text, so three windows read "S3" and none
    // reads just "S".
    if (count >= 1) letter.push_back({std::to_string(count), 6.5, FontWeight::semibold, 3.5, TextDesign::rounded});
    ViewNode label;
    label.kind = ViewNode::Kind::text;
    label.text = ViewText{std::move(letter), std::nullopt};
    pill.children.push_back(std::move(label));
    if (expanded) {
        ViewNode name;
        name.kind = ViewNode::Kind::text;
        name.text = ViewText{{TextRun{"Scratchpad", 8, FontWeight::semibold, 0, TextDesign::rounded}}, std::nullopt};
        pill.children.push_back(std::move(name));
    }

    // Shown gives an accent fill with a light layer over it, hidden with windows a faint fill,
    // hidden and empty no fill. Either hidden case also gets the thin outline below.
    if (shown)
        pill.backgrounds = {scratchpadCapsule(accentColour), scratchpadCapsule(UX::white10Alt)};
    else if (count > 0)
        pill.backgrounds = {scratchpadCapsule(UX::white10)};
    if (!shown) pill.overlays.push_back(scratchpadCapsule(std::nullopt, UX::white14, 0.5));
    // While a drag is over the scratchpad the pill grows by 12 percent and gains an accent ring,
    // added last so it lies over the thin outline.
    const bool target = state.dragPillHit == PillKey::Value{PillKey::Scratchpad{}};
    if (target) pill.overlays.push_back(scratchpadCapsule(std::nullopt, accentColour, 2));
    pill.scale = target ? 1.12 : 1.0;
    if (!environment.reduceMotion) pill.scaleAnimation = UX::quickEaseOut;
    pill.publishesBounds = std::pair<std::string, std::int64_t>(scratchpadPillBounds, 0);

    MinimapModel* m = &model;
    pill.onTap = [m] {
        if (m->onToggleScratchpad) m->onToggleScratchpad();
    };
    pill.helpText = count > 0 ? "Scratchpad — " + std::to_string(count) + " window" + (count == 1 ? "" : "s")
                              : "Scratchpad — empty";
    pill.accessibility.label = "Toggle Scratchpad";
    pill.accessibility.value = std::to_string(count) + " windows, " + (shown ? "shown" : "hidden");
    pill.accessibility.traits = {AccessibilityTrait::button};
    pill.accessibility.identifier = pill.id;
    pill.accessibility.childrenKept = false;
    // Copies the tap action, so onTap must already be set.
    pill.accessibilityDefaultAction = pill.onTap;
    // The menu is built on request through this view, so the closure checks alive_ first and gives
    // an empty menu once the view is gone. The tap closure above needs only the model.
    pill.contextMenu = [this, alive = std::weak_ptr<int>(alive_), shown] {
        return alive.lock() ? scratchpadMenu(shown) : ViewMenu{};
    };
    return pill;
}

// The toggle title uses the shown state captured with the pill, while the members are asked for
// when the menu is built. With no members the toggle stands alone, without dividers or Return All.
ViewMenu MinimapView::scratchpadMenu(bool isShown) {
    MinimapModel* m = &model;
    ViewMenu menu;
    ViewMenuItem toggle;
    toggle.title = isShown ? "Hide Scratchpad" : "Show Scratchpad";
    toggle.action = [m] {
        if (m->onToggleScratchpad) m->onToggleScratchpad();
    };
    menu.items.push_back(std::move(toggle));
    const auto members = MinimapModel::ask(model.scratchpadMembers);
    if (members.empty()) return menu;
    menu.items.push_back(ViewMenuItem::divider());
    for (const auto& member : members) {
        ViewMenuItem back;
        back.title = "Return to Desktop";
        // The window id is copied into the closure because the members list is local and ends with
        // this call.
        back.action = [m, id = member.windowID] {
            if (m->onReturnFromScratchpad) m->onReturnFromScratchpad(id);
        };
        ViewMenuItem submenu;
        // A window without a title is listed by its app name alone, with no dangling dash.
        submenu.title = member.windowTitle.empty() ? member.appName : member.appName + " — " + member.windowTitle;
        submenu.submenu.push_back(std::move(back));
        menu.items.push_back(std::move(submenu));
    }
    menu.items.push_back(ViewMenuItem::divider());
    ViewMenuItem all;
    all.title = "Return All";
    all.action = [m] {
        if (m->onReturnAllFromScratchpad) m->onReturnAllFromScratchpad();
    };
    menu.items.push_back(std::move(all));
    return menu;
}

}  // namespace kestrune
