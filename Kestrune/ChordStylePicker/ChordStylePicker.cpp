/*
 * Builds the picker's view tree from two bindings and holds the rules for which base and layout
 * may go together. The node method reads both bindings once, makes a row of chips for each, then
 * adds the summary, the preview and, for Option, a warning. A chip's click goes through the
 * ChordStyleChoice functions, which only work out what to write; the closures on the chips do the
 * writing. The tree is a snapshot, so a changed binding shows only once node is called again.
 */
#include "Kestrune/ChordStylePicker/ChordStylePicker.hpp"

#include "Kestrune/Views/ViewTextStyle.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"

namespace kestrune {

namespace {

constexpr ViewColor chordStyleOrange{1, 0.58, 0, 1};

/// One choice: the accent behind a selected chip, a dimmed one ignores clicks.
ViewNode chordStyleChip(const std::string& id, const std::string& text, const std::string& tooltip, bool selected,
                        bool available, std::function<void()> action, const ViewEnvironment& environment) {
    const ViewPalette palette = ViewPalette::of(environment);
    // Two separate things stop a chip. In a disabled environment an available chip keeps opacity 1
    // and its own tooltip but takes no clicks, and its label turns secondary unless selected. An
    // unavailable one also fades to 0.4 and explains itself in the help text.
    const bool on = available && environment.isEnabled;
    ViewNode label = ViewTextStyle::text(id + ".text", text, 11,
                                    selected ? ViewColor{1, 1, 1, 1} : (on ? palette.text : palette.secondaryText),
                                    selected ? FontWeight::semibold : FontWeight::regular);
    ViewNode chip;
    chip.kind = ViewNode::Kind::hstack;
    chip.id = id;
    chip.sharesRowSpace = true;
    chip.padding = EdgeInsets{5, 8, 5, 8};
    ViewShape shape{ShapeKind::roundedRect, 6,
                    selected ? withOpacity(palette.accent, 0.9) : withOpacity(palette.secondaryText, 0.14),
                    std::nullopt, 0, {}};
    shape.continuousCorners = true;
    chip.backgrounds.push_back(shape);
    chip.opacity = available ? 1 : 0.4;
    chip.disabled = !on;
    chip.helpText = available ? tooltip : ChordStylePicker::unavailableTooltip;
    chip.accessibility.identifier = id;
    chip.accessibility.role = "AXButton";
    // Stays the choice's own name even when the help text gives the reason for a dimmed chip.
    chip.accessibility.label = tooltip;
    chip.accessibility.childrenKept = false;
    if (selected) chip.accessibility.traits = {AccessibilityTrait::button, AccessibilityTrait::selected};
    else chip.accessibility.traits = {AccessibilityTrait::button};
    // An inactive chip gets neither action, so the disabled flag is not alone in stopping a click.
    if (on) {
        chip.onTap = std::move(action);
        // Copied from onTap because action has already been moved from and can no longer be relied
        // on.
        chip.accessibilityDefaultAction = chip.onTap;
    }
    chip.children.push_back(spacerNode());
    chip.children.push_back(std::move(label));
    chip.children.push_back(spacerNode());
    return chip;
}

ViewNode chordStyleRow(const std::string& id, const char* caption, std::vector<ViewNode> chips,
                       const ViewEnvironment& environment) {
    const ViewPalette palette = ViewPalette::of(environment);
    ViewNode captionFrame;
    captionFrame.kind = ViewNode::Kind::hstack;
    captionFrame.id = id + ".captionFrame";
    // The same width for every caption, so the chips of both rows start at the same place; the
    // spacer below takes up what the text leaves.
    captionFrame.fixedWidth = 58;
    captionFrame.children.push_back(ViewTextStyle::text(id + ".caption", caption, 11, palette.secondaryText, FontWeight::medium));
    captionFrame.children.push_back(spacerNode());
    ViewNode chipRow;
    chipRow.kind = ViewNode::Kind::hstack;
    chipRow.id = id + ".chips";
    chipRow.spacing = 6;
    chipRow.sharesRowSpace = true;
    chipRow.children = std::move(chips);
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = id;
    row.fillsWidth = true;
    row.spacing = 8;
    row.children.push_back(std::move(captionFrame));
    row.children.push_back(std::move(chipRow));
    return row;
}

}  // namespace

// The current base plays no part: choosing the base already in force returns it again. Only Option
// can be refused, and the empty result then tells the caller to write nothing.
std::optional<ChordModifierBase> ChordStyleChoice::chooseBase(ChordModifierBase, ChordKeyLayout layout,
                                                             ChordModifierBase b) {
    if (b == ChordModifierBase::option && !allowsOptionBase(layout)) return std::nullopt;
    return b;
}

// The layout is always accepted and the base gives way. Arrows over Option yields arrows with
// commandOption; Arrows over Hyper yields arrows with no base, meaning the base stays as it is.
ChordStyleChoice::LayoutPick ChordStyleChoice::chooseLayout(ChordModifierBase current, ChordKeyLayout l) {
    if (!allowsOptionBase(l) && current == ChordModifierBase::option) return {l, ChordModifierBase::commandOption};
    return {l, std::nullopt};
}

std::string ChordStyleChoice::baseChipText(ChordModifierBase base) {
    const std::string glyphs = modifierKeys(base).glyphs();
    return base == ChordModifierBase::hyper ? "Hyper " + glyphs : glyphs;
}

std::string ChordStyleChoice::layoutChipText(ChordKeyLayout layout) {
    switch (layout) {
        case ChordKeyLayout::homeRow: return "Home row";
        case ChordKeyLayout::vim: return "VIM";
        case ChordKeyLayout::arrows: return "Arrows";
        case ChordKeyLayout::gaming: return "Gaming";
    }
    // Reached only by a value outside the enumerators above. With no default case, a compiler's
    // switch warning can point out a newly added layout.
    return {};
}

std::pair<KeyChord, KeyChord> ChordStyleChoice::preview(ChordModifierBase base, ChordKeyLayout layout) {
    constexpr std::uint32_t option = KeyModifiers::optionBit;
    const PresetableCommand left{"scrollLeft", KeyChord{1, option}, ChordDirection::left};
    const PresetableCommand right{"scrollRight", KeyChord{3, option}, ChordDirection::right};
    return {ChordPreset::chord(left, base, layout), ChordPreset::chord(right, base, layout)};
}

// The id ends in the enumerator's number, not its name, so renumbering the enum changes the ids:
// value 2 under "chordStyle" gives "chordStyle.base.2".
std::string ChordStylePicker::baseChipID(const std::string& id, ChordModifierBase base) {
    return id + ".base." + std::to_string(static_cast<int>(base));
}

std::string ChordStylePicker::layoutChipID(const std::string& id, ChordKeyLayout layout) {
    return id + ".layout." + std::to_string(static_cast<int>(layout));
}

ViewNode ChordStylePicker::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const ChordModifierBase currentBase = base.value();
    const ChordKeyLayout currentLayout = layout.value();

