/*
 * Builds the desktop preview card as a view tree and hosts that tree in a panel. build() stacks
 * the title and the tile rows, or a placeholder, under a hover area covering the card. The host
 * passes panel events into the tree, whose tiles call back through closures holding the hover
 * state and single callbacks. setCard swaps in the host's own state before rebuilding, so the
 * hovered tile is remembered from card to card.
 */
#include "Kestrune/MenuBarDesktopPreview/MenuBarPreviewCard.hpp"

#include "Kestrune/MinimapPreviewCard/DesktopPreviewRows.hpp"
#include "Kestrune/Overlays/HoverReporter.hpp"
#include "Kestrune/Views/PanelPointerEvent.hpp"
#include "Kestrune/Views/UX.hpp"
#include "KestruneRules/Minimap/DesktopPreviewBoard.hpp"

#include <map>

namespace kestrune {

namespace {

// Shared by the fill, the stroke and the clip shape, so their corners coincide.
constexpr double menuCardRadius = 9;
/// The narrowest tile of the card's rows.
constexpr double menuCardTileMin = 46;

ViewNode menuCardText(const std::string& id, const std::string& text, FontWeight weight, ViewColor colour) {
    ViewNode node;
    node.kind = ViewNode::Kind::text;
    node.id = id;
    node.text = ViewText{{TextRun{text, 10, weight}}, std::nullopt};
    node.foreground = colour;
    return node;
}

ViewShape menuCardShape(std::optional<ViewColor> fill, std::optional<ViewColor> stroke, double width) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = menuCardRadius;
    shape.fill = fill;
    shape.stroke = stroke;
    shape.strokeWidth = width;
    shape.continuousCorners = true;
    return shape;
}

}  // namespace

// Counts the full list, not the capped rows: 23 windows in one lane still read "23 windows"
// although fewer tiles are drawn.
std::string MenuBarPreviewCard::title(const MenuBarDesktopPreviewData& data) {
    const std::string desktop = "Desktop " + std::to_string(data.number);
    if (data.windows.empty()) return desktop;
    if (data.windows.size() == 1) return desktop + " \u2014 1 window";
    return desktop + " \u2014 " + std::to_string(data.windows.size()) + " windows";
}

namespace {

// Enter and exit can arrive out of order. For enter A, enter B, exit A, exit B, the state goes A,
// B, B, empty: A's exit is dropped without a report, and only B's exit reports false. The state
// changes before each report, so the callback already sees the new value.
void menuCardTileHover(MenuBarPreviewCard::State& state,
                       const std::function<void(const MinimapPreviewWindow&, bool)>& report,
                       const MinimapPreviewWindow& window, bool inside) {
    if (inside) {
        state.hoverTileID = window.id;
        if (report) report(window, true);
        return;
    }
    // A late exit of the tile before never ends the one now hovered.
    if (state.hoverTileID != window.id) return;
    state.hoverTileID.reset();
    if (report) report(window, false);
}

/// No lane holds more windows than a row shows.
bool menuCardLanesFit(const std::vector<MinimapPreviewWindow>& windows) {
    // With 10 windows or fewer in total no lane can exceed 10, so the counting is skipped.
    if (static_cast<std::int64_t>(windows.size()) <= MenuBarPreviewCard::tilesPerRow) return true;
    std::map<std::optional<std::int64_t>, std::int64_t> counts;
    // Windows without a lane share the empty key and count as one lane. Twelve windows split 6 and
    // 6 fit; eleven in a single lane fail at the eleventh.
    for (const auto& window : windows)
        if (++counts[window.lane] > MenuBarPreviewCard::tilesPerRow) return false;
    return true;
}

}  // namespace

// Takes the same path as the tiles' own closures, so both follow one hover state. state must not
// be null.
void MenuBarPreviewCard::tileHover(const MinimapPreviewWindow& window, bool inside) const {
    menuCardTileHover(*state, onWindowHover, window, inside);
}

