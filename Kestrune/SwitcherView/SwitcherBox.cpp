/*
 * Builds the node tree of one window card and keeps its unchanged part from one rebuild to the
 * next. A card's body wraps an inner look, made of the tile and at times a ring or a badge, and
 * adds what carries handlers or identity: the hover reporter, the tap, the accessibility and the
 * drag report. Because the look holds none of these, SwitcherBoxLooks can hand the same subtree in
 * again while its inputs are equal. A rebuild calls startBuild first, then asks for or carries
 * each window's look, which moves it from last_ to next_; what stays behind in last_ is freed by
 * the following startBuild.
 */
#include "Kestrune/SwitcherView/SwitcherBox.hpp"

#include "Kestrune/Overlays/HoverReporter.hpp"
#include "Kestrune/Previews/WindowTile.hpp"
#include "Kestrune/QuickJumpController/QuickJumpBadgeView.hpp"
#include "Kestrune/SwitcherView/SwitcherPreferences.hpp"
#include "Kestrune/Views/UX.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace kestrune {
namespace {

// Doubles as a marker: shownLabel treats a label with this text as none, while accessibilityLabel
// says it in jump mode when the card has no label.
constexpr const char* unavailableBoxLabel = "Unavailable";

/// The look's tile of the window with these flags, its icon only when `withIcon`.
WindowTile boxTile(const SwitcherWindow& window, const SwitcherBoxLookFlags& flags, bool withIcon) {
    WindowTile tile;
    if (withIcon) tile.icon = window.icon;
    tile.title = window.title;
    tile.appName = window.appName;
    tile.minimized = window.minimized;
    // The first flag that holds decides, so a matched card under the pointer keeps the matched
    // style and hovering does not change it.
    tile.style = flags.selected  ? WindowTile::Style::selected
                 : flags.matched ? WindowTile::Style::matched
                 : flags.hovered ? WindowTile::Style::hovered
                                 : WindowTile::Style::rest;
    tile.cornerRadii = {SwitcherBox::cornerRadius, SwitcherBox::cornerRadius, SwitcherBox::cornerRadius,
                        SwitcherBox::cornerRadius};
    if (flags.jumping) tile.restFill = ViewColor{0, 0, 0, 0};
    // In jump mode the label goes to the tile itself, and look then adds no badge, so the label is
    // drawn once.
    if (flags.jumping) tile.trailingJumpLabel = SwitcherBox::shownLabel(flags.jumpLabel);
    tile.jumpKeycapStyle = flags.jumpKeycapStyle == SwitcherJumpKeycapStyleToken::accent
                               ? WindowTile::KeycapStyle::accent
                               : WindowTile::KeycapStyle::neutral;
    tile.topAligned = false;
    tile.minIconTextW = 0;
    tile.minIconW = 0;
    return tile;
}

/// A node that fills the frame its parent places it at.
void fillFrame(ViewNode& node) {
    // Placement and fixed sizes are cleared as well as the fill set, so that a node built at a
    // definite size keeps no trace of it. A length left behind would tie a framed look to one
    // size.
    node.placedAt.reset();
    node.minWidth = 0;
    node.minHeight = 0;
    node.fixedWidth.reset();
    node.fixedHeight.reset();
    node.fillsWidth = true;
    node.fillsHeight = true;
}

}  // namespace

std::optional<WindowTileLayout> SwitcherBox::framedLook(const SwitcherWindow& window, const SwitcherBoxLookFlags& flags,
                                                        Size size, const TextSystem* text) {
    // The ring and the badge stand at lengths of the card's size.
    if (flags.multiSelected || (!flags.jumping && shownLabel(flags.jumpLabel))) return std::nullopt;
    // The tile goes without its icon here, so the layout given cannot depend on the icon. In jump
    // mode a label does not rule framing out, since it is part of this tile and not a badge.
    return boxTile(window, flags, false).framedLayout(size, text);
}

std::string SwitcherBox::identifier() const { return "switcher-window-" + std::to_string(window.windowID); }