    ViewNode picker;
    picker.kind = ViewNode::Kind::vstack;
    picker.id = id;
    picker.alignment = ViewNode::Alignment::topLeading;
    picker.fillsWidth = true;
    picker.spacing = 10;
    picker.accessibility.identifier = id;

    if (const auto name = ChordPreset::styleName(currentBase, currentLayout))
        picker.children.push_back(ViewTextStyle::text(id + ".styleName", *name, 11, palette.secondaryText, FontWeight::semibold));

    std::vector<ViewNode> bases;
    for (const ChordModifierBase b : allChordModifierBases) {
        // Only Option depends on the layout. If the bindings already hold Option with a layout
        // that excludes it, its chip is both selected and dimmed.
        const bool available = b != ChordModifierBase::option || allowsOptionBase(currentLayout);
        // The closure copies the bindings and b rather than this, so it does not depend on the
        // picker object outliving the call.
        bases.push_back(chordStyleChip(baseChipID(id, b), ChordStyleChoice::baseChipText(b), std::string(label(b)),
                                       b == currentBase, available,
                                       [binding = base, layoutBinding = layout, b] {
                                           // Asked again at click time with the bindings' present
                                           // values, since the layout may have changed after this
                                           // chip was built as available.
                                           const auto chosen =
                                               ChordStyleChoice::chooseBase(binding.value(), layoutBinding.value(), b);
                                           if (chosen) binding.write(*chosen);
                                       },
                                       environment));
    }
    picker.children.push_back(chordStyleRow(id + ".modifier", "Modifier", std::move(bases), environment));

