/*
 * Builds the two bars that the card's panel and the canvas's floating panels both show: the header
 * with the query field and mode buttons, and the status bar with a status line above the key
 * hints. Both are const and are rebuilt from the model, so mode, query, jump prefix and renaming
 * state decide what appears. The text helpers jumpIdentity(), searchStatus() and escapeHintLabel()
 * choose the wording for the status bar. A click on a mode button goes out through selectMode() to
 * the model's callback; nothing here changes the mode itself.
 */
#include "Kestrune/SwitcherView/SwitcherView.hpp"

#include "Kestrune/SwitcherView/SwitcherText.hpp"
#include "Kestrune/Views/UX.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"

#include <string>

namespace kestrune {

// Picks the line shown in jump mode, first match first: the jump status, the availability text,
// the hovered window, then the selected window. A selected desktop has no window number, so it
// ends at the general hint, as does a window the model no longer finds.
std::string SwitcherView::jumpIdentity() const {
    if (!model.jumpStatus().empty()) return model.jumpStatus();
    if (!model.jumpAvailability().empty()) return model.jumpAvailability();
    std::optional<WindowNumber> window = model.hoveredJumpID();
    // The selection is consulted only when nothing is hovered. A hovered window without a target
    // does not fall back to it.
    if (!window && model.selectedID()) window = model.selectedID()->windowID();
    const std::optional<SwitcherTarget> target = window ? model.target(*window) : std::nullopt;
    if (!target) return "0-prefix hints: fullscreen and other windows";
    const std::string& appName = target->window.appName;
    // An untitled window goes by its app's name, so that name then appears twice: an untitled
    // window of Notes on desktop 2 of monitor 1 reads "Notes · Notes · Desktop 2 · Monitor 1".
    const std::string name = target->window.title.empty() ? appName : target->window.title;
    // Fullscreen is tested first, so a fullscreen window is never labelled with a desktop, even if
    // it has an index.
    const std::string place = target->isFullscreen  ? std::string("Fullscreen")
                              : target->desktopIndex ? "Desktop " + std::to_string(*target->desktopIndex)
                                                     : std::string("Other windows");
    return name + " · " + appName + " · " + place + " · Monitor " + std::to_string(target->monitorIndex);
}

// Gives no value in jump mode, while a desktop is being renamed, or for a blank query; statusBar()
// then leaves the line out altogether. Zero matches is a status of its own, not a missing one.
std::optional<std::string> SwitcherView::searchStatus() const {
    if (model.mode() != SwitcherJump::Mode::search || model.editingSpaceID()) return std::nullopt;
    // Blank as the ranking reads it (spaces and tabs): a query of line breaks still has a status.
    if (WhiteSpace::trimmedSpaces(model.query()).empty()) return std::nullopt;
    const std::int64_t count = model.matchCount();
    if (count == 0) return "No matches";
    if (count == 1) return "1 match";
    return std::to_string(count) + " matches";
}

// Says what escape will do next, judged by the text of the current mode. The test is for an empty
// string, not a blank one: a query of one space gives "Clear search" although searchStatus() has
// nothing to report.
std::string SwitcherView::escapeHintLabel() const {
    const bool jump = model.mode() == SwitcherJump::Mode::jump;
    const std::string& text = jump ? model.jumpPrefix() : model.query();
    if (text.empty()) return "Close";
    return jump ? "Clear hint" : "Clear search";
}

}  // namespace kestrune