std::optional<std::string> SwitcherBox::shownLabel(const std::optional<std::string>& label) {
    if (!label || label->empty() || *label == unavailableBoxLabel) return std::nullopt;
    return label;
}

std::string SwitcherBox::accessibilityLabel() const {
    // An untitled window goes by its app name, which is then said twice: app "Editor" with no
    // title gives "Editor, Editor".
    const std::string& title = window.title.empty() ? window.appName : window.title;
    std::string label;
    // The fixed words and separators take at most 28 characters, so 64 leaves 36 for a jump label.
    // A longer one only makes the string grow.
    label.reserve(64 + window.appName.size() + title.size() + destinationLabel.size());
    if (jumping) {
        label += "Quick Jump ";
        // Both branches are views, so neither text is copied into a temporary. Jumping with label
        // "B", app "Editor", title "notes", minimized on "Desktop 2" reads "Quick Jump B, Editor,
        // notes, minimized, Desktop 2".
        label += jumpLabel ? std::string_view(*jumpLabel) : std::string_view(unavailableBoxLabel);
        label += ", ";
    }
    label += window.appName;
    label += ", ";
    label += title;
    if (window.minimized) label += ", minimized";
    label += ", ";
    label += destinationLabel;
    return label;
}

// Follows the label's presence alone, in jump mode or out of it, and does not pass through
// shownLabel as the badge does.
std::string SwitcherBox::accessibilityValue() const { return jumpLabel ? "Quick Jump " + *jumpLabel : std::string(); }

ViewNode SwitcherBox::look(const std::string& id, Size size, ViewColor accent, ViewImageCache& images,
                           const TextSystem* text, const std::optional<WindowTileLayout>& framed) const {
    ViewNode card;
    look(card, id, size, accent, images, text, framed);
    return card;
}

void SwitcherBox::look(ViewNode& card, const std::string& id, Size size, ViewColor accent, ViewImageCache& images,
                       const TextSystem* text, const std::optional<WindowTileLayout>& framed) const {
    // The flags are taken at this moment, the owner's hover slot included, so a later change of
    // the slot shows only once the look is built again.
    const WindowTile tile = boxTile(window, lookFlags(), true);

    card.id = id;
    card.kind = ViewNode::Kind::zstack;
    card.alignment = ViewNode::Alignment::topLeading;
    if (framed) {
        fillFrame(card);
    } else {
        card.fixedWidth = size.width;
        card.fixedHeight = size.height;
    }
    // The tile, the ring and the badge: room for all, so none is moved again.
    card.children.reserve(3);
    ViewNode& shown = card.children.emplace_back();
    tile.build(shown, id + "-tile", size, accent, images, text, framed);
    // A framed tile is left unplaced, because a placement would write this size into a tree meant
    // to serve others.
    if (!framed) shown.placedAt = Rect{{0, 0}, size};
    card.hitShape = ShapeKind::roundedRect;
    // In jump mode the corners are square, so the whole rectangle takes the click. body gives the
    // outer card the same radius, and the two should change together.
    const double radius = jumping ? 0 : cornerRadius;
    card.hitCornerRadii = {radius, radius, radius, radius};
    // A selected card stays at full opacity even when the filter leaves it out; a merely hovered
    // one is dimmed.
    if (filtering && !matched && !selected) card.opacity = dimmedOpacity;
    if (multiSelected) {
        ViewNode& ring = card.children.emplace_back();
        ring.id = id + "-ring";
        ring.kind = ViewNode::Kind::box;
        // Inset by 1 on each side: a 200 by 120 card gets a 198 by 118 ring at (1, 1). The lower
        // bound keeps a card under 2 wide or high from a negative size.
        ring.placedAt = Rect{1, 1, std::max(0.0, size.width - 2), std::max(0.0, size.height - 2)};
        ViewShape stroke;
        stroke.kind = ShapeKind::roundedRect;
        stroke.cornerRadius = cornerRadius;
        stroke.continuousCorners = true;
        stroke.stroke = accent;
        stroke.strokeWidth = 1.5;
        ring.overlays = {stroke};
        ring.allowsHitTesting = false;
    }
    // Restyling eases on a change of the selection; the runtime eases every
    // change of the card's shapes and opacity, which only that restyle moves.
    if (!reduceMotion) card.styleAnimation = UX::quickEaseOut;
    // Outside jump mode the label is a badge; in it, the tile's keycap.
    if (!jumping)
        if (const auto label = shownLabel(jumpLabel)) {
            // The badge is pushed into the top trailing corner by two spacers, one ahead of the
            // column in the row and one below the badge in the column.
            ViewNode& corner = card.children.emplace_back();
            corner.kind = ViewNode::Kind::hstack;
            corner.placedAt = Rect{{0, 0}, size};
            corner.padding = {3, 0, 0, 3};
            corner.children.reserve(2);
            corner.children.emplace_back().kind = ViewNode::Kind::spacer;
            ViewNode& column = corner.children.emplace_back();
            column.kind = ViewNode::Kind::vstack;
            // The 3 taken off matches the row's padding, so a 120 high card has a 117 high column,
            // and a card lower than 3 gets zero.
            column.fixedHeight = std::max(0.0, size.height - 3);
            column.children.reserve(2);
            ViewNode& badge =
                column.children.emplace_back(quickJumpBadgePlate(QuickJumpBadge{label, window.windowID}, size.width));
            badge.id = id + "-badge";
            badge.allowsHitTesting = false;
            column.children.emplace_back().kind = ViewNode::Kind::spacer;
            corner.allowsHitTesting = false;
        }
}