    std::vector<ViewNode> layouts;
    for (const ChordKeyLayout l : allChordKeyLayouts)
        layouts.push_back(chordStyleChip(layoutChipID(id, l), ChordStyleChoice::layoutChipText(l), std::string(label(l)),
                                         l == currentLayout, true,
                                         [binding = layout, baseBinding = base, l] {
                                             // Worked out before either write, from the base as it
                                             // stood. The layout goes first, so until the second
                                             // write the base binding still holds Option.
                                             const auto pick = ChordStyleChoice::chooseLayout(baseBinding.value(), l);
                                             binding.write(pick.layout);
                                             if (pick.base) baseBinding.write(*pick.base);
                                         },
                                         environment));
    picker.children.push_back(chordStyleRow(id + ".keys", "Keys", std::move(layouts), environment));

    picker.children.push_back(ViewTextStyle::text(id + ".summary", summary, 10.5, palette.secondaryText));

    ViewNode previewBlock;
    previewBlock.kind = ViewNode::Kind::vstack;
    previewBlock.id = id + ".preview";
    previewBlock.alignment = ViewNode::Alignment::topLeading;
    previewBlock.spacing = 4;
    ViewNode line;
    line.kind = ViewNode::Kind::hstack;
    line.id = id + ".preview.line";
    line.spacing = 6;
    line.children.push_back(ViewTextStyle::text(id + ".preview.caption", "Scroll the strip:", 11, palette.secondaryText));
    const auto [left, right] = ChordStyleChoice::preview(currentBase, currentLayout);
    for (const auto& [suffix, chord] : {std::pair{".preview.left", left}, std::pair{".preview.right", right}}) {
        ViewNode shown = ViewTextStyle::text(id + suffix, chord.displayString(), 11, palette.text, FontWeight::medium);
        // Needs the text to be set with at least one run; only the first run is made monospaced.
        shown.text->runs.front().design = TextDesign::monospaced;
        line.children.push_back(std::move(shown));
    }
    previewBlock.children.push_back(std::move(line));
    if (currentBase == ChordModifierBase::option) {
        ViewNode mark;
        mark.kind = ViewNode::Kind::symbol;
        mark.id = id + ".warning.mark";
        mark.symbol = "exclamationmark.triangle.fill";
        mark.symbolSize = 11;
        mark.accessibility.hidden = true;
        ViewNode words = ViewTextStyle::text(id + ".warning.text", optionWarning, 11, chordStyleOrange);
        // Holds back 20 of the width for the mark and the gap of 4 beside it: at the default 520
        // the words wrap at 500.
        words.text->maxWidth = width - 20;
        words.text->wraps = true;
        ViewNode warning;
        warning.kind = ViewNode::Kind::hstack;
        warning.id = id + ".warning";
        warning.spacing = 4;
        warning.alignsFirstBaseline = true;
        warning.foreground = chordStyleOrange;
        // The row speaks the whole warning as one element: the mark is hidden and the children are
        // not kept, so the words are not read twice.
        warning.accessibility.identifier = warning.id;
        warning.accessibility.label = optionWarning;
        warning.accessibility.childrenKept = false;
        warning.children.push_back(std::move(mark));
        warning.children.push_back(std::move(words));
        previewBlock.children.push_back(std::move(warning));
    }
    picker.children.push_back(std::move(previewBlock));
    return picker;
}

}  // namespace kestrune
