/*
 * Turns the model's floats, minimized windows and hidden applications into view nodes. Each chip
 * is an 18-point body in a 22-point slot, made by shared helpers and then given its tap, help and
 * accessibility, with drag and menu where the kind has them. The group methods decide how many
 * chips are shown and fold the rest into one "+N" chip, and `chipGroups` collects the groups for
 * the inline or the stacked layout. The floating and minimized groups also publish their bounds,
 * which `chipZonesChanged` stores as the frames of the drop zones.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"

#include "Kestrune/MenuBar/WindowItemMenu.hpp"
#include "Kestrune/QuickJumpController/QuickJumpBadgeView.hpp"
#include "Kestrune/Views/UX.hpp"
#include "KestruneRules/Minimap/MinimapChipSlots.hpp"

#include <memory>

// The header's chip groups: the windows of the current desktop that are not
// tiles of its strip, one small captioned box per kind. Floating and
// Minimized are also the drop zones of a tile dragged out of the strip.

namespace kestrune {

namespace {

// The slot and gap sizes also go into `MinimapChipSlots::fit`, so a change here alters how many
// chips a group shows as well as how large they are drawn.
constexpr double chipSlot = 22;
constexpr double chipBody = 18;
constexpr double chipGap = 4;
constexpr double chipIcon = 13;
/// A title of any length stays within the header: tooltips and labels cut it.
constexpr std::size_t chipTitleLimit = 200;

// With a fill and no stroke this makes a plate, with a stroke and no fill an outline; the chips
// use one of each so that the outline can lie over the content.
ViewShape chipRect(double radius, std::optional<ViewColor> fill, std::optional<ViewColor> stroke = std::nullopt,
                   double width = 0) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = radius;
    shape.fill = fill;
    shape.stroke = stroke;
    shape.strokeWidth = width;
    return shape;
}

/// Cut at the tail on a character boundary; invalid bytes are left for the text system.
std::string chipText(const std::string& text) {
    if (text.size() <= chipTitleLimit) return text;
    // The limit counts bytes, not characters. UTF-8 continuation bytes have the form 10xxxxxx, so
    // the loop steps back until the byte at `end` starts a character. If a three-byte character
    // fills bytes 199 to 201, `end` goes from 200 to 199 and the whole character is left out.
    // Reading `text[end]` is in range because the text is longer than the limit.
    std::size_t end = chipTitleLimit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "…";
}

// Changes ASCII letters alone and ignores the locale. The bytes of a longer UTF-8 character fall
// outside a to z, so they pass through intact.
std::string upper(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

/// The 22 × 22 slot with the 18 × 18 body centred in it, the whole slot taking clicks.
ViewNode chipSlotNode(const std::string& id, ViewNode body) {
    ViewNode slot;
    slot.kind = ViewNode::Kind::zstack;
    slot.id = id;
    slot.fixedWidth = chipSlot;
    slot.fixedHeight = chipSlot;
    // The whole slot takes the pointer: a clear fill over its frame.
    slot.backgrounds = {chipRect(0, ViewColor{0, 0, 0, 0})};
    slot.children.push_back(std::move(body));
    return slot;
}

// The content is added later as a child, between the fills behind it and the border over it.
ViewNode chipBodyNode(std::vector<ViewShape> fills, ViewShape border) {
    ViewNode body;
    body.kind = ViewNode::Kind::zstack;
    body.fixedWidth = chipBody;
    body.fixedHeight = chipBody;
    body.backgrounds = std::move(fills);
    body.overlays = {std::move(border)};
    return body;
}

/// Children placed over a `size` frame at its bottom-trailing corner.
ViewNode bottomTrailing(ViewNode content, Size size) {
    // Two spacers do the placing: the one in the row pushes the content to the trailing edge, the
    // one in the column pushes the row to the bottom.
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.fillsWidth = true;
    ViewNode lead;
    lead.kind = ViewNode::Kind::spacer;
    row.children.push_back(std::move(lead));
    row.children.push_back(std::move(content));
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    column.placedAt = Rect{0, 0, size.width, size.height};
    // The frame covers the whole chip, so it must let the pointer through or it would take the
    // clicks meant for the chip.
    column.allowsHitTesting = false;
    ViewNode top;
    top.kind = ViewNode::Kind::spacer;
    column.children.push_back(std::move(top));
    column.children.push_back(std::move(row));
    return column;
}

/// The badge over the slot's bottom-trailing corner; nothing without a label.
void addJumpBadge(ViewNode& slot, const QuickJumpBadge& badge) {
    if (auto plate = quickJumpBadgeView(badge)) slot.children.push_back(bottomTrailing(std::move(*plate), {chipSlot, chipSlot}));
}

/// The lift of a dragged chip.
void liftChip(ViewNode& slot, bool dragged, Size offset) {
    if (!dragged) return;
    slot.scale = 1.1;
    slot.shadow = ViewShadow{ViewColor{0, 0, 0, 0.35}, 8, 0, 3};
    // The offset is the translation kept by the drag's change step, so the chip follows the
    // pointer while its place in the row stays laid out as before.
    slot.offsetX = offset.width;
    slot.offsetY = offset.height;
    slot.zIndex = 2;
}

/// The group with a reader of its frame for the drags' zone tests.
ViewNode zoneReader(ViewNode group, std::int64_t key) {
    ViewNode holder;
    holder.kind = ViewNode::Kind::zstack;
    // The key tells the two zones apart under one preference name; `chipZonesChanged` looks the
    // frames up by the same keys.
    holder.publishesBounds = std::pair<std::string, std::int64_t>(MinimapView::chipZoneBounds, key);
    holder.children.push_back(std::move(group));
    return holder;
}

ViewTransition chipTransition() { return ViewTransition{0.4, UX::quickEaseOut}; }

}  // namespace

// The prefix differs by kind, so window 12 is "minimap-float-chip-12" while floating and
// "minimap-minimized-chip-12" once minimized. It also keeps a process number from clashing with an
// equal window number.
std::string MinimapView::floatChipID(WindowNumber window) { return "minimap-float-chip-" + std::to_string(window); }
std::string MinimapView::minimizedChipID(WindowNumber window) {
    return "minimap-minimized-chip-" + std::to_string(window);
}
std::string MinimapView::snoozedChipID(WindowNumber window) { return "minimap-snoozed-chip-" + std::to_string(window); }
std::string MinimapView::hiddenAppChipID(Pid pid) { return "minimap-hidden-chip-" + std::to_string(pid); }
std::string MinimapView::chipGroupID(MinimapHeaderPart part) {
    switch (part) {
        case MinimapHeaderPart::minimized: return "minimap-chips-minimized";
        case MinimapHeaderPart::snoozed: return "minimap-chips-snoozed";
        case MinimapHeaderPart::hidden: return "minimap-chips-hidden";
        case MinimapHeaderPart::floating: return "minimap-chips-floating";
        default: return "minimap-chips";
    }
}

// The name is cut before the count is added, so the count survives a long name. One window gives
// "Editor, 1 hidden window"; two give "Editor, 2 hidden windows".
std::string MinimapView::hiddenAppDescription(const std::string& name, std::int64_t windowCount) {
    return chipText(name) + ", " + std::to_string(windowCount) + " hidden window" + (windowCount == 1 ? "" : "s");
}

// Joins the cut title, the return time if there is one, and the hint on request. The hint belongs
// to the chip that wakes the window when clicked; the overflow chip lists the same windows without
// it.
std::string MinimapView::snoozeDescription(const MinimapMinimized& entry, bool wakeHint) const {
    std::string text = chipText(entry.title);
    if (entry.snoozedUntil) {
        // A clock set on the view takes precedence over the system's, so the wording of the return
        // time can be made repeatable.
        const auto now = clock ? clock() : std::chrono::system_clock::now();
        text += " — returns " + dateFormat.timeOrWeekdayTime(*entry.snoozedUntil, now) + ".";
    }
    if (wakeHint) text += " Click to wake it now.";
    return text;
}

// A window without an entry in `jumpLabels` gets a badge with its label left unset, which
// `addJumpBadge` then leaves out. The callers can therefore build and pass the badge without
// checking first.
QuickJumpBadge MinimapView::quickJumpBadge(WindowNumber window) const {
    QuickJumpBadge badge;
    badge.windowID = window;
    const auto& labels = model.state().jumpLabels;
    if (const auto found = labels.find(window); found != labels.end()) badge.label = found->second;
    return badge;
}

void MinimapView::selectFloat(WindowNumber window) {
    // The model's callbacks may be unset; a click then does nothing. The other chip actions test
    // theirs the same way.
    if (model.onSelectFloat) model.onSelectFloat(window);
}

void MinimapView::unhideApp(Pid pid) {
    if (model.onUnhideApp) model.onUnhideApp(pid);
}

ViewNode MinimapView::chipGroupLabel(const std::string& caption, ViewColor colour) {
    ViewNode text;
    text.kind = ViewNode::Kind::text;
    TextRun run{upper(caption), 8.5, FontWeight::semibold};
    run.tracking = 0.4;
    // Never cut: the caption takes its full width.
    text.text = ViewText{{run}, std::nullopt};
    text.foreground = colour;
    text.allowsHitTesting = false;
    return text;
}

// Shared by the overflow chips of all four groups. It has no tap, drag or menu: the things left
// out can be read in its help but not acted on from here.
ViewNode MinimapView::overflowChip(std::int64_t count, const std::string& help, const std::string& label) {
    ViewNode text;
    text.kind = ViewNode::Kind::text;
    // The text is held to the slot's width, unlike the captions, which pass no width.
    text.text = ViewText{{TextRun{"+" + std::to_string(count), 9, FontWeight::bold, 0, TextDesign::rounded}}, chipSlot};
    text.foreground = UX::textSecondary;
    ViewNode body = chipBodyNode({chipRect(4, UX::white10)}, chipRect(4, std::nullopt, UX::white14, 0.5));
    body.children.push_back(std::move(text));
    ViewNode slot = chipSlotNode("", std::move(body));
    slot.helpText = help;
    slot.accessibility.label = label;
    slot.accessibility.childrenKept = false;
    return slot;
}

// Each title is cut on its own before joining, so one very long title cannot crowd out those after
// it. Titles "A", "B" and "C" give the chip "+3", the help "A, B, C" and the label "3 more
// windows".
ViewNode MinimapView::windowOverflowChip(const std::vector<std::string>& titles) {
    std::string help;
    for (const auto& title : titles) help += (help.empty() ? "" : ", ") + chipText(title);
    const auto count = static_cast<std::int64_t>(titles.size());
    return overflowChip(count, help, std::to_string(count) + " more windows");
}

// Serves both the minimized and the snoozed group. Entries go on lines of their own, and a snoozed
// one also tells when it returns.
ViewNode MinimapView::minimizedOverflowChip(const std::vector<MinimapMinimized>& entries) const {
    std::string help;
    for (const auto& entry : entries) {
        if (!help.empty()) help += "\n";
        help += entry.snoozedUntil ? snoozeDescription(entry, false) : chipText(entry.title);
    }
    const auto count = static_cast<std::int64_t>(entries.size());
    return overflowChip(count, help, std::to_string(count) + " more windows");
}

ViewNode MinimapView::floatingChipIcon(const MinimapFloat& chip) {
    // Dims the fills of a focused chip on a display that is not the active one; the border and the
    // plate of an unfocused chip are the same on either.
    const double opacity = model.state().isActiveDisplay ? 1 : 0.6;
    std::vector<ViewShape> fills;
    if (chip.isFocused) {
        // The order matters: amber goes in first and the translucent white second, to lie over it.
        fills.push_back(chipRect(4, withOpacity(UX::amber, opacity)));
        fills.push_back(chipRect(4, withOpacity(UX::white10Alt, opacity)));
    } else {
        fills.push_back(chipRect(4, UX::white10));
    }
    ViewNode body = chipBodyNode(std::move(fills),
                                 chipRect(4, std::nullopt, chip.isFocused ? ViewColor{1, 1, 1, 0.9} : UX::amber75, 1));
    // Without an icon the body is still built at its fixed size, so the chip keeps its place and
    // its click area.
    if (chip.icon) body.children.push_back(images_.node(*chip.icon, Size{chipIcon, chipIcon}));
    return body;
}

namespace {

/// A minimised window's or a hidden application's chip: the quiet body with
/// its icon at 0.85.
ViewNode quietChipIcon(ViewImageCache& images, const std::optional<Image>& image) {
    ViewNode body = chipBodyNode({chipRect(4, UX::white10)}, chipRect(4, std::nullopt, UX::white14, 1));
    if (image) {
        auto icon = images.node(*image, Size{chipIcon, chipIcon});
        icon.opacity = 0.85;
        body.children.push_back(std::move(icon));
    }
    return body;
}

}  // namespace

ViewNode MinimapView::minimizedChipIcon(const MinimapMinimized& chip) { return quietChipIcon(images_, chip.icon); }

// Snoozed and minimized windows share one type, so the look has to tell them apart: here the fill,
// border and icon are all fainter, and the icon loses half its colour.
ViewNode MinimapView::snoozedChipIcon(const MinimapMinimized& chip) {
    ViewNode body = chipBodyNode({chipRect(4, withOpacity(UX::white10, 0.6))},
                                 chipRect(4, std::nullopt, withOpacity(UX::white14, 0.7), 1));
    if (chip.icon) {
        auto icon = images_.node(*chip.icon, Size{chipIcon, chipIcon});
        icon.opacity = 0.55;
        icon.imageSaturation = 0.5;
        body.children.push_back(std::move(icon));
    }
    return body;
}

ViewNode MinimapView::hiddenAppChipIcon(const MinimapHiddenApp& app) { return quietChipIcon(images_, app.icon); }

ViewNode MinimapView::hiddenAppCountBadge(const MinimapHiddenApp& app) {
    ViewNode text;
    text.kind = ViewNode::Kind::text;
    TextRun run{std::to_string(app.windowCount), 7.5, FontWeight::bold, 0, TextDesign::rounded};
    // Digits of equal width keep the capsule from changing size between counts such as 11 and 17.
    run.monospacedDigits = true;
    text.text = ViewText{{run}, std::nullopt};
    text.foreground = ViewColor{1, 1, 1, 1};
    ViewNode capsule;
    capsule.kind = ViewNode::Kind::hstack;
    // The capsule has no fixed size; it grows with the number inside this padding.
    capsule.padding = {0.5, 2.5, 0.5, 2.5};
    ViewShape back;
    back.kind = ShapeKind::capsule;
    back.fill = ViewColor{0, 0, 0, 0.8};
    capsule.backgrounds = {back};
    capsule.allowsHitTesting = false;
    capsule.children.push_back(std::move(text));
    return capsule;
}

ViewNode MinimapView::floatingChip(const MinimapFloat& chip) {
    const std::string title = chipText(chip.title);
    ViewNode slot = chipSlotNode(floatChipID(chip.id), floatingChipIcon(chip));
    // With no drag under way the optional is empty and equals no window number, so the chip stays
    // flat.
    liftChip(slot, state.draggingFloatID == chip.id, state.floatDragOffset);
    // The number is copied into the closure, because `chip` is a reference that need not outlive
    // this call.
    slot.onTap = guarded([id = chip.id](MinimapView& view) { view.selectFloat(id); });
    slot.helpText = title;
    const QuickJumpBadge badge = quickJumpBadge(chip.id);
    slot.accessibility.label = title + ", floating window";
    slot.accessibility.identifier = "minimap-float-" + std::to_string(chip.id);
    slot.accessibility.value = badge.accessibilityLabel().value_or("");
    slot.accessibility.traits = {AccessibilityTrait::button};
    if (chip.isFocused) slot.accessibility.traits.insert(AccessibilityTrait::selected);
    slot.accessibility.childrenKept = false;
    // Has to follow the assignment of `onTap`, which it copies, so that assistive technology
    // triggers the same action as a click.
    slot.accessibilityDefaultAction = slot.onTap;
    slot.transition = chipTransition();
    addJumpBadge(slot, badge);
    // Utility windows can be selected but get neither drag nor menu.
    if (!chip.isUtility) {
        slot.drag = chipDragGesture(chip.id, true);
        // Behind the chip: the menu's opening hides the window preview.
        windowItemContextMenu(slot, floatChipID(chip.id) + "-menu-reporter", {chipSlot, chipSlot}, true,
                              {chip.id, chip.title, chip.bundleID, "", true, false}, windowMenuSource(),
                              guarded([](MinimapView& view) {
                                  if (view.model.onHideWindowPreview) view.model.onHideWindowPreview();
                              }));
    }
    return slot;
}

// Built like a floating chip, with three differences: a tap restores the window through
// `onSelectMinimized`, drag and menu are attached without a condition, and the menu is given no
// action for its opening.
ViewNode MinimapView::minimizedChip(const MinimapMinimized& chip) {
    const std::string title = chipText(chip.title);
    ViewNode slot = chipSlotNode(minimizedChipID(chip.id), minimizedChipIcon(chip));
    liftChip(slot, state.draggingMinimizedID == chip.id, state.minimizedDragOffset);
    slot.onTap = guarded([id = chip.id](MinimapView& view) {
        if (view.model.onSelectMinimized) view.model.onSelectMinimized(id);
    });
    slot.helpText = "Restore " + title;
    const QuickJumpBadge badge = quickJumpBadge(chip.id);
    slot.accessibility.label = title + ", minimized window";
    slot.accessibility.identifier = "minimap-minimized-" + std::to_string(chip.id);
    slot.accessibility.value = badge.accessibilityLabel().value_or("");
    slot.accessibility.traits = {AccessibilityTrait::button};
    slot.accessibility.childrenKept = false;
    slot.accessibilityDefaultAction = slot.onTap;
    slot.transition = chipTransition();
    addJumpBadge(slot, badge);
    slot.drag = chipDragGesture(chip.id, false);
    // The menu receives the full title; the cut one serves the help and the label.
    windowItemContextMenu(slot, minimizedChipID(chip.id) + "-menu-reporter", {chipSlot, chipSlot}, true,
                          {chip.id, chip.title, chip.bundleID, "", chip.isFloating, true}, windowMenuSource());
    return slot;
}

// Has no drag, so a snoozed window cannot be dropped on the strip or a pill from here. A tap wakes
// it, and the description with the wake hint serves as both help and label.
ViewNode MinimapView::snoozedChip(const MinimapMinimized& chip) {
    ViewNode slot = chipSlotNode(snoozedChipID(chip.id), snoozedChipIcon(chip));
    slot.onTap = guarded([id = chip.id](MinimapView& view) {
        if (view.model.onUnsnooze) view.model.onUnsnooze(id);
    });
    const std::string description = snoozeDescription(chip, true);
    slot.helpText = description;
    const QuickJumpBadge badge = quickJumpBadge(chip.id);
    slot.accessibility.label = description;
    slot.accessibility.value = badge.accessibilityLabel().value_or("");
    slot.accessibility.traits = {AccessibilityTrait::button};
    slot.accessibility.childrenKept = false;
    slot.accessibilityDefaultAction = slot.onTap;
    slot.transition = chipTransition();
    addJumpBadge(slot, badge);
    windowItemContextMenu(slot, snoozedChipID(chip.id) + "-menu-reporter", {chipSlot, chipSlot}, true,
                          {chip.id, chip.title, chip.bundleID, "", chip.isFloating, true}, windowMenuSource());
    return slot;
}

// Stands for an application rather than a window, so it is keyed by process and has no jump badge,
// drag or window menu. A tap asks for the whole application to be shown.
ViewNode MinimapView::hiddenAppChip(const MinimapHiddenApp& app) {
    ViewNode body = hiddenAppChipIcon(app);
    ViewNode badge = hiddenAppCountBadge(app);
    // Pushes the count over the body's corner. The centred body ends 2 points inside the slot, so
    // an offset of 4 and 3 puts the badge 2 points past the slot's trailing edge and 1 point below
    // it.
    badge.offsetX = 4;
    badge.offsetY = 3;
    body.children.push_back(bottomTrailing(std::move(badge), {chipBody, chipBody}));
    ViewNode slot = chipSlotNode(hiddenAppChipID(app.id), std::move(body));
    slot.onTap = guarded([pid = app.id](MinimapView& view) { view.unhideApp(pid); });
    const std::string description = hiddenAppDescription(app.name, app.windowCount);
    slot.helpText = description + ". Click to show " + chipText(app.name) + ".";
    slot.accessibility.label = description;
    slot.accessibility.traits = {AccessibilityTrait::button};
    slot.accessibility.childrenKept = false;
    slot.accessibilityDefaultAction = slot.onTap;
    return slot;
}

namespace {

/// The group's row or column of caption and chips, boxed and bordered.
ViewNode chipGroupBox(const std::string& id, bool inlineRow, bool columnWhenStacked, ViewNode caption,
                      std::vector<ViewNode> chips, ViewColor fill, ViewColor border, bool dashed) {
    // Lays out caption and chips in one of two ways. Inline, or when the group asks for no column,
    // they share one row; otherwise the caption stands above a row of chips. The floating group
    // passes false for `columnWhenStacked` and so stays a single row in both layouts.
    ViewNode group;
    group.id = id;
    group.padding = {2, 6, 2, 6};
    group.backgrounds = {chipRect(7, fill)};
    ViewShape outline = chipRect(7, std::nullopt, border, 1);
    if (dashed) outline.dash = {3, 2};
    group.overlays = {outline};
    if (inlineRow || !columnWhenStacked) {
        group.kind = ViewNode::Kind::hstack;
        group.spacing = chipGap;
        group.children.push_back(std::move(caption));
        for (auto& chip : chips) group.children.push_back(std::move(chip));
        return group;
    }
    group.kind = ViewNode::Kind::vstack;
    group.alignment = ViewNode::Alignment::topLeading;
    group.spacing = 2;
    group.children.push_back(std::move(caption));
    // A group shown just as a drop target may have no chips. Skipping the row then avoids the
    // column's spacing below the caption.
    if (!chips.empty()) {
        ViewNode row;
        row.kind = ViewNode::Kind::hstack;
        row.spacing = chipGap;
        for (auto& chip : chips) row.children.push_back(std::move(chip));
        group.children.push_back(std::move(row));
    }
    return group;
}

}  // namespace

std::optional<ViewNode> MinimapView::floatingChipGroup(bool inlineRow) {
    const MinimapState& shown = model.state();
    // This is a tile being dragged out of the strip, not a chip; chip drags are tracked in
    // `state`.
    const bool dragging = model.draggingIndex().has_value();
    // An empty group still appears during a tile drag, because otherwise there would be no box to
    // drop the tile on.
    if (shown.floats.empty() && !dragging) return std::nullopt;
    const bool lit = std::holds_alternative<DragZone::Float>(state.boxZone);
    const std::size_t capacity = inlineRow ? 5 : 6;
    std::vector<ViewNode> chips;
    // The overflow chip takes one of the places. With a capacity of 5, five floats show as five
    // chips, while seven show as four chips and "+3". A "+1" cannot occur, since that one window
    // would have fitted in its place.
    if (shown.floats.size() <= capacity) {
        for (const auto& chip : shown.floats) chips.push_back(floatingChip(chip));
    } else {
        std::vector<std::string> rest;
        for (std::size_t i = 0; i < shown.floats.size(); ++i) {
            if (i + 1 < capacity) chips.push_back(floatingChip(shown.floats[i]));
            else rest.push_back(shown.floats[i].title);
        }
        chips.push_back(windowOverflowChip(rest));
    }
    const ViewColor caption = lit ? UX::amber : UX::textSecondary;
    const ViewColor fill = lit ? withOpacity(UX::amber, 0.18) : UX::white10;
    // Three stages: a quiet border at rest, a dashed coloured one at 0.6 while a tile is dragged,
    // and a solid one at full strength once the pointer is in the zone.
    const ViewColor border = !dragging ? UX::white14 : withOpacity(UX::amber75, lit ? 1 : 0.6);
    ViewNode group = chipGroupBox(chipGroupID(MinimapHeaderPart::floating), inlineRow, false,
                                  chipGroupLabel("Floating", caption), std::move(chips), fill, border, dragging && !lit);
    if (!environment.reduceMotion) group.styleAnimation = UX::quickEaseOut;
    // Only the inline form takes part in the header's measuring; the stacked column does not call
    // for it.
    if (inlineRow) measureHeaderPart(group, MinimapHeaderPart::floating);
    return zoneReader(std::move(group), floatZoneKey);
}

std::optional<ViewNode> MinimapView::minimizedChipGroup(bool inlineRow) {
    const MinimapState& shown = model.state();
    const bool dragging = model.draggingIndex().has_value();
    std::vector<MinimapMinimized> entries;
    // The model keeps snoozed windows in the same list; they are passed over here and shown by
    // `snoozedChipGroup`.
    for (const auto& entry : shown.minimized)
        if (!entry.snoozedUntil) entries.push_back(entry);
    if (entries.empty() && !dragging) return std::nullopt;
    const bool lit = std::holds_alternative<DragZone::Minimize>(state.boxZone);
    // Inline, the limit is a count of 4 and no width is given; stacked, the width decides. The 36
    // points match the column's 12 and the box's 6 on both sides, so a panel 400 wide leaves 364
    // for chips. A change to either padding needs the same change here and in the two groups
    // below.
    const auto fit = MinimapChipSlots::fit(static_cast<std::int64_t>(entries.size()),
                                           inlineRow ? std::nullopt : std::optional<double>(state.panelWidth - 36),
                                           chipSlot, chipGap, inlineRow ? std::optional<std::int64_t>(4) : std::nullopt);
    std::vector<ViewNode> chips;
    // Relies on `fit.shown` not exceeding the number of entries; the overflow chip takes the
    // entries from that index on, so none is listed twice.
    for (std::int64_t i = 0; i < fit.shown; ++i) chips.push_back(minimizedChip(entries[static_cast<std::size_t>(i)]));
    if (fit.overflow)
        chips.push_back(minimizedOverflowChip({entries.begin() + fit.shown, entries.end()}));
    const ViewColor accentColour = accent();
    const ViewColor caption = lit ? accentColour : UX::textSecondary;
    const ViewColor fill = lit ? withOpacity(accentColour, 0.18) : UX::white10;
    const ViewColor border = !dragging ? UX::white14 : withOpacity(accentColour, lit ? 1 : 0.6);
    ViewNode group = chipGroupBox(chipGroupID(MinimapHeaderPart::minimized), inlineRow, true,
                                  chipGroupLabel("Minimized", caption), std::move(chips), fill, border, dragging && !lit);
    if (!environment.reduceMotion) group.styleAnimation = UX::quickEaseOut;
    if (inlineRow) measureHeaderPart(group, MinimapHeaderPart::minimized);
    return zoneReader(std::move(group), minimizeZoneKey);
}

// Not a drop zone: it stays away when there are no snoozed windows, even during a tile drag, never
// lights up, and is returned without the reader that publishes bounds.
std::optional<ViewNode> MinimapView::snoozedChipGroup(bool inlineRow) {
    std::vector<MinimapMinimized> entries;
    for (const auto& entry : model.state().minimized)
        if (entry.snoozedUntil) entries.push_back(entry);
    if (entries.empty()) return std::nullopt;
    const auto fit = MinimapChipSlots::fit(static_cast<std::int64_t>(entries.size()),
                                           inlineRow ? std::nullopt : std::optional<double>(state.panelWidth - 36),
                                           chipSlot, chipGap, inlineRow ? std::optional<std::int64_t>(4) : std::nullopt);
    std::vector<ViewNode> chips;
    for (std::int64_t i = 0; i < fit.shown; ++i) chips.push_back(snoozedChip(entries[static_cast<std::size_t>(i)]));
    if (fit.overflow) chips.push_back(minimizedOverflowChip({entries.begin() + fit.shown, entries.end()}));
    ViewNode group = chipGroupBox(chipGroupID(MinimapHeaderPart::snoozed), inlineRow, true,
                                  chipGroupLabel("Snoozed", UX::textTertiary), std::move(chips),
                                  withOpacity(UX::white10, 0.6), withOpacity(UX::white14, 0.6), false);
    if (inlineRow) measureHeaderPart(group, MinimapHeaderPart::snoozed);
    return group;
}

std::optional<ViewNode> MinimapView::hiddenAppChipGroup(bool inlineRow) {
    const auto& apps = model.state().hiddenApps;
    if (apps.empty()) return std::nullopt;
    const auto fit = MinimapChipSlots::fit(static_cast<std::int64_t>(apps.size()),
                                           inlineRow ? std::nullopt : std::optional<double>(state.panelWidth - 36),
                                           chipSlot, chipGap, inlineRow ? std::optional<std::int64_t>(4) : std::nullopt);
    std::vector<ViewNode> chips;
    for (std::int64_t i = 0; i < fit.shown; ++i) chips.push_back(hiddenAppChip(apps[static_cast<std::size_t>(i)]));
    // The help lists the applications left out, one to a line with their window counts. With 9
    // applications and 3 shown, the chip reads "+6" and is labelled "6 more hidden apps"; it
    // counts applications, not their windows.
    if (fit.overflow) {
        std::string help;
        for (auto it = apps.begin() + fit.shown; it != apps.end(); ++it)
            help += (help.empty() ? "" : "\n") + hiddenAppDescription(it->name, it->windowCount);
        const auto left = static_cast<std::int64_t>(apps.size()) - fit.shown;
        chips.push_back(overflowChip(left, help, std::to_string(left) + " more hidden apps"));
    }
    ViewNode group = chipGroupBox(chipGroupID(MinimapHeaderPart::hidden), inlineRow, true,
                                  chipGroupLabel("Hidden", UX::textSecondary), std::move(chips), UX::white10, UX::white14,
                                  false);
    if (inlineRow) measureHeaderPart(group, MinimapHeaderPart::hidden);
    return group;
}

std::vector<ViewNode> MinimapView::chipGroups(bool inlineRow) {
    std::vector<ViewNode> groups;
    // The order in the braces is the order on screen. Each group is taken by value because the
    // elements of an initializer list are const and could not be moved from.
    for (auto group : {minimizedChipGroup(inlineRow), snoozedChipGroup(inlineRow), hiddenAppChipGroup(inlineRow),
                       floatingChipGroup(inlineRow)})
        if (group) groups.push_back(std::move(*group));
    return groups;
}

std::optional<ViewNode> MinimapView::stackedChipGroups() {
    auto groups = chipGroups(false);
    // Returning nothing, rather than an empty column, keeps the column's padding from taking up
    // room in the panel.
    if (groups.empty()) return std::nullopt;
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    column.id = "minimap-chip-column";
    column.spacing = 6;
    column.padding = {0, 12, 8, 12};
    column.fillsWidth = true;
    column.children = std::move(groups);
    return column;
}

// Stores the frames that `zoneReader` published and tells whether either one moved. A group that
// is no longer shown publishes nothing, so its frame falls back to a default rectangle and the
// drags stop testing against its former place.
bool MinimapView::chipZonesChanged(const ViewPreferences& preferences) {
    Rect floatZone;
    Rect minimizeZone;
    if (const auto found = preferences.find(chipZoneBounds); found != preferences.end()) {
        if (const auto f = found->second.find(floatZoneKey); f != found->second.end()) floatZone = f->second;
        if (const auto m = found->second.find(minimizeZoneKey); m != found->second.end()) minimizeZone = m->second;
    }
    // Compared before the two assignments below, which would make the result false every time if
    // they came first.
    const bool changed = !(floatZone == state.floatZoneFrame) || !(minimizeZone == state.minimizeZoneFrame);
    state.floatZoneFrame = floatZone;
    state.minimizeZoneFrame = minimizeZone;
    return changed;
}

}  // namespace kestrune
