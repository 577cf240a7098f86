/*
 * Lays out one permission row from its fixed texts and its current status. The status label and
 * the optional button are built first, because their measured widths decide how much room the
 * wrapping texts get. The parts are then added from left to right: symbol, texts, spacer, status,
 * button.
 */
#include "Kestrune/Onboarding/GateRowView.hpp"

#include "Kestrune/Onboarding/StatusLabel.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"

#include <algorithm>

namespace kestrune {

namespace {

constexpr double gateRowSpacing = 14, gateSymbolColumn = 30;
constexpr const char* ellipsis = "\u2026";

}  // namespace

std::string GateRowView::actionLabel(const std::string& actionTitle, const std::string& rowTitle) {
    std::string title = actionTitle;
    // The ellipsis takes several bytes in UTF-8, so its whole length is erased, not one char. Each
    // pass removes one and searches again until none is left: "Open…" with "Move and resize
    // windows" gives "Open for Move and resize windows".
    for (std::size_t at = title.find(ellipsis); at != std::string::npos; at = title.find(ellipsis))
        title.erase(at, std::string_view(ellipsis).size());
    return title + " for " + rowTitle;
}

ViewNode GateRowView::node(const ViewEnvironment& environment, const TextSystem& text) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const std::string id = nodeID(row.id);
    ViewNode line;
    line.kind = ViewNode::Kind::hstack;
    line.id = id;
    line.spacing = gateRowSpacing;
    line.padding = EdgeInsets{6, 0, 6, 0};
    line.fillsWidth = true;

    ViewNode mark;
    mark.kind = ViewNode::Kind::symbol;
    mark.id = id + ".symbol";
    mark.symbol = row.symbol;
    mark.symbolSize = ViewTextStyle::size(ViewTextStyle::title2);
    mark.symbolWeight = FontWeight::regular;
    mark.foreground = palette.accent;
    mark.fixedWidth = gateSymbolColumn;
    mark.accessibility.hidden = true;

    ViewNode label = StatusLabel{id + ".status", status, now}.node(environment);
    label.accessibility.hidden = true;

    std::optional<ViewNode> button;
    // Left empty when the status shows no action, so that the button takes no part in the
    // measuring or the children below.
    if (status.showsAction) {
        const std::string title = status.actionTitle.value_or(row.actionTitle);
        ViewPushButton push;
        push.id = id + ".action";
        push.title = title;
        push.width = 0;
        push.style = ViewPushButton::Style::bordered;
        push.accessibilityLabel = actionLabel(title, row.title);
        // The row is only a reference here, so the closure copies the action to be able to run
        // after the row is gone.
        push.action = [action = row.action](std::int64_t) {
            if (action) action();
        };
        button = push.node(environment);
    }

    // The texts take what the symbol, the status and the button leave, less the gaps around the spacer.
    double room = width - gateSymbolColumn - 3 * gateRowSpacing - ViewLayout::measure(label, std::nullopt, text).width;
    if (button) room -= ViewLayout::measure(*button, std::nullopt, text).width + gateRowSpacing;
    // A narrow row, or the default width of 0, would otherwise give the texts a tiny or negative
    // width.
    room = std::max(room, 40.0);

    const std::string shown = status.detail.value_or(row.detail);
    ViewNode texts;
    texts.kind = ViewNode::Kind::vstack;
    texts.id = id + ".texts";
    texts.alignment = ViewNode::Alignment::topLeading;
    texts.spacing = 3;
    texts.fixedWidth = room;
    ViewNode title = ViewTextStyle::text(id + ".title", row.title, ViewTextStyle::headline);
    title.text->maxWidth = room;
    title.text->wraps = true;
    title.foreground = palette.text;
    texts.children.push_back(std::move(title));
    ViewNode detail = ViewTextStyle::text(id + ".detail", shown, ViewTextStyle::subheadline);
    detail.text->maxWidth = room;
    detail.text->wraps = true;
    detail.foreground = palette.secondaryText;
    texts.children.push_back(std::move(detail));
    texts.accessibility.identifier = id + ".texts";
    // The status is spoken here, after the title and the group, which is why its drawn label is
    // hidden above.
    texts.accessibility.label =
        row.title + ", " + groupName.value_or(row.required ? "Required" : "Optional") + ", " + status.text;
    texts.accessibility.hint = shown;
    texts.accessibility.childrenKept = false;

    line.children.push_back(std::move(mark));
    line.children.push_back(std::move(texts));
    line.children.push_back(spacerNode());
    line.children.push_back(std::move(label));
    if (button) line.children.push_back(std::move(*button));
    return line;
}

}  // namespace kestrune
