/*
 * Builds the desktop preview card as a view tree from the pills' desktop records and the shared
 * State, and runs the rename offered in its header. A build looks the desktop up by index and puts
 * out a header, a summary if there is one, and the windows as icon tiles or as rows of cards.
 * Building only reads State; the handlers stored in the tree change it, and the change shows at
 * the next build. A rename starts in beginRename and ends in commitRename or cancelRename, with
 * handleKey feeding the draft in between.
 */
#include "Kestrune/MinimapPreviewCard/MinimapPreviewCardView.hpp"

#include "KestruneRules/DesktopNaming/DesktopLabel.hpp"
#include "Kestrune/Minimap/MinimapModel.hpp"
#include "Kestrune/MinimapPreviewCard/DesktopPreviewRows.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewTextField.hpp"
#include "KestruneRules/Minimap/DesktopPreviewBoard.hpp"

#include <algorithm>

namespace kestrune {

namespace {

constexpr double cardCornerRadius = 9;
// Equal to DesktopPreviewRows::maxRowLength, so a long summary wraps at the width the rows of
// cards may reach.
constexpr double maxSummaryWidth = 560;
// Limits for fitting the icon column: the height its tiles share, and the least height for one
// tile.
constexpr double columnMaxTotal = 220;
constexpr double columnMinEach = 26;

ViewColor level(UX::TextLevel textLevel, int osMajor) {
    return UX::resolvedColor(UX::textStyle(textLevel, osMajor));
}

ViewNode textNode(const std::string& id, const std::string& text, double size, FontWeight weight, ViewColor colour) {
    ViewNode node;
    node.kind = ViewNode::Kind::text;
    node.id = id;
    node.text = ViewText{{TextRun{text, size, weight}}, std::nullopt};
    node.foreground = colour;
    return node;
}

ViewNode symbolNode(const std::string& id, const std::string& name, double size, FontWeight weight, ViewColor colour) {
    ViewNode node;
    node.kind = ViewNode::Kind::symbol;
    node.id = id;
    node.symbol = name;
    node.symbolSize = size;
    node.symbolWeight = weight;
    node.foreground = colour;
    return node;
}

ViewShape roundedFill(double radius, ViewColor fill) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = radius;
    shape.fill = fill;
    shape.continuousCorners = true;
    return shape;
}

ViewShape roundedStroke(double radius, ViewColor stroke, double width) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = radius;
    shape.stroke = stroke;
    shape.strokeWidth = width;
    shape.continuousCorners = true;
    return shape;
}

/// A symbol in a small filled circle with a faint ring; the circle takes the click.
ViewNode iconButton(const std::string& id, const std::string& symbol, const std::string& help, int osMajor,
                    std::function<void()> action) {
    ViewNode button;
    button.kind = ViewNode::Kind::zstack;
    button.id = id;
    button.fixedWidth = 15;
    button.fixedHeight = 15;
    ViewShape fill;
    fill.kind = ShapeKind::circle;
    fill.fill = UX::white10;
    button.backgrounds = {fill};
    ViewShape ring;
    ring.kind = ShapeKind::circle;
    ring.stroke = UX::white14;
    ring.strokeWidth = 0.5;
    button.overlays = {ring};
    // Clicks in the corners of the 15-point square, outside the circle, are not the button's.
    button.hitShape = ShapeKind::circle;
    button.helpText = help;
    button.accessibility.identifier = id;
    // The symbol has no wording of its own, so the help text serves as the spoken label too.
    button.accessibility.label = help;
    button.onTap = std::move(action);
    button.children.push_back(
        symbolNode(id + "-symbol", symbol, 8, FontWeight::bold, level(UX::TextLevel::secondary, osMajor)));
    return button;
}

// Drops newlines at the front only: "\n\nab\n" becomes "ab\n", and a text of nothing but newlines
// becomes empty. Spaces are kept.
std::string trimmedNewlines(std::string text) {
    const auto first = text.find_first_not_of('\n');
    if (first == std::string::npos) return {};
    return text.substr(first);
}

}  // namespace

// Searches the pills on each call. No pills or no matching index gives none, which build answers
// with a placeholder and beginRename by doing nothing.
std::optional<MinimapDesktop> MinimapPreviewCardView::desktop() const {
    if (!pills) return std::nullopt;
    for (const MinimapDesktop& each : pills->desktops())
        if (each.index == desktopID) return each;
    return std::nullopt;
}