ViewNode MenuBarPreviewCard::build(ViewImageCache& images) const {
    const auto level = [&](UX::TextLevel textLevel) { return UX::resolvedColor(UX::textStyle(textLevel, osMajor)); };

    ViewNode content;
    content.kind = ViewNode::Kind::vstack;
    content.id = "menubar-preview-content";
    content.alignment = ViewNode::Alignment::topLeading;
    content.spacing = 4;
    content.padding = EdgeInsets{5, 6, 5, 6};
    content.children.push_back(
        menuCardText("menubar-preview-title", title(data), FontWeight::semibold, level(UX::TextLevel::secondary)));
    if (!data.windows.empty()) {
        DesktopPreviewRows rows;
        // The rows group the windows by lane themselves: only a lane over the cap needs them capped first.
        if (menuCardLanesFit(data.windows)) {
            rows.windows = data.windows;
        } else {
            auto capped = DesktopPreviewBoard::cappedWindows(data.windows, tilesPerRow,
                                                             [](const MinimapPreviewWindow& w) { return w.lane; });
            // hiddenCount is set only on this path; otherwise the rows keep their default, since
            // nothing was left out.
            rows.windows = std::move(capped.windows);
            rows.hiddenCount = capped.hiddenCount;
        }
        rows.absoluteMin = menuCardTileMin;
        // Every tile keeps a copy of this: the state and the callback, not the card and its windows.
        rows.onHover = [tileState = state, report = onWindowHover](const MinimapPreviewWindow& window, bool inside) {
            menuCardTileHover(*tileState, report, window, inside);
        };
        rows.onTap = [jump = onJump](const MinimapPreviewWindow& window) {
            if (jump) jump(window.id);
        };
        content.children.push_back(rows.build("menubar-preview-rows", accent, osMajor, images));
    } else {
        ViewNode empty =
            menuCardText("menubar-preview-empty", "No windows", FontWeight::medium, level(UX::TextLevel::tertiary));
        empty.padding = EdgeInsets{0, 4, 0, 4};
        empty.fixedHeight = 24;
        content.children.push_back(std::move(empty));
    }

    HoverReporter reporter;
    reporter.onHover = [hover = onHover](bool inside) {
        if (hover) hover(inside);
    };
    reporter.horizontal = true;
    // A zero size asks for no room, so the content alone sets the card's ideal size; the two fill
    // flags then stretch the area over it.
    ViewNode hoverArea = reporter.build("menubar-preview-hover", Size{0, 0});
    hoverArea.fillsWidth = true;
    hoverArea.fillsHeight = true;

    ViewNode card;
    card.kind = ViewNode::Kind::zstack;
    card.id = "menubar-preview-card";
    card.alignment = ViewNode::Alignment::topLeading;
    // Glass and the panel background alike draw the panel's translucent fill here.
    card.backgrounds = {menuCardShape(UX::PanelBackground{}.layers().fill, std::nullopt, 0)};
    card.overlays = {menuCardShape(std::nullopt, osMajor >= 26 ? withOpacity(UX::white, 0.16) : UX::white24, 0.5)};
    card.clipShape = menuCardShape(UX::white, std::nullopt, 0);
    card.children.push_back(std::move(content));
    // Added after the content so that it lies on top and sees the pointer over the whole card.
    card.children.push_back(std::move(hoverArea));
    return card;
}

MenuBarPreviewCardHost::MenuBarPreviewCardHost(const TextSystem& text, std::function<double()> now)
    : host_(text, std::move(now)) {
    // The closure captures this, so the host must stay at one address. card_ and images_ are
    // declared before host_ and therefore exist whenever the root is built.
    host_.setRoot([this] { return card_.build(images_); });
}

void MenuBarPreviewCardHost::attachPanel(ViewCommits& commits, Logger& logger, PanelId panel) {
    ViewHost* view = &host_;
    // The draw callback holds a plain pointer to host_. content_ is declared last and so is
    // destroyed first, before that pointer could dangle.
    content_ = std::make_unique<PanelContentHost>(commits, logger, panel, [view](cairo_t* cr) { view->draw(cr); });
}

void MenuBarPreviewCardHost::setCard(MenuBarPreviewCard card) {
    card_ = std::move(card);
    // Must precede refresh(), because build() copies this pointer into the tile closures; later,
    // the tiles would write to the discarded card's state.
    card_.state = state_;
    refresh();
}

void MenuBarPreviewCardHost::refresh() {
    // Rebuilt even without a panel, so the size can be measured before attachPanel; only the
    // drawing part needs content_.
    host_.rebuild();
    if (content_) {
        content_->frameChanged(true);
        content_->invalidate();
    }
}

// Reads the frame of the last layout, so a new card must go through setCard first.
Size MenuBarPreviewCardHost::fittingSize() const {
    const Rect frame = host_.tree().frame;
    return {frame.width(), frame.height()};
}

bool MenuBarPreviewCardHost::handle(const PanelEvent& event, double height) {
    const auto pointer = viewPointerEvent(event, height);
    // Events that have no pointer form are reported as not handled. All others count as handled,
    // whether or not a tile was hit.
    if (!pointer) return false;
    host_.handle(*pointer);
    if (content_) content_->invalidate();
    return true;
}

}  // namespace kestrune
