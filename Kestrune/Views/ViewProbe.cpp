/*
 * Finds nodes in a host's placed tree and drives them through the host and an optional focus
 * chain. Lookups search depth first from the root, and enabled and visible read the whole path
 * down to the node, because an ancestor can disable or hide it. Clicks and drags become pointer
 * events at points taken from a node's frame, while typed keys go to the focus chain. An action
 * can rebuild the tree, so look nodes up again afterwards instead of keeping their pointers.
 */
#include "Kestrune/Views/ViewProbe.hpp"

#include <functional>

namespace kestrune {

namespace {

// An empty id matches nothing; otherwise it would match the first node that has no id.
bool matchesID(const ViewNode& node, const std::string& id) {
    return !id.empty() && (node.id == id || node.accessibility.identifier == id);
}

// What the layout left unplaced out of sight is read as a user's assistive software reads it: placed.
bool findPath(const ViewHost& view, const PlacedNode& placed, const std::string& id, std::vector<const PlacedNode*>& path) {
    if (!placed.node) return false;
    path.push_back(&placed);
    if (matchesID(*placed.node, id)) return true;
    for (const auto& child : view.childrenOf(placed))
        if (findPath(view, child, id, path)) return true;
    // Removing a node whose subtree held no match leaves only the ancestors of the current node,
    // so a successful search ends with exactly the route from root to target.
    path.pop_back();
    return false;
}

// Parents are visited before their children, and the walk cannot be stopped early, so callers
// wanting the first match must ignore later visits themselves.
void walk(const ViewHost& view, const PlacedNode& placed, const std::function<void(const PlacedNode&)>& visit) {
    if (!placed.node) return;
    visit(placed);
    for (const auto& child : view.childrenOf(placed)) walk(view, child, visit);
}

// A node with its own text answers at once, even if that text is empty. Otherwise children are
// tried in order, and those yielding an empty string are passed over.
std::string probedText(const ViewHost& view, const PlacedNode& placed) {
    if (placed.node->text) {
        std::string whole;
        for (const auto& run : placed.node->text->runs) whole += run.text;
        return whole;
    }
    for (const auto& child : view.childrenOf(placed))
        if (auto found = probedText(view, child); !found.empty()) return found;
    return {};
}

Point centre(const Rect& frame) { return {frame.midX(), frame.midY()}; }

}  // namespace

std::vector<const PlacedNode*> ViewProbe::pathTo(const std::string& id) const {
    std::vector<const PlacedNode*> path;
    if (!findPath(view_, view_.tree(), id, path)) path.clear();
    return path;
}

const PlacedNode* ViewProbe::byID(const std::string& id) const {
    const auto path = pathTo(id);
    return path.empty() ? nullptr : path.back();
}

const PlacedNode* ViewProbe::byText(const std::string& text) const {
    const PlacedNode* found = nullptr;
    walk(view_, view_.tree(), [&](const PlacedNode& placed) {
        if (found) return;
        // Runs are joined before comparing, so text split into several styles is still found as a
        // whole.
        std::string whole;
        if (placed.node->text)
            for (const auto& run : placed.node->text->runs) whole += run.text;
        if (whole == text || (!text.empty() && placed.node->accessibility.label == text)) found = &placed;
    });
    return found;
}

std::vector<const PlacedNode*> ViewProbe::byRole(const std::string& role) const {
    std::vector<const PlacedNode*> found;
    walk(view_, view_.tree(), [&](const PlacedNode& placed) {
        if (placed.node->accessibility.role == role) found.push_back(&placed);
    });
    return found;
}

bool ViewProbe::enabled(const std::string& id) const {
    const auto path = pathTo(id);
    if (path.empty()) return false;
    for (const auto* placed : path)
        if (placed->node->disabled) return false;
    return true;
}

bool ViewProbe::visible(const std::string& id) const {
    const auto path = pathTo(id);
    if (path.empty()) return false;
    for (const auto* placed : path)
        if (placed->node->opacity <= 0) return false;
    return path.back()->frame.width() > 0 && path.back()->frame.height() > 0;
}

bool ViewProbe::hitTestable(const std::string& id) const {
    const auto* target = byID(id);
    if (!target) return false;
    // Hits are compared by address, so a different node with the same id does not count.
    for (const auto* hit : view_.hitNodes(centre(target->frame)))
        if (hit == target) return true;
    return false;
}

std::string ViewProbe::text(const std::string& id) const {
    const auto* placed = byID(id);
    return placed ? probedText(view_, *placed) : std::string();
}

std::string ViewProbe::value(const std::string& id) const {
    const auto* placed = byID(id);
    return placed ? placed->node->accessibility.value : std::string();
}

bool ViewProbe::focused(const std::string& id) const {
    if (focus_ && focus_->focused()) {
        const auto* placed = byID(id);
        // The lookup may have matched the accessibility identifier, but focus is compared with the
        // node's own id.
        return placed && placed->node->id == *focus_->focused();
    }
    return false;
}

ViewKeyRole ViewProbe::keyRole(const std::string& id) const {
    const auto* placed = byID(id);
    if (!placed) return ViewKeyRole::none;
    ViewKeyRole role = ViewKeyRole::none;
    walk(view_, *placed, [&](const PlacedNode& inner) {
        // The first role other than none wins, starting with the node itself and then going
        // through its descendants in tree order.
        if (role == ViewKeyRole::none) role = inner.node->keyRole;
    });
    return role;
}

bool ViewProbe::pointer(PanelPointerEvent::Kind kind, Point at) {
    // The focus chain hears of a press before the host handles it, since handling may rebuild the
    // tree; follow then runs after every pointer event.
    if (kind == PanelPointerEvent::Kind::leftDown && focus_) focus_->pressed(at);
    view_.handle(PanelPointerEvent{kind, at, 0, 1});
    if (focus_) focus_->follow();
    return true;
}

bool ViewProbe::click(const std::string& id) {
    const auto* placed = byID(id);
    if (!placed) return false;
    // The point is worked out before the press, as that may rebuild the tree and leave `placed`
    // dangling. The release uses the same point.
    const Point at = centre(placed->frame);
    pointer(PanelPointerEvent::Kind::leftDown, at);
    return pointer(PanelPointerEvent::Kind::leftUp, at);
}

bool ViewProbe::select(const std::string& id, std::int64_t tag) {
    const auto* placed = byID(id);
    if (!placed) return false;
    // A copy: the action rebuilds the tree the identifier lives in.
    const std::string identifier = placed->node->accessibility.identifier.empty() ? id : placed->node->accessibility.identifier;
    // The name must match the action ViewPicker::node adds for each option, which it does only
    // while the picker is enabled.
    const bool done = view_.performAccessibilityAction(identifier, "select:" + std::to_string(tag));
    if (focus_) focus_->follow();
    return done;
}

bool ViewProbe::step(const std::string& id, int direction) {
    const auto* placed = byID(id);
    if (!placed) return false;
    // The arrow's id comes from the node's own id: for "size", +1 clicks "size.up", while 0 or
    // less clicks "size.down".
    const std::string arrow = placed->node->id + (direction > 0 ? ".up" : ".down");
    return click(arrow);
}

bool ViewProbe::dragSlider(const std::string& id, const std::vector<double>& fractions) {
    const auto* placed = byID(id);
    if (!placed || fractions.size() < 2) return false;
    // A copy, because the events below may replace the tree that holds `placed`.
    const Rect frame = placed->frame;
    // The knob's centre runs inside half a knob at each end of the track.
    constexpr double halfKnob = 8;
    const auto at = [&](double fraction) {
        // With a frame starting at 10 and 116 wide, fraction 0.5 gives 10 + 8 + 0.5 * 100 = 68.
        return Point{frame.minX() + halfKnob + fraction * (frame.width() - 2 * halfKnob), frame.midY()};
    };
    pointer(PanelPointerEvent::Kind::leftDown, at(fractions.front()));
    // The first fraction only presses; every later one is a drag, and the last is used again for
    // the release.
    for (std::size_t i = 1; i < fractions.size(); ++i) pointer(PanelPointerEvent::Kind::leftDragged, at(fractions[i]));
    return pointer(PanelPointerEvent::Kind::leftUp, at(fractions.back()));
}

bool ViewProbe::press(std::uint16_t keyCode, std::uint64_t flags, std::optional<std::string> characters) {
    // Keys have nowhere to go without a focus chain, so type, pressReturn and pressEscape return
    // false too.
    if (!focus_) return false;
    PanelEvent event;
    event.kind = PanelEvent::Kind::keyDown;
    event.keyCode = keyCode;
    event.modifierFlags = flags;
    event.characters = characters;
    event.charactersIgnoringModifiers = characters;
    // Command or Control comes first as a key equivalent, as a window's keys do.
    return deliverPanelEvent([this](const PanelEvent& key) { return focus_->handleKey(key); }, event);
}

bool ViewProbe::type(const std::string& text) {
    bool took = false;
    for (std::size_t i = 0; i < text.size();) {
        // One UTF-8 character at a time.
        std::size_t length = 1;
        // The lead byte gives the length: 0xC3 starts a two-byte character, and anything below
        // 0xC0 is sent as a single byte.
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        // press stands first so that every character is sent, even after one was taken; the result
        // is true if at least one was.
        took = press(0, 0, text.substr(i, length)) || took;
        i += length;
    }
    return took;
}

bool ViewProbe::pressReturn() { return press(36, 0, "\r"); }
bool ViewProbe::pressEscape() { return press(53, 0, "\x1b"); }

bool ViewProbe::moveFocus(const std::optional<std::string>& id) { return focus_ && focus_->focus(id); }

}  // namespace kestrune