// Splits a summary at its first line break after any leading ones. "\nMail\n\nTwo drafts\nOne
// reply" gives "Mail" and "Two drafts\nOne reply"; "Mail\n" gives "Mail" and none; newlines alone
// give none for both.
std::pair<std::optional<std::string>, std::optional<std::string>> MinimapPreviewCardView::summaryLines(
    const std::string& summary) {
    const std::string text = trimmedNewlines(summary);
    if (text.empty()) return {};
    const auto breakAt = text.find('\n');
    if (breakAt == std::string::npos) return {text, std::nullopt};
    // When the break is the last character, breakAt + 1 equals the text's size, which substr
    // accepts and answers with an empty string.
    std::string rest = trimmedNewlines(text.substr(breakAt + 1));
    return {text.substr(0, breakAt), rest.empty() ? std::nullopt : std::optional(std::move(rest))};
}

// Fits the heights of the first columnLimit windows. Entry i belongs to windows[i], which build
// relies on when it pairs the two.
std::vector<double> MinimapPreviewCardView::columnLengths(const std::vector<MinimapPreviewWindow>& windows) {
    std::vector<double> heights;
    for (std::size_t i = 0; i < windows.size() && i < columnLimit; ++i) heights.push_back(windows[i].height);
    if (heights.empty()) return {};
    // The column is passed as a single row, because rowLengths works on a list of rows; the first
    // row of the result is the column again.
    const auto rows = DesktopPreviewBoard::rowLengths({heights}, columnMaxTotal, columnMinEach, columnMinEach);
    return rows.empty() ? std::vector<double>{} : rows.front();
}

// Starts the draft from the normalised custom name, or from nothing when the desktop has none. The
// callbacks run while editing is still false, so a commit or cancel set off from inside them
// returns at once.
void MinimapPreviewCardView::beginRename() const {
    const auto shown = desktop();
    if (!shown) return;
    state->draftName = shown->customName ? DesktopLabel::normalized(*shown->customName).value_or("") : "";
    if (onBeginEdit) onBeginEdit();
    if (onInteractionBegan) onInteractionBegan();
    if (onEditingChange) onEditingChange(true);
    state->editing = true;
    state->nameFieldFocused = true;
}

// Ends the rename and sends the draft as typed, an empty one included, to the model.
void MinimapPreviewCardView::commitRename() const {
    if (!state->editing) return;
    // Cleared before the callbacks run, so that a loss of focus they cause cannot commit a second
    // time.
    state->editing = false;
    state->nameFieldFocused = false;
    const auto shown = desktop();
    // With the model or the desktop gone the name is dropped, but the callbacks below still run,
    // so whoever was told of the beginning also hears of the end.
    if (const auto held = model.lock(); held && shown && held->onRenameDesktop)
        held->onRenameDesktop(shown->spaceID, state->draftName);
    if (onEndEdit) onEndEdit();
    if (onInteractionEnded) onInteractionEnded();
    if (onEditingChange) onEditingChange(false);
}

// Ends like commitRename, with the same callbacks in the same order, but tells the model nothing
// and throws the draft away.
void MinimapPreviewCardView::cancelRename() const {
    if (!state->editing) return;
    state->editing = false;
    state->nameFieldFocused = false;
    state->draftName.clear();
    if (onEndEdit) onEndEdit();
    if (onInteractionEnded) onInteractionEnded();
    if (onEditingChange) onEditingChange(false);
}

// Leaving the field accepts the draft, as Return does. The check in commitRename makes a call
// outside a rename harmless.
void MinimapPreviewCardView::focusLost() const {
    if (state->editing) commitRename();
}

// True means the event was used up, upon which the host rebuilds the tree. Outside a rename, or
// with the field unfocused, events pass through with false.
bool MinimapPreviewCardView::handleKey(const PanelEvent& event) const {
    if (!state->editing || !state->nameFieldFocused) return false;
    if (event.kind == PanelEvent::Kind::cancelOperation) {
        cancelRename();
        return true;
    }
    if (event.kind == PanelEvent::Kind::resignedKey) {
        focusLost();
        // Losing key status is acted on but not used up, so the host goes on to its pointer
        // handling.
        return false;
    }
    if (event.kind != PanelEvent::Kind::keyDown) return false;
    // The draft is edited in place, so a plain change needs no further step here; Return and
    // Escape end the rename.
    switch (ViewTextField::apply(state->draftName, event)) {
        case ViewTextField::Edit::changed: return true;
        case ViewTextField::Edit::returnKey: commitRename(); return true;
        case ViewTextField::Edit::escape: cancelRename(); return true;
        case ViewTextField::Edit::none: return false;
    }
    return false;
}