ViewNode SwitcherBox::body(Size size, ViewColor accent, ViewImageCache& images, const TextSystem* text,
                           SwitcherBoxLooks* looks, const std::optional<WindowTileLayout>& framed) const {
    ViewNode card;
    body(card, nullptr, size, accent, images, text, looks, framed);
    return card;
}

void SwitcherBox::body(ViewNode& card, ViewNode* first, Size size, ViewColor accent, ViewImageCache& images,
                       const TextSystem* text, SwitcherBoxLooks* looks,
                       const std::optional<WindowTileLayout>& framed) const {
    const std::string name = identifier();
    card.id = name;
    card.kind = ViewNode::Kind::zstack;
    card.alignment = ViewNode::Alignment::topLeading;
    if (framed) {
        fillFrame(card);
    } else {
        card.fixedWidth = size.width;
        card.fixedHeight = size.height;
    }
    // The block's menu reporter, the look and the hover: room for all, so none is moved again.
    card.children.reserve(3);
    // The caller's node is moved from here and must not be used afterwards.
    if (first) card.children.push_back(std::move(*first));
    if (looks) {
        card.children.push_back(looks->look(*this, name + "-look", size, accent, images, text, framed));
    } else {
        card.children.push_back(look(name + "-look", size, accent, images, text, framed));
        // Only this branch places the look, since SwitcherBoxLooks::look has already placed the
        // one it returns.
        if (!framed) card.children.back().placedAt = Rect{{0, 0}, size};
    }
    // Dragged, it stays in place unseen while the overlay draws its copy.
    if (dragScale) card.opacity = 0;
    HoverReporter reporter;
    reporter.horizontal = true;
    reporter.movesKeepTree = true;
    // The layout's first word (the pointer is not here) is no leave.
    reporter.onHover = [slot = hovering, report = onHoverPreview](bool inside) {
        // The handler holds the slot's address and a copy of the callback, not the box, so the
        // slot must outlive the tree while the box need not. With a slot, a repeated state is
        // dropped; without one, each report is passed on.
        if (slot) {
            if (*slot == inside) return;
            *slot = inside;
        }
        if (report) report(inside);
    };
    reporter.onMove = [report = onHoverPreview](Point, double) {
        // A move reports true again without reading or writing the slot, so the callback must bear
        // repeated calls.
        if (report) report(true);
    };
    card.children.push_back(std::move(reporter).build(name + "-hover", size));
    // The reporter was built at a definite size, which a framed card has to drop.
    if (framed) fillFrame(card.children.back());
    else card.children.back().placedAt = Rect{{0, 0}, size};
    card.hitShape = ShapeKind::roundedRect;
    const double radius = jumping ? 0 : cornerRadius;
    card.hitCornerRadii = {radius, radius, radius, radius};
    card.onTap = [select = onSelect] {
        if (select) select();
    };
    card.accessibility.identifier = name;
    card.accessibility.label = accessibilityLabel();
    card.accessibility.value = accessibilityValue();
    card.accessibility.childrenKept = false;
    if (selected) card.accessibility.traits.insert(AccessibilityTrait::selected);
    // Does nothing unless the card is dragged.
    DragBoxAnchors::report(card, window.windowID, dragScale);
}

