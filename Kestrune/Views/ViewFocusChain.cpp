#include "Kestrune/Views/ViewFocusChain.hpp"

#include "Kestrune/Views/ViewPushButton.hpp"

#include <algorithm>
#include <functional>

namespace kestrune {

namespace {

/// The first node in tree order that `take` accepts, among those the user
/// can reach: what is disabled, shows nothing or lets clicks through is
/// passed over with all it holds. A subtree the layout left unplaced holds
/// no button with a key role; it is looked through only for the node of
/// the id `holding` names.
const PlacedNode* firstLive(const ViewHost& view, const PlacedNode& placed, const std::function<bool(const ViewNode&)>& take,
                            const std::string* holding = nullptr) {
    if (!placed.node) return nullptr;
    const ViewNode& node = *placed.node;
    if (node.disabled || node.opacity <= 0 || !node.allowsHitTesting) return nullptr;
    if (take(node)) return &placed;
    for (const auto& child : holding ? view.childrenOf(placed, holding) : placed.children)
        if (const auto* found = firstLive(view, child, take, holding)) return found;
    return nullptr;
}

/// What a follow finds among the controls the user can reach: the first
/// one its owner's binding shows focused that the chain does not focus yet,
/// and the ids of those that ask for the focus themselves.
struct FocusFollowScan {
    const std::optional<std::string>& focused;
    const PlacedNode* wanted = nullptr;
    std::vector<std::string> asking;
};

void scanFocusables(const PlacedNode& placed, FocusFollowScan& scan) {
    if (!placed.node) return;
    const ViewNode& node = *placed.node;
    if (node.disabled || node.opacity <= 0 || !node.allowsHitTesting) return;
    if (node.focusable && !node.id.empty()) {
        if (!scan.wanted && node.focusable->focused && node.id != scan.focused.value_or("")) scan.wanted = &placed;
        if (node.focusable->asksForFocus) scan.asking.push_back(node.id);
    }
    // A subtree the layout left unplaced holds no control built focused or asking for the focus.
    for (const auto& child : placed.children) scanFocusables(child, scan);
}

bool isControl(const ViewNode& node) {
    return node.onTap || node.onTapAt || node.drag || node.popUpMenu || node.focusable;
}

}  // namespace

ViewFocusChain::ViewFocusChain(ViewHost& view, MainQueue* queue) : view_(view), queue_(queue) {}

const PlacedNode* ViewFocusChain::focusableNode(const std::string& id) const {
    return firstLive(view_, view_.tree(), [&](const ViewNode& node) { return node.focusable && node.id == id; }, &id);
}

bool ViewFocusChain::focus(const std::optional<std::string>& id) {
    if (id == focused_) return !id || focusableNode(*id);
    if (id && !focusableNode(*id)) return false;
    const std::weak_ptr<ViewFocusChain*> alive = self_;
    const auto lost = std::exchange(focused_, id);
    // The handlers are copies: telling a control may rebuild the tree that holds them.
    if (lost)
        if (const auto* before = focusableNode(*lost); before && before->node->focusable->onFocusChange) {
            auto tell = before->node->focusable->onFocusChange;
            tell(false);
        }
    if (id)
        if (const auto* after = focusableNode(*id); after && after->node->focusable->onFocusChange) {
            auto tell = after->node->focusable->onFocusChange;
            tell(true);
        }
    // A control told may have let its window go.
    if (!alive.expired()) tellFocusMoved();
    return true;
}

void ViewFocusChain::tellFocusMoved() {
    if (onFocusMoved) {
        auto tell = onFocusMoved;
        tell();
    }
}

void ViewFocusChain::focusLater(std::optional<std::string> id) {
    if (!queue_) {
        focus(id);
        return;
    }
    queue_->async([weak = std::weak_ptr<ViewFocusChain*>(self_), id = std::move(id)] {
        if (const auto self = weak.lock()) (*self)->focus(id);
    });
}

void ViewFocusChain::requestFocus(const std::string& id) {
    if (!inWindow_ || !queue_ || !focusableNode(id)) return;
    // focus() re-checks, when the task runs, that it is still there and enabled.
    focusLater(id);
}

void ViewFocusChain::follow() {
    const auto before = focused_;
    const std::weak_ptr<ViewFocusChain*> alive = self_;
    followBuild();
    if (!alive.expired() && focused_ != before) tellFocusMoved();
}

void ViewFocusChain::followBuild() {
    if (focused_ && !focusableNode(*focused_)) focused_.reset();
    FocusFollowScan scan{focused_, nullptr, {}};
    scanFocusables(view_.tree(), scan);
    // A control that asks for the focus asks as it comes in, or is enabled again.
    std::sort(scan.asking.begin(), scan.asking.end());
    scan.asking.erase(std::unique(scan.asking.begin(), scan.asking.end()), scan.asking.end());
    for (const std::string& id : scan.asking)
        if (!std::binary_search(asking_.begin(), asking_.end(), id)) requestFocus(id);
    asking_ = std::move(scan.asking);
    // The owner's binding: a control built focused that the chain does not focus yet takes it.
    const PlacedNode* wanted = scan.wanted;
    if (!wanted) return;
    const std::string id = wanted->node->id;
    const auto lost = std::exchange(focused_, id);
    if (lost)
        if (const auto* before = focusableNode(*lost); before && before->node->focusable->onFocusChange) {
            auto tell = before->node->focusable->onFocusChange;
            tell(false);
        }
}

bool ViewFocusChain::pressButton(ViewKeyRole role) {
    const auto* button = firstLive(view_, view_.tree(), [&](const ViewNode& node) { return node.keyRole == role && node.onTap; });
    if (!button) return false;
    auto press = button->node->onTap;
    press();
    view_.rebuild();
    follow();
    return true;
}

bool ViewFocusChain::handleKey(const PanelEvent& given) {
    PanelEvent event = given;
    event.modifierFlags &= keptFlags;
    using Kind = PanelEvent::Kind;
    if (event.kind != Kind::keyDown && event.kind != Kind::keyUp && event.kind != Kind::keyEquivalent &&
        event.kind != Kind::cancelOperation)
        return false;
    if (focused_)
        if (const auto* control = focusableNode(*focused_); control && control->node->focusable->onKey) {
            auto onKey = control->node->focusable->onKey;
            const bool keepsTree = control->node->focusable->keyKeepsTree;
            if (onKey(event)) {
                if (!keepsTree) {
                    view_.rebuild();
                    follow();
                }
                return true;
            }
        }
    if (event.kind == Kind::cancelOperation) return pressButton(ViewKeyRole::cancelAction);
    // The buttons answer a bare Return or Escape; a chord with Command, Control or Option is no press of theirs.
    if (event.kind != Kind::keyDown) return false;
    if (event.modifierFlags & (modifierFlag::command | modifierFlag::control | modifierFlag::option)) return false;
    switch (ViewPushButton::keyOf(event)) {
        case ViewPushButton::Key::returnKey: return pressButton(ViewKeyRole::defaultAction);
        case ViewPushButton::Key::escape: return pressButton(ViewKeyRole::cancelAction);
        case ViewPushButton::Key::none: return false;
    }
    return false;
}

std::optional<std::string> ViewFocusChain::ringTarget() const {
    if (!windowKey_ || !focused_) return std::nullopt;
    const auto* control = focusableNode(*focused_);
    if (!control || !control->node->focusable->focusRing) return std::nullopt;
    return focused_;
}

namespace {

ViewNode* focusedNode(ViewNode& node, const std::string& id) {
    if (node.disabled) return nullptr;
    if (node.id == id && node.focusable) return &node;
    for (auto& child : node.children)
        if (auto* found = focusedNode(child, id)) return found;
    return nullptr;
}

}  // namespace

void ViewFocusChain::addFocusRing(ViewNode& root, ViewColor colour) {
    ringDrawn_.reset();
    if (!windowKey_ || !focused_) return;
    ViewNode* control = focusedNode(root, *focused_);
    if (!control || !control->focusable->focusRing || control->kind != ViewNode::Kind::zstack || !control->fixedWidth ||
        !control->fixedHeight)
        return;
    // The ring's mask is the bounds: 3 points wide outside them, drawn over
    // what the control holds, taking no click and read by no one.
    constexpr double width = 3;
    ViewNode ring;
    ring.kind = ViewNode::Kind::box;
    ring.id = focusRingID(control->id);
    ring.placedAt = Rect{-control->padding.leading - width, -control->padding.top - width, *control->fixedWidth + 2 * width,
                         *control->fixedHeight + 2 * width};
    ring.overlays.push_back(ViewShape{ShapeKind::roundedRect, 0, std::nullopt, colour, width, {}});
    ring.allowsHitTesting = false;
    ring.accessibility.hidden = true;
    control->children.push_back(std::move(ring));
    ringDrawn_ = control->id;
}

void ViewFocusChain::pressed(Point location) {
    const auto path = view_.hitNodes(location);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const ViewNode& node = *(*it)->node;
        if (node.focusable && !node.id.empty()) {
            focus(node.id);
            return;
        }
        // Another control takes the focus from the field that had it.
        if (isControl(node)) {
            if (focused_) focus(std::nullopt);
            return;
        }
    }
}

}  // namespace kestrune
