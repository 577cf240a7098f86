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

constexpr const char* unavailableBoxLabel = "Unavailable";

}  // namespace

std::string SwitcherBox::identifier() const { return "switcher-window-" + std::to_string(window.windowID); }

std::optional<std::string> SwitcherBox::shownLabel(const std::optional<std::string>& label) {
    if (!label || label->empty() || *label == unavailableBoxLabel) return std::nullopt;
    return label;
}

std::string SwitcherBox::accessibilityLabel() const {
    const std::string& title = window.title.empty() ? window.appName : window.title;
    std::string label;
    label.reserve(64 + window.appName.size() + title.size() + destinationLabel.size());
    if (jumping) {
        label += "Quick Jump ";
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

std::string SwitcherBox::accessibilityValue() const { return jumpLabel ? "Quick Jump " + *jumpLabel : std::string(); }

ViewNode SwitcherBox::look(const std::string& id, Size size, ViewColor accent, ViewImageCache& images,
                           const TextSystem* text) const {
    WindowTile tile;
    tile.icon = window.icon;
    tile.title = window.title;
    tile.appName = window.appName;
    tile.minimized = window.minimized;
    const bool hovered = hovering && *hovering;
    tile.style = selected  ? WindowTile::Style::selected
                 : matched ? WindowTile::Style::matched
                 : hovered ? WindowTile::Style::hovered
                           : WindowTile::Style::rest;
    tile.cornerRadii = {cornerRadius, cornerRadius, cornerRadius, cornerRadius};
    if (jumping) tile.restFill = ViewColor{0, 0, 0, 0};
    if (jumping) tile.trailingJumpLabel = shownLabel(jumpLabel);
    tile.jumpKeycapStyle = jumpKeycapStyle == SwitcherJumpKeycapStyleToken::accent ? WindowTile::KeycapStyle::accent
                                                                                    : WindowTile::KeycapStyle::neutral;
    tile.topAligned = false;
    tile.minIconTextW = 0;
    tile.minIconW = 0;

    ViewNode card;
    card.id = id;
    card.kind = ViewNode::Kind::zstack;
    card.alignment = ViewNode::Alignment::topLeading;
    card.fixedWidth = size.width;
    card.fixedHeight = size.height;
    // The tile, the ring and the badge: room for all, so none is moved again.
    card.children.reserve(3);
    card.children.push_back(tile.build(id + "-tile", size, accent, images, text));
    card.children.back().placedAt = Rect{{0, 0}, size};
    card.hitShape = ShapeKind::roundedRect;
    const double radius = jumping ? 0 : cornerRadius;
    card.hitCornerRadii = {radius, radius, radius, radius};
    if (filtering && !matched && !selected) card.opacity = dimmedOpacity;
    if (multiSelected) {
        ViewNode ring;
        ring.id = id + "-ring";
        ring.kind = ViewNode::Kind::box;
        ring.placedAt = Rect{1, 1, std::max(0.0, size.width - 2), std::max(0.0, size.height - 2)};
        ViewShape stroke;
        stroke.kind = ShapeKind::roundedRect;
        stroke.cornerRadius = cornerRadius;
        stroke.continuousCorners = true;
        stroke.stroke = accent;
        stroke.strokeWidth = 1.5;
        ring.overlays = {stroke};
        ring.allowsHitTesting = false;
        card.children.push_back(std::move(ring));
    }
    // Restyling eases on a change of the selection; the runtime eases every
    // change of the card's shapes and opacity, which only that restyle moves.
    if (!reduceMotion) card.styleAnimation = UX::quickEaseOut;
    // Outside jump mode the label is a badge; in it, the tile's keycap.
    if (!jumping)
        if (const auto label = shownLabel(jumpLabel)) {
            ViewNode badge = quickJumpBadgePlate(QuickJumpBadge{label, window.windowID}, size.width);
            badge.id = id + "-badge";
            badge.allowsHitTesting = false;
            ViewNode corner;
            corner.kind = ViewNode::Kind::hstack;
            corner.placedAt = Rect{{0, 0}, size};
            corner.padding = {3, 0, 0, 3};
            ViewNode push;
            push.kind = ViewNode::Kind::spacer;
            corner.children.push_back(std::move(push));
            ViewNode column;
            column.kind = ViewNode::Kind::vstack;
            column.fixedHeight = std::max(0.0, size.height - 3);
            column.children.push_back(std::move(badge));
            ViewNode down;
            down.kind = ViewNode::Kind::spacer;
            column.children.push_back(std::move(down));
            corner.children.push_back(std::move(column));
            corner.allowsHitTesting = false;
            card.children.push_back(std::move(corner));
        }
    return card;
}

ViewNode SwitcherBox::body(Size size, ViewColor accent, ViewImageCache& images, const TextSystem* text,
                           SwitcherBoxLooks* looks) const {
    const std::string name = identifier();
    ViewNode card;
    card.id = name;
    card.kind = ViewNode::Kind::zstack;
    card.alignment = ViewNode::Alignment::topLeading;
    card.fixedWidth = size.width;
    card.fixedHeight = size.height;
    // The look, the hover and the block's menu reporter: room for all, so none is moved again.
    card.children.reserve(3);
    if (looks) {
        card.children.push_back(looks->look(*this, name + "-look", size, accent, images, text));
    } else {
        card.children.push_back(look(name + "-look", size, accent, images, text));
        card.children.back().placedAt = Rect{{0, 0}, size};
    }
    // Dragged, it stays in place unseen while the overlay draws its copy.
    if (dragScale) card.opacity = 0;
    HoverReporter reporter;
    reporter.horizontal = true;
    reporter.movesKeepTree = true;
    // The layout's first word (the pointer is not here) is no leave.
    reporter.onHover = [slot = hovering, report = onHoverPreview](bool inside) {
        if (slot) {
            if (*slot == inside) return;
            *slot = inside;
        }
        if (report) report(inside);
    };
    reporter.onMove = [report = onHoverPreview](Point, double) {
        if (report) report(true);
    };
    card.children.push_back(std::move(reporter).build(name + "-hover", size));
    card.children.back().placedAt = Rect{{0, 0}, size};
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
    DragBoxAnchors::report(card, window.windowID, dragScale);
    return card;
}

SwitcherBoxLookFlags SwitcherBox::lookFlags() const {
    return SwitcherBoxLookFlags{selected,      matched,      hovering && *hovering, filtering, jumping,
                                multiSelected, reduceMotion, jumpLabel,             jumpKeycapStyle};
}

// The image cache is not among them: a look holds its images' pixels itself.
SwitcherBoxLooks::Inputs SwitcherBoxLooks::inputsOf(const SwitcherBox& box, const std::string& id, Size size,
                                                    ViewColor accent, const TextSystem* text) {
    return Inputs{id, size, accent, text, box.window, box.lookFlags()};
}

ViewNode SwitcherBoxLooks::look(const SwitcherBox& box, const std::string& id, Size size, ViewColor accent,
                                ViewImageCache& images, const TextSystem* text) {
    const WindowNumber window = box.window.windowID;
    Inputs inputs = inputsOf(box, id, size, accent, text);
    // A window shown twice in one rebuild gets a look of its own each time.
    if (next_.contains(window)) {
        ViewNode node = box.look(id, size, accent, images, text);
        node.placedAt = Rect{{0, 0}, size};
        return node;
    }
    if (const auto found = last_.find(window); found != last_.end() && found->second.inputs == inputs) {
        auto kept = next_.insert(last_.extract(found)).position;
        return keptNode(kept->second.node);
    }
    ViewNode node = box.look(id, size, accent, images, text);
    node.placedAt = Rect{{0, 0}, size};
    auto shared = std::make_shared<const ViewNode>(std::move(node));
    next_.insert_or_assign(window, Kept{std::move(inputs), shared});
    return keptNode(std::move(shared));
}

void SwitcherBoxLooks::carry(WindowNumber window) {
    if (auto found = last_.find(window); found != last_.end()) next_.insert(last_.extract(found));
}

void SwitcherBoxLooks::startBuild() {
    last_ = std::move(next_);
    next_.clear();
}

}  // namespace kestrune
