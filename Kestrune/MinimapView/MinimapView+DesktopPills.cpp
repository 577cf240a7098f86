/*
 * Builds the pill strip of the minimap as a tree of ViewNode values: desktops, fullscreen
 * destinations, the scratchpad and the button for a new desktop. pills() picks a layout from the
 * axis, the collapsed flag and the number of entries, and each layout passes the per-pill builders
 * flags for width and names. The builders read the model, the environment and the drag state while
 * building, so a node is a snapshot of that moment. Taps leave through optional model callbacks,
 * while hover is written back into the view's own state.
 */
#include "KestruneRules/DesktopNaming/DesktopLabel.hpp"
#include "Kestrune/Minimap/DesktopItemMenu.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/UX.hpp"

namespace kestrune {

namespace {

ViewNode pillLabelText(std::vector<TextRun> runs, std::optional<double> maxWidth = std::nullopt) {
    ViewNode node;
    node.kind = ViewNode::Kind::text;
    node.text = ViewText{std::move(runs), maxWidth};
    return node;
}

/// The capsule geometry the desktop and new-desktop pills share.
void capsuleGeometry(ViewNode& pill, bool expanded, double spacing) {
    pill.kind = ViewNode::Kind::hstack;
    pill.spacing = spacing;
    pill.minWidth = 14;
    // Expanded pills get 3 + 3 points of vertical padding instead of 2 + 2, so they stand two
    // points taller as well as filling the width.
    const double vertical = expanded ? 3 : 2;
    pill.padding = {vertical, 5, vertical, 5};
    pill.fillsWidth = expanded;
}

// Fill and stroke are independent: backgrounds pass only a fill, while borders pass std::nullopt
// as the fill and a stroke with its width.
ViewShape capsule(std::optional<ViewColor> fill, std::optional<ViewColor> stroke = std::nullopt, double width = 0,
                  double opacity = 1) {
    ViewShape shape;
    shape.kind = ShapeKind::capsule;
    shape.fill = fill;
    shape.stroke = stroke;
    shape.strokeWidth = width;
    shape.opacity = opacity;
    return shape;
}

// The current desktop is tested first, so its text never mentions windows. For desktop 3, one
// window gives "Switch to Desktop 3 (1 window)", two give "(2 windows)", and a count of zero or
// below gives "(empty)".
std::string pillHelp(const MinimapDesktop& desktop) {
    const std::string number = std::to_string(desktop.number);
    if (desktop.isCurrent) return "Desktop " + number + " (current)";
    if (desktop.windowCount <= 0) return "Switch to Desktop " + number + " (empty)";
    return "Switch to Desktop " + number + " (" + std::to_string(desktop.windowCount) + " window" +
           (desktop.windowCount == 1 ? "" : "s") + ")";
}

}  // namespace

// The id comes from the desktop's index, not from the number shown on the pill.
std::string MinimapView::desktopPillID(std::int64_t index) { return "desktop-pill-" + std::to_string(index); }

// The flag expanded widens the pill and lifts the cap on its name; showsName decides whether a
// custom name may appear at all, which the grid turns off.
ViewNode MinimapView::desktopPill(const MinimapDesktop& desktop, bool expanded, bool showsName) {
    const bool empty = desktop.windowCount <= 0;
    const ViewColor accentColour = environment.accent.current();
    ViewNode pill;
    capsuleGeometry(pill, expanded, 3);
    pill.id = desktopPillID(desktop.index);
    // Being current wins over being empty: a current desktop without windows is still drawn white.
    pill.foreground = desktop.isCurrent ? UX::white : empty ? UX::textTertiary : UX::textSecondary;

    std::vector<TextRun> number{{std::to_string(desktop.number), 9.5, FontWeight::bold, 0, TextDesign::rounded}};
    // The window count follows the number as a smaller run of the same text, and is left out at
    // zero so an empty desktop shows its number alone.
    if (desktop.windowCount >= 1)
        number.push_back({std::to_string(desktop.windowCount), 6.5, FontWeight::semibold, 3.5, TextDesign::rounded});
    pill.children.push_back(pillLabelText(std::move(number)));
    if (showsName && desktop.customName)
        if (const auto name = DesktopLabel::normalized(*desktop.customName)) {
            // The name is capped at 110 points unless the pill is expanded, so one long name
            // cannot take over the horizontal row. A name that normalizes to nothing adds no
            // child.
            auto text = pillLabelText({{*name, 8, FontWeight::semibold, 0, TextDesign::rounded}},
                                      expanded ? std::nullopt : std::optional<double>(110));
            text.offsetY = -0.5;
            pill.children.push_back(std::move(text));
        }

    if (desktop.isCurrent) {
        // On a display that is not the active one, both capsules of the current pill drop to 0.55
        // opacity, so its current desktop looks weaker than that of the active display.
        const double opacity = model.state().isActiveDisplay ? 1.0 : 0.55;
        pill.backgrounds = {capsule(accentColour, std::nullopt, 0, opacity),
                            capsule(UX::white10Alt, std::nullopt, 0, opacity)};
    } else if (!empty) {
        pill.backgrounds = {capsule(UX::white10)};
    }
    // The border is clear on the current pill.
    if (!desktop.isCurrent) pill.overlays.push_back(capsule(std::nullopt, UX::white14, 0.5));

    // The highlight follows state.boxZone, matched by desktop index. Its stroke is added after the
    // thin border.
    const bool dropTarget = state.boxZone == DragZone::Value{DragZone::Desktop{desktop.index}};
    if (dropTarget) pill.overlays.push_back(capsule(std::nullopt, accentColour, 2));
    pill.scale = dropTarget ? 1.12 : 1.0;
    // Set whether or not the pill is the target, so that shrinking back to 1.0 is animated as well
    // as growing to 1.12.
    if (!environment.reduceMotion) pill.scaleAnimation = UX::quickEaseOut;

    // Keyed by desktop index, the same key dropTarget uses when it goes through desktopPillFrames.
    pill.publishesBounds = std::pair<std::string, std::int64_t>(desktopPillBounds, desktop.index);
    pill.helpText = pillHelp(desktop);
    // The closures hold a raw pointer to the model, so the model must outlive the nodes. The
    // callback is tested when the tap happens, not when the pill is built.
    MinimapModel* m = &model;
    const std::int64_t index = desktop.index;
    if (!desktop.isCurrent)
        pill.onTap = [m, index] {
            if (m->onSelectDesktop) m->onSelectDesktop(index);
        };
    else
        pill.onTap = [] {};
    // Leaving clears the hover only if this pill still owns it. If the pointer enters pill 2
    // before pill 1 reports its exit, the exit of pill 1 must not wipe out index 2.
    pill.onHover = guarded([index](MinimapView& view, bool inside) {
        if (inside)
            view.state.hoveredDesktopID = index;
        else if (view.state.hoveredDesktopID == index)
            view.state.hoveredDesktopID.reset();
    });
    // The desktop is captured by copy because the parameter is a reference that may be gone when
    // the menu opens. The menu is built on demand, with the model as it is then but the desktop as
    // it was here.
    pill.contextMenu = [m, desktop] { return DesktopItemMenu::build(desktop, *m); };
    return pill;
}

ViewNode MinimapView::fullscreenPill(const NativeFullscreenDestination& destination, bool expanded) {
    // Applications without a name are skipped, so no stray separator appears: names A, none and B
    // give "A + B" and the title "Full Screen — A + B".
    std::string names;
    for (const auto& app : destination.apps)
        if (app.localizedName && !app.localizedName->empty()) names += (names.empty() ? "" : " + ") + *app.localizedName;
    const std::string title = names.empty() ? "Full Screen" : "Full Screen — " + names;
    ViewNode pill;
    pill.kind = ViewNode::Kind::hstack;
    pill.id = "fullscreen-pill-" + std::to_string(destination.id);
    pill.spacing = 3;
    pill.padding = {3, 5, 3, 5};
    pill.fillsWidth = expanded;
    // One icon per application that has one; the symbol without applications.
    for (const auto& app : destination.apps)
        if (processIcon)
            if (const auto icon = processIcon(app.pid); icon && icon->drawable()) {
                auto image = images_.node(*icon, Size{12, 12});
                image.id = pill.id + "-icon-" + std::to_string(app.pid);
                pill.children.push_back(std::move(image));
            }
    if (destination.apps.empty()) {
        ViewNode symbol;
        symbol.kind = ViewNode::Kind::symbol;
        symbol.symbol = "arrow.up.left.and.arrow.down.right";
        symbol.symbolSize = 9;
        pill.children.push_back(std::move(symbol));
    }
    // Only the expanded form carries text; in the narrow form the names are found in the help text
    // and the accessibility label.
    if (expanded) pill.children.push_back(pillLabelText({{names.empty() ? "Full Screen" : names, 9, FontWeight::semibold, 0}}));
    ViewShape background;
    background.kind = ShapeKind::roundedRect;
    background.cornerRadius = 5;
    background.fill = destination.isCurrent ? withOpacity(environment.accent.current(), 0.25) : withOpacity(UX::primary, 0.08);
    pill.backgrounds = {background};
    pill.helpText = title;
    pill.accessibility.label = title;
    pill.accessibility.traits = {AccessibilityTrait::button};
    if (destination.isCurrent) pill.accessibility.traits.insert(AccessibilityTrait::selected);
    pill.accessibility.identifier = pill.id;
    // The pill is exposed as one button whose label already holds the names, so its icons and text
    // are not kept as separate elements.
    pill.accessibility.childrenKept = false;
    MinimapModel* m = &model;
    pill.onTap = [m, id = destination.id] {
        if (m->onSelectFullscreen) m->onSelectFullscreen(id);
    };
    return pill;
}

ViewNode MinimapView::newDesktopPill(bool expanded) {
    ViewNode pill;
    capsuleGeometry(pill, expanded, 4);
    pill.id = "new-desktop-pill";
    pill.foreground = UX::textSecondary;
    ViewNode plus;
    plus.kind = ViewNode::Kind::symbol;
    plus.symbol = "plus";
    plus.symbolSize = 9;
    pill.children.push_back(std::move(plus));
    if (expanded) pill.children.push_back(pillLabelText({{"New Desktop", 8, FontWeight::semibold, 0, TextDesign::rounded}}));
    auto border = capsule(std::nullopt, UX::white24, 0.75);
    border.dash = {2, 2};
    pill.overlays = {border};
    pill.helpText = "New Desktop on this display";
    MinimapModel* m = &model;
    pill.onTap = [m] {
        if (m->onCreateDesktop) m->onCreateDesktop();
    };
    return pill;
}

// The row is never expanded but does show custom names. The new-desktop pill comes first here and
// in the grid, but last in the column.
ViewNode MinimapView::pillRow() {
    ViewNode row;
    row.id = "pill-row";
    row.kind = ViewNode::Kind::hstack;
    row.spacing = 3;
    row.children.push_back(newDesktopPill(false));
    for (const auto& desktop : model.state().desktops) row.children.push_back(desktopPill(desktop, false, true));
    for (const auto& destination : model.state().fullscreen) row.children.push_back(fullscreenPill(destination, false));
    if (auto pill = scratchpadPill(false, false)) row.children.push_back(std::move(*pill));
    return row;
}

ViewNode MinimapView::pillColumn() {
    ViewNode column;
    column.id = "pill-column";
    column.kind = ViewNode::Kind::vstack;
    column.spacing = 3;
    column.fillsWidth = true;
    for (const auto& desktop : model.state().desktops) column.children.push_back(desktopPill(desktop, true, true));
    for (const auto& destination : model.state().fullscreen) column.children.push_back(fullscreenPill(destination, true));
    if (auto pill = scratchpadPill(true, false)) column.children.push_back(std::move(*pill));
    column.children.push_back(newDesktopPill(true));
    return column;
}

ViewNode MinimapView::pillGrid() {
    ViewNode grid;
    grid.id = "pill-grid";
    grid.kind = ViewNode::Kind::grid;
    grid.spacing = 3;
    grid.gridMinimum = 30;
    grid.fillsWidth = true;
    grid.children.push_back(newDesktopPill(false));
    for (const auto& desktop : model.state().desktops) grid.children.push_back(desktopPill(desktop, false, false));
    for (const auto& destination : model.state().fullscreen) grid.children.push_back(fullscreenPill(destination, false));
    if (auto pill = scratchpadPill(false, false)) grid.children.push_back(std::move(*pill));
    return grid;
}

// Desktops are searched before fullscreen destinations, so a current desktop wins if both kinds
// report one. The result is empty when nothing is current, and pills() must handle that.
std::optional<ViewNode> MinimapView::collapsedPill() {
    for (const auto& desktop : model.state().desktops)
        if (desktop.isCurrent) return desktopPill(desktop, true, true);
    for (const auto& destination : model.state().fullscreen)
        if (destination.isCurrent) return fullscreenPill(destination, true);
    return std::nullopt;
}

// The horizontal axis is decided first, so the collapsed flag matters only in the vertical layout.
// An empty box stands in when collapsed with nothing current, since a node must be returned.
ViewNode MinimapView::pills() {
    if (model.state().axis == Axis::horizontal) return pillRow();
    if (model.collapsed()) {
        if (auto pill = collapsedPill()) return *pill;
        ViewNode none;
        none.kind = ViewNode::Kind::box;
        return none;
    }
    // Only desktops and fullscreen destinations count: six and two make 8 and stay in a column,
    // while a ninth entry switches to the grid. The scratchpad and new-desktop pills are not
    // included.
    if (model.state().desktops.size() + model.state().fullscreen.size() < 9) return pillColumn();
    return pillGrid();
}

}  // namespace kestrune