namespace kestrune {
namespace {

// One mode button. The identifier serves both as the node's id and as its accessibility
// identifier, and the title doubles as the accessibility label.
struct HeaderModeRow {
    SwitcherJump::Mode mode;
    const char* title;
    const char* keys;
    const char* help;
    const char* identifier;
};

// The order here is the order of the buttons on screen.
constexpr HeaderModeRow headerModeRows[] = {
    {SwitcherJump::Mode::search, "Search", "⌥F / ⌘F", "Search by name (⌥F or ⌘F)", "switcher-mode-search"},
    {SwitcherJump::Mode::jump, "Jump", "⌥J / ⌘J", "Jump by label (⌥J or ⌘J)", "switcher-mode-jump"},
};

}  // namespace

// Passes the request on and leaves the mode as it is; the buttons change when the model reports
// the new mode. Without a callback a click does nothing.
void SwitcherView::selectMode(SwitcherJump::Mode mode) const {
    if (model.onSelectMode) model.onSelectMode(mode);
}

ViewNode SwitcherView::header() const {
    const bool jump = model.mode() == SwitcherJump::Mode::jump;
    const bool renaming = model.editingSpaceID().has_value();
    // Renaming a desktop suppresses the field's selected look, whatever the model says about the
    // field.
    const bool fieldSelected = !renaming && model.fieldSelected();
    const ViewColor primary = UX::resolvedColor(UX::textStyle(UX::TextLevel::primary, osMajor));
    const ViewColor secondary = UX::resolvedColor(UX::textStyle(UX::TextLevel::secondary, osMajor));
    const ViewColor tertiary = UX::resolvedColor(UX::textStyle(UX::TextLevel::tertiary, osMajor));
    const ViewColor tint = accent.current();

    ViewNode icon;
    icon.id = "switcher-mode-icon";
    icon.kind = ViewNode::Kind::symbol;
    icon.symbol = jump ? "arrow.up.right" : "magnifyingglass";
    icon.symbolSize = 15;
    icon.symbolWeight = FontWeight::medium;
    icon.foreground = secondary;

    ViewNode field;
    field.id = "switcher-query-field";
    field.kind = ViewNode::Kind::zstack;
    field.alignment = ViewNode::Alignment::topLeading;
    field.sharesRowSpace = true;
    // With no prefix the field shows just the prompt; once a prefix is typed, it comes first in
    // monospace and the prompt shrinks to "Jump label".
    if (jump) {
        ViewNode input;
        input.id = "switcher-jump-input";
        input.kind = ViewNode::Kind::hstack;
        input.spacing = 10;
        if (!model.jumpPrefix().empty())
            input.children.push_back(
                switcherLine(model.jumpPrefix(), 20, FontWeight::semibold, primary, TextDesign::monospaced));
        input.children.push_back(switcherLine(model.jumpPrefix().empty() ? "Type a window’s jump label…" : "Jump label",
                                            17, FontWeight::regular, secondary));
        input.accessibility.identifier = "switcher-jump-input";
        input.accessibility.childrenKept = false;
        field.children.push_back(std::move(input));
    } else {
        // The hint and the query share a zstack, so the caret of an empty query stands at the
        // start of the hint.
        if (model.query().empty()) {
            ViewNode hint = switcherLine(placeholder, 17, FontWeight::regular, tertiary);
            hint.id = "switcher-placeholder";
            field.children.push_back(std::move(hint));
        }
        ViewNode search;
        search.kind = ViewNode::Kind::hstack;
        search.spacing = 1;
        ViewNode text = switcherLine(model.query(), 17, FontWeight::medium, primary);
        text.id = "switcher-query-text";
        ViewShape plate = switcherRounded(3);
        // Selected text gets a tinted plate, reaching 2 past it on either side, and no caret;
        // otherwise the caret follows the text, which is present even when empty.
        if (fieldSelected) {
            text.padding = {0, 2, 0, 2};
            plate.fill = withOpacity(tint, 0.35);
            text.backgrounds = {plate};
        }
        search.children.push_back(std::move(text));
        if (!fieldSelected) {
            ViewNode caret = Caret{!reduceMotion, 19}.body(tint);
            caret.id = "switcher-caret";
            search.children.push_back(std::move(caret));
        }
        field.children.push_back(std::move(search));
    }

    ViewNode toggles;
    toggles.id = "switcher-mode-toggles";
    toggles.kind = ViewNode::Kind::hstack;
    toggles.spacing = 3;
    toggles.padding = {3, 3, 3, 3};
    ViewShape back = switcherRounded(8);
    back.fill = UX::white10;
    ViewShape border = switcherRounded(8);
    border.stroke = UX::white14;
    border.strokeWidth = 0.75;
    toggles.backgrounds = {back};
    toggles.overlays = {border};
    for (const HeaderModeRow& row : headerModeRows) {
        const bool selected = model.mode() == row.mode;
        ViewNode button;
        button.id = row.identifier;
        button.kind = ViewNode::Kind::hstack;
        button.spacing = 6;
        button.padding = {5, 9, 5, 9};
        button.fixedVerticalSize = true;
        // Set before the labels are made, since both read it back with value().
        button.foreground = selected ? UX::white : secondary;
        button.children.push_back(switcherLine(row.title, 11, FontWeight::medium, button.foreground.value()));
        ViewNode keys = switcherLine(row.keys, 9, FontWeight::medium, button.foreground.value(), TextDesign::monospaced);
        // The accessibility label below already names the button, so the shortcut is for sight
        // only.
        keys.accessibility.hidden = true;
        button.children.push_back(std::move(keys));
        if (selected) {
            // Each shape is a copy, changed to continuous corners so that its outline matches the
            // ring's.
            for (ViewShape shape : selectionHighlight(5, tint)) {
                shape.continuousCorners = true;
                button.backgrounds.push_back(shape);
            }
            ViewShape ring = switcherRounded(5);
            ring.stroke = osMajor >= 26 ? UX::white16 : UX::white24;
            ring.strokeWidth = 0.75;
            button.overlays = {ring};
        }
        button.helpText = row.help;
        button.accessibility.identifier = row.identifier;
        button.accessibility.label = row.title;
        button.accessibility.traits.insert(AccessibilityTrait::button);
        if (selected) button.accessibility.traits.insert(AccessibilityTrait::selected);
        // Keeps the mode from being switched by click in the middle of a rename.
        button.disabled = renaming;
        // The closure can outlive the view, and `this` is a bare pointer. Locking the weak pointer
        // first means that once alive_ has been released the tap does nothing and `this` is not
        // touched.
        button.onTap = [alive = std::weak_ptr<int>(alive_), this, mode = row.mode] {
            if (alive.lock()) selectMode(mode);
        };
        toggles.children.push_back(std::move(button));
    }

    ViewNode header;
    header.id = headerID;
    header.kind = ViewNode::Kind::hstack;
    header.spacing = 10;
    header.padding = {14, 18, 14, 18};
    header.fillsWidth = true;
    header.children.push_back(std::move(icon));
    header.children.push_back(std::move(field));
    header.children.push_back(std::move(toggles));
    return header;
}

ViewNode SwitcherView::statusBar() const {
    const bool jump = model.mode() == SwitcherJump::Mode::jump;
    const ViewColor secondary = UX::resolvedColor(UX::textStyle(UX::TextLevel::secondary, osMajor));
    ViewNode bar;
    bar.id = statusBarID;
    bar.kind = ViewNode::Kind::vstack;
    bar.alignment = ViewNode::Alignment::topLeading;
    bar.spacing = 9;
    bar.fillsWidth = true;
    // The size toggle reaches 10 + 22 = 32 in from the card's trailing edge, so a trailing padding
    // of 50 leaves 18 between it and the bar's content. The canvas uses the same padding.
    bar.padding = {12, 18, 12, 18 + 32};
    // Jump mode always has its line, because jumpIdentity() ends in a general hint. Search mode
    // has one only when there is a status, and otherwise the bar holds just the key hints.
    if (jump) {
        ViewNode identity = switcherLine(jumpIdentity(), 11, FontWeight::medium, secondary);
        identity.id = "switcher-jump-identity";
        identity.accessibility.identifier = "switcher-jump-identity";
        bar.children.push_back(std::move(identity));
    } else if (const auto status = searchStatus()) {
        ViewNode count = switcherLine(*status, 11, FontWeight::medium, model.matchCount() == 0 ? UX::softRed : secondary);
        count.id = "switcher-search-status";
        count.accessibility.identifier = "switcher-search-status";
        bar.children.push_back(std::move(count));
    }
    // The hint row's two parts: the chips of the moment, then the escape hint.
    const auto parts = [&](const std::string& prefix) {
        // Called once for each layout. The prefix goes into every id, since the same chips are
        // built twice in one tree and their ids would otherwise clash.
        ViewNode chips;
        chips.id = prefix + "-chips";
        chips.kind = ViewNode::Kind::hstack;
        chips.spacing = 12;
        chips.children = keyHints();
        for (ViewNode& chip : chips.children) chip.id = prefix + "-" + chip.id;
        std::vector<ViewNode> out;
        out.push_back(std::move(chips));
        // While a desktop is being renamed escapeHintLabel() does not apply, as it describes the
        // query or the jump prefix.
        if (!model.editingSpaceID()) {
            ViewNode escape = keyHint({"esc"}, escapeHintLabel());
            escape.id = prefix + "-escape";
            out.push_back(std::move(escape));
        }
        return out;
    };
    ViewNode row;
    row.id = "switcher-hints-row";
    row.kind = ViewNode::Kind::hstack;
    row.spacing = 16;
    row.children = parts("switcher-hints-row");
    ViewNode column;
    column.id = "switcher-hints-column";
    column.kind = ViewNode::Kind::vstack;
    column.alignment = ViewNode::Alignment::topLeading;
    column.spacing = 7;
    column.children = parts("switcher-hints-column");
    ViewNode hints;
    hints.id = "switcher-hints";
    hints.kind = ViewNode::Kind::hstack;
    // The order of the two children matters: the single row is the first choice, and the stacked
    // column is for widths where the row does not fit.
    hints.firstFittingChild = true;
    hints.children.push_back(std::move(row));
    hints.children.push_back(std::move(column));
    bar.children.push_back(std::move(hints));
    return bar;
}

}  // namespace kestrune
