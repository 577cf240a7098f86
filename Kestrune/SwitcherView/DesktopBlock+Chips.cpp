/*
 * Builds the chip row as plain view nodes, read afresh from the block's window lists and from the
 * model's selection, highlights, query and jump labels. Control runs from chipRows through
 * chipSections to chipSection, which asks shownChips which windows get a chip of their own and
 * hands the rest to overflowChip. windowChip draws one window with chipIcon and words it with
 * windowHelp; a tap goes back to the model through clickSelectWindow. The window pointers passed
 * between these methods point into the block's own lists, so those lists must not change while a
 * row is being built.
 */
#include "Kestrune/SwitcherView/DesktopBlock.hpp"

#include "Kestrune/QuickJumpController/QuickJumpBadgeView.hpp"
#include "Kestrune/SwitcherView/SwitcherText.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewLayout.hpp"

#include <algorithm>

// The header's chips for the windows that are no tiles of the desktop's
// strips: minimized, snoozed and floating, a captioned section each, at most
// five chips a section (four and an overflow chip past that).

namespace kestrune {
namespace {

// Five windows give five chips and six give four chips and "+2", so the overflow chip never reads
// "+1". The cut must stay at least 1, as shownChips writes to the last shown chip.
constexpr std::size_t chipsShownWhole = 5;
constexpr std::size_t chipsShownCut = 4;

std::string chipsUpper(std::string text) {
    // The captions are ASCII: upper-cased without the locale.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

ViewNode chipsSpacer() {
    ViewNode spacer;
    spacer.kind = ViewNode::Kind::spacer;
    return spacer;
}

/// `node` pushed to the trailing edge of a row as wide as offered.
ViewNode chipsTrailing(ViewNode node) {
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    // The spacer can push only if the row takes the whole width; a row as wide as its content
    // would leave it nothing to fill.
    row.fillsWidth = true;
    row.children.push_back(chipsSpacer());
    row.children.push_back(std::move(node));
    return row;
}

}  // namespace

// Picks the arrangement by measuring the sections in one line against the block's width. With no
// minimized and no floating windows it still returns its row, with nothing in it but the spacer
// and an empty stack.
ViewNode DesktopBlock::chipRows(const std::string& id) const {
    std::vector<ViewNode> sections = chipSections(id);
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.spacing = 6;
    // The first arrangement that fits: the sections side by side, else stacked.
    bool fits = true;
    // Without a text measurer no width can be found, and the sections stay side by side. The probe
    // is a copy with the row's own spacing, so the gaps count too: sections of 100, 120 and 90
    // with two gaps of 6 come to 322 and are stacked at a width of 320. The sections themselves
    // are copied because they are moved into the chosen arrangement afterwards.
    if (text) {
        ViewNode probe = row;
        probe.children = sections;
        fits = ViewLayout::measure(probe, std::nullopt, *text).width <= width;
    }
    ViewNode arranged;
    if (fits) {
        row.children = std::move(sections);
        arranged = std::move(row);
    } else {
        arranged.kind = ViewNode::Kind::vstack;
        arranged.spacing = 4;
        // The stack takes the full width so that each section's own row can reach the trailing
        // edge.
        arranged.fillsWidth = true;
        for (ViewNode& section : sections) arranged.children.push_back(chipsTrailing(std::move(section)));
    }
    ViewNode rows = chipsTrailing(std::move(arranged));
    rows.id = id + "-chips";
    return rows;
}

// Sorts the windows into up to three sections, in a fixed order, and leaves out the empty ones.
// The two flags tell the later methods what a chip stands for: the first marks a window that a tap
// brings back, the second one that floats.
std::vector<ViewNode> DesktopBlock::chipSections(const std::string& id) const {
    std::vector<const SwitcherWindow*> resting;
    std::vector<const SwitcherWindow*> snoozed;
    std::vector<const SwitcherWindow*> floats;
    // A window in the minimized list that has a snooze time is listed under Snoozed alone, so it
    // does not show twice.
    for (const SwitcherWindow& window : minimized) (window.snoozedUntil ? snoozed : resting).push_back(&window);
    for (const SwitcherWindow& window : floating) floats.push_back(&window);
    std::vector<ViewNode> sections;
    if (!resting.empty()) sections.push_back(chipSection(id + "-minimized", "Minimized", resting, true, false));
    if (!snoozed.empty()) sections.push_back(chipSection(id + "-snoozed", "Snoozed", snoozed, true, false));
    if (!floats.empty()) sections.push_back(chipSection(id + "-floating", "Floating", floats, false, true));
    return sections;
}

// Chooses the windows that get their own chip, in list order. With A to G and F selected the
// result is A, B, C, F: D gives up its place and falls into the overflow, which then holds D, E
// and G.
std::vector<const SwitcherWindow*> DesktopBlock::shownChips(const std::vector<const SwitcherWindow*>& windows) const {
    if (windows.size() <= chipsShownWhole) return windows;
    std::vector<const SwitcherWindow*> shown(windows.begin(), windows.begin() + chipsShownCut);
    const auto& selected = model.selectedID();
    const auto isSelected = [&](const SwitcherWindow* window) {
        return selected == SwitcherItemID::window(window->windowID);
    };
    // The selected window stays in sight, in place of the last shown.
    if (std::none_of(shown.begin(), shown.end(), isSelected))
        if (const auto found = std::find_if(windows.begin(), windows.end(), isSelected); found != windows.end()) {
            shown.back() = *found;
        }
    return shown;
}

// Builds one captioned section. The ids of the caption and the overflow chip are derived from the
// section's id, so that id has to be unique within the view.
ViewNode DesktopBlock::chipSection(const std::string& id, const std::string& title,
                                   const std::vector<const SwitcherWindow*>& windows, bool restores, bool floats) const {
    const auto& selected = model.selectedID();
    // The caption takes the accent colour when the selected window is in this section, which the
    // same comparison as in shownChips decides.
    const bool holdsSelection = std::any_of(windows.begin(), windows.end(), [&](const SwitcherWindow* window) {
        return selected == SwitcherItemID::window(window->windowID);
    });
    ViewNode section;
    section.id = id;
    section.kind = ViewNode::Kind::hstack;
    section.spacing = 4;
    section.padding = {2, 6, 2, 6};
    ViewShape back = switcherRounded(7);
    back.fill = UX::white10;
    ViewShape edge = switcherRounded(7);
    edge.stroke = UX::white14;
    edge.strokeWidth = 1;
    section.backgrounds = {back};
    section.overlays = {edge};
    ViewNode caption = switcherLine(chipsUpper(title), 8.5, FontWeight::semibold,
                                    holdsSelection ? accent.current()
                                                   : UX::resolvedColor(UX::textStyle(UX::TextLevel::secondary, osMajor)),
                                    TextDesign::standard, 0.4);
    caption.text->lineLimit.reset();
    caption.id = id + "-title";
    section.children.push_back(std::move(caption));
    const std::vector<const SwitcherWindow*> shown = shownChips(windows);
    for (const SwitcherWindow* window : shown) section.children.push_back(windowChip(*window, restores, floats));
    // What is left over is found by comparing pointers with the shown list, not by cutting at the
    // fourth place, since the selected window may have been taken from further back.
    std::vector<const SwitcherWindow*> overflow;
    for (const SwitcherWindow* window : windows)
        if (std::find(shown.begin(), shown.end(), window) == shown.end()) overflow.push_back(window);
    if (!overflow.empty()) {
        ViewNode more = overflowChip(overflow);
        more.id = id + "-overflow";
        section.children.push_back(std::move(more));
    }
    return section;
}

// Draws the plate with the app icon on it. Without an icon or an image source the plate stays
// empty but keeps its size, so the chips still line up.
ViewNode DesktopBlock::chipIcon(bool selected, const SwitcherWindow& window, bool restores) const {
    ViewNode tile;
    tile.kind = ViewNode::Kind::zstack;
    tile.fixedWidth = 28;
    tile.fixedHeight = 28;
    ViewShape plate = switcherRounded(6);
    plate.fill = selected ? accent.current() : UX::white10;
    tile.backgrounds = {plate};
    if (window.icon && images) {
        ViewNode icon = images->node(*window.icon, Size{20, 20});
        // Unselected icons are dimmed by state: snoozed the most and half drained of colour,
        // minimized a little, floating not at all. A selected icon is at full strength whatever
        // its state.
        const bool snoozed = window.snoozedUntil.has_value();
        if (snoozed && !selected) {
            icon.opacity = 0.55;
            icon.imageSaturation = 0.5;
        } else if (!snoozed && restores && !selected) {
            icon.opacity = 0.85;
        }
        tile.children.push_back(std::move(icon));
    }
    return tile;
}

// The text for the tooltip and the accessibility hint. The snooze time wins over the restore
// wording, so a snoozed chip does not read "Restore".
std::string DesktopBlock::windowHelp(const SwitcherWindow& window, bool restores) const {
    if (window.snoozedUntil)
        return window.title + " — snoozed until " + dateFormat.timeOrWeekdayTime(*window.snoozedUntil, now);
    return restores ? "Restore " + window.title : window.title;
}

void DesktopBlock::chipTapped(WindowNumber window) const { model.clickSelectWindow(window); }

// Builds the chip in layers: the menu's node, the icon with its border, then the jump label on
// top. The order of the children is the stacking order, so the label has to be added last.
ViewNode DesktopBlock::windowChip(const SwitcherWindow& window, bool restores, bool floats) const {
    const WindowNumber id = window.windowID;
    const SwitcherItemID item = SwitcherItemID::window(id);
    const bool selected = model.selectedID() == item;
    const bool highlighted = model.highlighted().contains(item);
    ViewNode chip;
    chip.id = "switcher-window-" + std::to_string(id);
    chip.kind = ViewNode::Kind::zstack;
    chip.fixedWidth = 30;
    chip.fixedHeight = 30;
    ViewNode icon = chipIcon(selected, window, restores);
    ViewShape border = switcherRounded(6);
    if (selected) {
        border.stroke = ViewColor{1, 1, 1, 0.9};
        border.strokeWidth = 1.5;
    } else {
        border.stroke = floats ? UX::amber75 : UX::white14;
        border.strokeWidth = 1;
    }
    icon.overlays = {border};
    // Behind the chip: the menu's open report, which does nothing here.
    if (!window.isUtility) {
        // Utility windows get no menu. The menu item is told it is minimized from the section's
        // flag, which is true for snoozed windows as well.
        WindowMenuItem menuItem = windowMenuItem(window);
        menuItem.windowTitle.clear();
        menuItem.isMinimized = restores;
        // The menu's source owns a copy of the block, so it does not depend on this object still
        // being there when the menu is used.
        windowItemContextMenu(chip, chip.id + "-menu-open", Size{30, 30}, true, std::move(menuItem),
                              windowMenuSource(std::make_shared<const DesktopBlock>(*this)));
    }
    chip.children.push_back(std::move(icon));
    // The jump label at the bottom-trailing corner; an empty or placeholder one shows none.
    if (const auto label = SwitcherBox::shownLabel(
            [&]() -> std::optional<std::string> {
                const auto found = model.jumpLabels().find(id);
                if (found == model.jumpLabels().end()) return std::nullopt;
                return found->second;
            }())) {
        ViewNode badge = quickJumpBadgePlate(QuickJumpBadge{label, id}, std::nullopt);
        // Neither the label nor the column around it takes hits, otherwise the column, as large as
        // the chip, would cover it and swallow the taps.
        badge.allowsHitTesting = false;
        ViewNode column;
        column.kind = ViewNode::Kind::vstack;
        column.fixedWidth = 30;
        column.fixedHeight = 30;
        column.allowsHitTesting = false;
        // The spacer above pushes the label down and the trailing row pushes it sideways, which
        // together put it in the corner.
        column.children.push_back(chipsSpacer());
        column.children.push_back(chipsTrailing(std::move(badge)));
        chip.children.push_back(std::move(column));
    }
    if (selected) chip.scale = 1.2;
    // Fading needs a query: with an empty one no chip is dimmed, even if nothing is highlighted.
    if (!highlighted && !model.query().empty()) chip.opacity = 0.35;
    // The tap holds the model's address and the window's number, not the block or the window
    // record, so the model has to outlive the node.
    chip.onTap = [m = &model, id] { m->clickSelectWindow(id); };
    const std::string help = windowHelp(window, restores);
    // The tooltip depends on the setting, the accessibility hint below does not.
    if (showWindowHelp) chip.helpText = help;
    chip.accessibility.childrenKept = false;
    chip.accessibility.hint = help;
    chip.accessibility.identifier = chip.id;
    // A minimized window titled Notes reads "Notes, minimized window"; a snoozed one reads its
    // help text, which already names the title and the time.
    chip.accessibility.label =
        window.snoozedUntil ? help : window.title + ", " + (restores ? "minimized" : "floating") + " window";
    chip.accessibility.traits.insert(AccessibilityTrait::button);
    if (selected) chip.accessibility.traits.insert(AccessibilityTrait::selected);
    if (const auto found = model.jumpLabels().find(id); found != model.jumpLabels().end())
        chip.accessibility.value = "Quick Jump " + found->second;
    return chip;
}

// Sums up the hidden windows as a count, with their help texts joined one to a line. It sets no id
// and no tap; the id is given by chipSection.
ViewNode DesktopBlock::overflowChip(const std::vector<const SwitcherWindow*>& overflow) const {
    ViewNode plate;
    plate.kind = ViewNode::Kind::zstack;
    plate.fixedWidth = 28;
    plate.fixedHeight = 28;
    ViewShape back = switcherRounded(6);
    back.fill = UX::white10;
    ViewShape edge = switcherRounded(6);
    edge.stroke = UX::white14;
    edge.strokeWidth = 0.5;
    plate.backgrounds = {back};
    plate.overlays = {edge};
    plate.children.push_back(switcherLine("+" + std::to_string(overflow.size()), 9, FontWeight::bold,
                                          UX::resolvedColor(UX::textStyle(UX::TextLevel::secondary, osMajor)),
                                          TextDesign::rounded));
    std::string list;
    for (const SwitcherWindow* window : overflow) {
        if (!list.empty()) list += "\n";
        // The section's flag is not passed in here, so the window's own minimized state decides
        // between "Restore" and the bare title.
        list += windowHelp(*window, window->minimized);
    }
    ViewNode chip;
    chip.kind = ViewNode::Kind::zstack;
    chip.fixedWidth = 30;
    chip.fixedHeight = 30;
    chip.children.push_back(std::move(plate));
    if (showWindowHelp) chip.helpText = list;
    chip.accessibility.hint = list;
    chip.accessibility.childrenKept = false;
    return chip;
}

}  // namespace kestrune
