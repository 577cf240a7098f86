/*
 * Lets the pointer select text within one node, and shows and hands out what is selected. A press
 * picks the node and sets both ends, a drag may move the head, and the release ends the press
 * while the selection stays. The selection names its node by id and keeps a copy of the plain
 * text, not a pointer, so it carries over from one tree to the next. `decorate` has to run on each
 * newly built tree: it paints the highlight and drops a selection whose text has gone or changed.
 */
#include "Kestrune/Views/ViewTextSelection.hpp"

#include "Kestrune/Views/TextSystem.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrune {

namespace {

bool selectableText(const ViewNode& node) {
    return node.selectable && node.kind == ViewNode::Kind::text && node.text && !node.id.empty();
}

/// The placed selectable text of this id, and `point` brought into the
/// space its frame is in (through the content transforms above it).
const PlacedNode* placedSelectable(const PlacedNode& placed, const std::string& id, Point& point) {
    if (!placed.node) return nullptr;
    if (placed.node->id == id && selectableText(*placed.node)) return &placed;
    Point inner = point;
    if (const auto& transform = placed.node->contentTransform;
        transform && transform->scale > 0 && std::isfinite(transform->scale)) {
        // Undoes the transform to reach the children's space: with origin 10, offset 20 and scale
        // 2, a pointer at 50 becomes 10 + (50 - 10 - 20) / 2 = 20. A zero or non-finite scale is
        // passed over, as dividing by it would spoil the point.
        const Point origin = placed.frame.origin;
        inner = {origin.x + (point.x - origin.x - transform->offset.x) / transform->scale,
                 origin.y + (point.y - origin.y - transform->offset.y) / transform->scale};
    }
    for (const auto& child : placed.children)
        if (const auto* found = placedSelectable(child, id, inner)) {
            point = inner;
            return found;
        }
    return nullptr;
}

/// The node of the tree as built that the selection names.
ViewNode* builtSelectable(ViewNode& node, const std::string& id) {
    if (node.id == id && selectableText(node)) return &node;
    for (auto& child : node.children)
        if (auto* found = builtSelectable(child, id)) return found;
    return nullptr;
}

}  // namespace

std::optional<std::size_t> ViewTextSelection::indexAt(const ViewHost& view, const std::string& id, Point location) const {
    Point point = location;
    const PlacedNode* placed = placedSelectable(view.tree(), id, point);
    if (!placed) return std::nullopt;
    // Where the renderer draws the text: at the frame's leading edge, centred in its height.
    const ViewText& text = *placed->node->text;
    // A 16-point text in a 30-point frame starts 7 points down. `decorate` centres its highlight
    // the same way, and the two must agree or the marks miss the letters clicked.
    const double top = placed->frame.minY() + (placed->frame.height() - text_.measure(text).height) / 2;
    return text_.characterIndex(text, {point.x - placed->frame.minX(), point.y - top});
}

bool ViewTextSelection::handle(const PanelPointerEvent& event, const ViewHost& view) {
    using Kind = PanelPointerEvent::Kind;
    switch (event.kind) {
        case Kind::leftDown: {
            pressTaken_ = false;
            dragSelects_ = false;
            const auto path = view.hitNodes(event.location);
            if (path.empty() || !selectableText(*path.back()->node)) {
                selection_.reset();
                return false;
            }
            const ViewNode& node = *path.back()->node;
            const auto at = indexAt(view, node.id, event.location);
            if (!at) return false;
            Selection pressed{node.id, text_.plainText(*node.text), *at, *at};
            // A double click takes the whole word and is not stretched by a drag; other presses
            // start empty at the click and follow the pointer.
            if (event.clickCount == 2) std::tie(pressed.anchor, pressed.head) = text_.wordRange(*node.text, *at);
            else dragSelects_ = true;
            selection_ = std::move(pressed);
            pressTaken_ = true;
            return true;
        }
        case Kind::leftDragged: {
            if (!pressTaken_) return false;
            // Looks up the node that was pressed, not the one under the pointer, so a drag that
            // leaves the text is still measured against it.
            if (dragSelects_ && selection_)
                if (const auto at = indexAt(view, selection_->id, event.location)) selection_->head = *at;
            return true;
        }
        case Kind::leftUp: return std::exchange(pressTaken_, false);
        case Kind::moved:
        case Kind::exited:
        case Kind::rightDown: return false;
    }
    return false;
}

// Needs a selection to know which text is meant; the empty one left by a single click is enough.
bool ViewTextSelection::selectAll() {
    if (!selection_) return false;
    selection_->anchor = 0;
    selection_->head = selection_->text.size();
    return true;
}

std::optional<std::string> ViewTextSelection::selectedText() const {
    if (!selection_ || selection_->anchor == selection_->head) return std::nullopt;
    // Dragging backwards puts the head before the anchor: 7 and 3 become 3 to 7, four bytes.
    const auto [from, to] = std::minmax(selection_->anchor, selection_->head);
    return selection_->text.substr(from, to - from);
}

void ViewTextSelection::decorate(ViewNode& root, ViewColor colour) {
    if (!selection_) return;
    ViewNode* node = builtSelectable(root, selection_->id);
    if (!node || text_.plainText(*node->text) != selection_->text) {
        selection_.reset();
        return;
    }
    // A text drawing paths of its own keeps them; none does so far.
    if (selection_->anchor == selection_->head || node->paths) return;
    const auto [from, to] = std::minmax(selection_->anchor, selection_->head);
    // Rectangles and text height are measured now and held by value, as the closure runs after
    // this call; only the top waits for the final size.
    node->paths = [rects = text_.rangeRects(*node->text, from, to), height = text_.measure(*node->text).height,
                   colour](Size size) {
        ViewPathList list;
        list.color = colour;
        const double top = (size.height - height) / 2;
        using Command = ViewPathList::Command;
        for (const Rect& rect : rects) {
            const double y = top + rect.minY();
            list.commands.push_back({Command::Kind::move, {rect.minX(), y}, {}});
            list.commands.push_back({Command::Kind::line, {rect.maxX(), y}, {}});
            list.commands.push_back({Command::Kind::line, {rect.maxX(), y + rect.height()}, {}});
            list.commands.push_back({Command::Kind::line, {rect.minX(), y + rect.height()}, {}});
            list.commands.push_back({Command::Kind::line, {rect.minX(), y}, {}});
        }
        return list;
    };
}

}  // namespace kestrune