// Called for entering and for moving within a tile, so onWindowHover can be called repeatedly for
// one window.
void MinimapPreviewCardView::tileHover(const MinimapPreviewWindow& window, bool inside) const {
    if (inside) {
        state->hoverTileID = window.id;
        const auto shown = desktop();
        if (onWindowHover) onWindowHover(window, shown && shown->isCurrent);
        return;
    }
    // Going from one tile to the next, the new tile's entry may arrive before the old one's exit.
    // After entering 7 and then 9, the exit of 7 is ignored since 9 is held by now; only the exit
    // of 9 ends the hover.
    if (state->hoverTileID != window.id) return;
    state->hoverTileID.reset();
    if (onWindowHoverEnd) onWindowHoverEnd();
}

ViewNode MinimapPreviewCardView::build(ViewImageCache& images) const {
    const auto shown = desktop();
    const auto hover = onCardHover;
    const auto cardHover = [hover](bool inside) {
        if (hover) hover(inside);
    };
    // Without its desktop the card becomes a box of at least 1 by 1 point with the same id and
    // hover handler, so the tree still has a root and the pointer is still reported.
    if (!shown) {
        ViewNode placeholder;
        placeholder.kind = ViewNode::Kind::box;
        placeholder.id = "preview-card";
        placeholder.minWidth = 1;
        placeholder.minHeight = 1;
        placeholder.onHover = cardHover;
        return placeholder;
    }
    const MinimapDesktop& desk = *shown;
    const ViewColor secondary = level(UX::TextLevel::secondary, osMajor);
    const ViewColor tertiary = level(UX::TextLevel::tertiary, osMajor);
    // None when there is no name or normalising leaves nothing of it; this decides on both the
    // auto-named marker and the clear button.
    const auto custom = desk.customName ? DesktopLabel::normalized(*desk.customName) : std::nullopt;
    const std::string number = std::to_string(desk.number);
    // The handlers stay in the tree after this call, and the host may assign another card over
    // this one, so they hold a copy. The copy shares the state pointer, so a rename begun through
    // it is seen by the next build.
    const MinimapPreviewCardView self = *this;
    const std::weak_ptr<MinimapModel> weakModel = model;
    const SpaceId space = desk.spaceID;
    // Wraps a step so that it looks for the model when clicked, not now, and does nothing if the
    // model has gone. The weak pointer keeps the tree from holding the model alive.
    const auto withModel = [weakModel](auto step) {
        return [weakModel, step] {
            if (const auto held = weakModel.lock()) step(*held);
        };
    };

    ViewNode card;
    card.kind = ViewNode::Kind::vstack;
    card.id = "preview-card";
    card.alignment = ViewNode::Alignment::topLeading;
    card.spacing = 4;
    card.padding = EdgeInsets{5, 6, 5, 6};
    // The glass is the panel background's fill here: no blur exists.
    card.backgrounds = {roundedFill(cardCornerRadius, UX::PanelBackground{}.layers().fill)};
    card.overlays = {roundedStroke(cardCornerRadius, osMajor >= 26 ? withOpacity(UX::white, 0.16) : UX::white24, 0.5)};
    // Uses the radius of the fill and the stroke, so that children are cut off along the same
    // curve as the card's edge.
    card.clipShape = roundedFill(cardCornerRadius, UX::white);
    card.onHover = cardHover;

    // The header.
    ViewNode header;
    header.kind = ViewNode::Kind::hstack;
    header.id = "preview-card-header";
    header.spacing = 6;
    // During a rename the field stands in for the marker, the title and the buttons beside it; the
    // close buttons further on stay.
    if (state->editing) {
        ViewTextField field;
        field.id = "preview-card-name-field";
        field.text = state->draftName;
        field.placeholder = "Desktop " + number;
        field.focused = state->nameFieldFocused;
        field.width = vertical ? railFieldWidth : fieldWidth;
        field.height = 18;
        field.fontSize = 10;
        ViewNode node = field.node();
        node.padding = EdgeInsets{2, 5, 2, 5};
        node.backgrounds = {roundedFill(5, UX::white10)};
        node.overlays = {roundedStroke(5, UX::white24, 0.75)};
        header.children.push_back(std::move(node));
    } else {
        if (desk.nameIsAI && custom) {
            ViewNode marker = symbolNode("preview-card-auto-named", "sparkles", 9, FontWeight::regular, secondary);
            marker.helpText = "Auto-named \u2014 edit to make it yours";
            marker.accessibility.identifier = marker.id;
            header.children.push_back(std::move(marker));
        }
        ViewNode title = textNode("preview-card-title", DesktopLabel::full(desk.customName, desk.number), 10,
                                  FontWeight::semibold, secondary);
        title.text->lineLimit = 1;
        header.children.push_back(std::move(title));
        header.children.push_back(iconButton("preview-card-rename", "pencil", "Rename Desktop " + number, osMajor,
                                             [self] { self.beginRename(); }));
        header.children.push_back(iconButton("preview-card-suggest", "wand.and.stars",
                                             "Suggest a name from this desktop's contents", osMajor,
                                             withModel([space](MinimapModel& m) {
                                                 if (m.onSuggestName) m.onSuggestName(space);
                                             })));
        if (custom)
            header.children.push_back(iconButton("preview-card-clear", "eraser", "Clear custom name", osMajor,
                                                 withModel([space](MinimapModel& m) {
                                                     if (m.onClearDesktopName) m.onClearDesktopName(space);
                                                 })));
    }
    // Closing the desktop is offered only while there is another one.
    const bool several = pills && pills->desktops().size() >= 2;
    // The spacer is added only when at least one close button follows it.
    if (desk.closableWindowCount > 0 || several) {
        ViewNode spacer = spacerNode();
        spacer.minWidth = 6;
        header.children.push_back(std::move(spacer));
        const auto dismiss = onDismiss;
        if (desk.closableWindowCount >= 1) {
            const std::int64_t count = desk.closableWindowCount;
            // The label follows the count: "Close all 1 window on Desktop 2", but "Close all 3
            // windows on Desktop 2".
            header.children.push_back(iconButton(
                "preview-card-close-all", "rectangle.stack.badge.minus",
                "Close all " + std::to_string(count) + " window" + (count == 1 ? "" : "s") + " on Desktop " + number,
                osMajor, [weakModel, space, dismiss] {
                    if (const auto held = weakModel.lock(); held && held->onCloseAllWindows)
                        held->onCloseAllWindows(space);
                    // The card is dismissed after the model has been told, and also when there was
                    // no model or handler to tell.
                    if (dismiss) dismiss();
                }));
        }
        if (several)
            header.children.push_back(iconButton("preview-card-close-desktop", "xmark", "Close Desktop " + number,
                                                 osMajor, [weakModel, space, dismiss] {
                                                     if (const auto held = weakModel.lock();
                                                         held && held->onRemoveDesktop)
                                                         held->onRemoveDesktop(space);
                                                     if (dismiss) dismiss();
                                                 }));
    }
    card.children.push_back(std::move(header));

    // The summary.
    if (desk.summary) {
        const auto [first, rest] = summaryLines(*desk.summary);
        // A summary of newlines alone gives neither part; skipping the stack then keeps the card's
        // spacing from leaving a gap.
        if (first || rest) {
            ViewNode summary;
            summary.kind = ViewNode::Kind::vstack;
            summary.id = "preview-card-summary";
            summary.alignment = ViewNode::Alignment::topLeading;
            summary.spacing = 2;
            summary.maxWidth = maxSummaryWidth;
            summary.padding = EdgeInsets{0, 4, 0, 4};
            const auto wrapped = [&](const std::string& id, const std::string& text, double size, ViewColor colour,
                                     int lines) {
                ViewNode node = textNode(id, text, size, FontWeight::regular, colour);
                node.text->wraps = true;
                node.text->lineLimit = lines;
                // The padding takes 4 points on either side, so 552 of the 560 are left for the
                // text.
                node.text->maxWidth = maxSummaryWidth - 8;
                node.fixedVerticalSize = true;
                return node;
            };
            if (first) summary.children.push_back(wrapped("preview-card-summary-first", *first, 10, secondary, 2));
            if (rest) summary.children.push_back(wrapped("preview-card-summary-rest", *rest, 9, tertiary, 8));
            card.children.push_back(std::move(summary));
        }
    }

    // The windows.
    const auto& windows = desk.previewWindows;
    const auto jump = onJump;
    // There are three layouts: a note when there are no windows, a column of icons for a vertical
    // strip, and rows of cards otherwise. A single window with a lane rules the column out,
    // because the column has no way to show lanes.
    if (windows.empty()) {
        ViewNode none = textNode("preview-card-no-windows", "No windows", 10, FontWeight::medium, tertiary);
        none.padding = EdgeInsets{0, 4, 0, 4};
        none.fixedHeight = 24;
        card.children.push_back(std::move(none));
    } else if (vertical && std::none_of(windows.begin(), windows.end(),
                                        [](const MinimapPreviewWindow& w) { return w.lane.has_value(); })) {
        ViewNode column;
        column.kind = ViewNode::Kind::vstack;
        column.id = "preview-card-column";
        column.alignment = ViewNode::Alignment::topLeading;
        column.spacing = 3;
        column.fillsWidth = true;
        const auto lengths = columnLengths(windows);
        // Runs over the lengths, not the windows, because there are at most columnLimit of them.
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const MinimapPreviewWindow& window = windows[i];
            const double side = columnIconSide(lengths[i]);
            ViewNode tile;
            tile.kind = ViewNode::Kind::zstack;
            tile.id = "preview-card-tile-" + std::to_string(window.id);
            tile.fillsWidth = true;
            tile.fixedHeight = lengths[i];
            tile.backgrounds = window.isFocused ? selectionHighlight(8, accent)
                                                : std::vector<ViewShape>{roundedFill(8, UX::white10)};
            if (!window.isFocused) tile.overlays = {roundedStroke(8, UX::white14, 0.5)};
            tile.hitShape = ShapeKind::roundedRect;
            tile.hitCornerRadii = {8, 8, 8, 8};
            tile.helpText = window.title.empty() ? window.appName : window.title;
            tile.accessibility.identifier = tile.id;
            if (window.icon) {
                tile.children.push_back(images.node(*window.icon, {side, side}));
                tile.children.back().id = tile.id + "-icon";
            } else {
                // A window without an icon gets a square of the same side and id, so the tile
                // looks alike either way.
                ViewNode square;
                square.kind = ViewNode::Kind::box;
                square.id = tile.id + "-icon";
                square.minWidth = side;
                square.minHeight = side;
                square.backgrounds = {roundedFill(3, UX::white16)};
                tile.children.push_back(std::move(square));
            }
            // The window is copied into the handlers, as the local desktop record it comes from
            // ends with this call.
            tile.onHover = [self, window](bool inside) { self.tileHover(window, inside); };
            tile.onMove = [self, window](Point, double) { self.tileHover(window, true); };
            tile.moveHorizontal = true;
            tile.onTap = [jump, space, id = window.id] {
                if (jump) jump(space, id);
            };
            column.children.push_back(std::move(tile));
        }
        // Windows past the limit are only counted: two too many read "+2 more".
        if (windows.size() > columnLimit) {
            ViewNode more = textNode("preview-card-more", "+" + std::to_string(windows.size() - columnLimit) + " more",
                                     9, FontWeight::medium, tertiary);
            more.padding = EdgeInsets{0, 4, 0, 0};
            column.children.push_back(std::move(more));
        }
        card.children.push_back(std::move(column));
    } else {
        DesktopPreviewRows rows;
        rows.windows = windows;
        // Raises the least card width from its default of 0 to 150. hiddenCount stays 0, because
        // all windows are handed over and none is left to count.
        rows.absoluteMin = DesktopPreviewRows::minEach;
        // Goes through tileHover like the column's tiles, so hoverTileID is kept the same way in
        // both layouts.
        rows.onHover = [self](const MinimapPreviewWindow& window, bool inside) { self.tileHover(window, inside); };
        rows.onTap = [jump, space](const MinimapPreviewWindow& window) {
            if (jump) jump(space, window.id);
        };
        card.children.push_back(rows.build("preview-card-rows", accent, osMajor, images));
    }
    return card;
}

}  // namespace kestrune