SwitcherBoxLookFlags SwitcherBox::lookFlags() const {
    // Filled by position, so the order must follow the fields of SwitcherBoxLookFlags; two swapped
    // booleans would still compile. Without a slot the card counts as not hovered.
    return SwitcherBoxLookFlags{selected,      matched,      hovering && *hovering, filtering, jumping,
                                multiSelected, reduceMotion, jumpLabel,             jumpKeycapStyle};
}

// The image cache is not among them: a look holds its images' pixels itself.
SwitcherBoxLooks::Inputs SwitcherBoxLooks::inputsOf(const SwitcherBox& box, const std::string& id, ViewColor accent,
                                                    const TextSystem* text) {
    // Whatever look comes to read must be added here, or a stale look is handed in again. The text
    // system is compared by address only. The destination label, callbacks and drag scale are
    // absent because body alone uses them.
    return Inputs{id, accent, text, box.window, box.lookFlags()};
}

ViewNode SwitcherBoxLooks::look(const SwitcherBox& box, const std::string& id, Size size, ViewColor accent,
                                ViewImageCache& images, const TextSystem* text,
                                const std::optional<WindowTileLayout>& framed) {
    const WindowNumber window = box.window.windowID;
    const auto build = [&](ViewNode& node) {
        box.look(node, id, size, accent, images, text, framed);
        if (!framed) node.placedAt = Rect{{0, 0}, size};
    };
    // A window shown twice in one rebuild gets a look of its own each time.
    if (next_.contains(window)) {
        // The entry already in next_ remains the first card's, and this second look is not kept.
        ViewNode node;
        build(node);
        return node;
    }
    Inputs inputs = inputsOf(box, id, accent, text);
    // A framed look is the same tree at every size of its layout.
    if (const auto found = last_.find(window); found != last_.end() && found->second.inputs == inputs &&
                                               found->second.framed == framed && (framed || found->second.size == size)) {
        // The map entry itself changes maps, so nothing in it is copied. The insertion succeeds
        // because next_ was found to lack this window above.
        auto kept = next_.insert(last_.extract(found)).position;
        // Matters for a framed look: one built at 200 wide and asked for at 240 with an equal
        // layout is reused, and its record now says 240.
        kept->second.size = size;
        return keptNode(kept->second.node);
    }
    // Made where it is kept: a node is 2 kB to move.
    auto made = std::make_shared<ViewNode>();
    build(*made);
    // Constant from here on, as the map and the returned node share it and later rebuilds may hand
    // it in again.
    std::shared_ptr<const ViewNode> shared = std::move(made);
    next_.insert_or_assign(window, Kept{std::move(inputs), size, framed, shared});
    return keptNode(std::move(shared));
}

void SwitcherBoxLooks::carry(WindowNumber window) {
    // A window without an earlier look is passed over. If next_ already holds one for it, that one
    // stays and the older is freed.
    if (auto found = last_.find(window); found != last_.end()) next_.insert(last_.extract(found));
}

void SwitcherBoxLooks::startBuild() {
    // To be called once per rebuild, before any look or carry: a second call straight after would
    // move an empty map into last_ and lose the kept looks.
    last_ = std::move(next_);
    next_.clear();
}

}  // namespace kestrune
