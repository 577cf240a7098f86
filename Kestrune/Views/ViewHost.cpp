#include "Kestrune/Views/ViewHost.hpp"

#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrune {

namespace {

const PlacedNode* findPlaced(const PlacedNode& placed, const std::string& id) {
    if (placed.node && placed.node->id == id) return &placed;
    for (const auto& child : placed.children)
        if (const auto* found = findPlaced(child, id)) return found;
    return nullptr;
}

void hitPath(const PlacedNode& placed, Point p, std::vector<const PlacedNode*>& path) {
    if (!placed.node || !placed.frame.contains(p)) return;
    path.push_back(&placed);
    // A visual-effect node takes the point itself.
    if (placed.node->visualEffect) return;
    // The last child drawn is on top.
    for (auto it = placed.children.rbegin(); it != placed.children.rend(); ++it) {
        const auto before = path.size();
        hitPath(*it, p, path);
        if (path.size() != before) return;
    }
}

}  // namespace

ViewHost::ViewHost(const TextSystem& text, std::function<double()> now) : text_(text), now_(std::move(now)) {}

void ViewHost::setRoot(Build build, std::optional<double> width) {
    build_ = std::move(build);
    width_ = width;
    rebuild();
}

void ViewHost::noteNode(const PlacedNode& placed, std::set<std::string>& seen,
                        std::vector<std::function<void()>>& fired) {
    const ViewNode& node = *placed.node;
    if (!node.id.empty()) {
        seen.insert(node.id);
        const auto found = scales_.find(node.id);
        if (found == scales_.end()) {
            scales_[node.id] = {node.scale, node.scale, now_(), {}};
        } else if (found->second.to != node.scale) {
            auto& animation = found->second;
            const double from = presented(animation);
            if (node.scaleAnimation && node.scaleAnimation->duration > 0)
                animation = {from, node.scale, now_(), *node.scaleAnimation};
            else
                animation = {node.scale, node.scale, now_(), {}};
        }
        auto& values = watched_[node.id];
        for (const auto& watch : node.watches) {
            const auto old = values.find(watch.key);
            if (old != values.end() && old->second != watch.value && watch.action) fired.push_back(watch.action);
            values[watch.key] = watch.value;
        }
    }
    for (const auto& child : placed.children) noteNode(child, seen, fired);
}

void ViewHost::rebuild() {
    if (!build_) return;
    auto root = std::make_unique<ViewNode>(build_());
    placed_ = ViewLayout::layout(*root, width_, text_);
    root_ = std::move(root);
    preferences_ = ViewLayout::preferences(placed_);
    std::set<std::string> seen;
    std::vector<std::function<void()>> fired;
    noteNode(placed_, seen, fired);
    // State of nodes that left the tree goes with them: one that comes back starts anew.
    std::erase_if(scales_, [&](const auto& entry) { return !seen.contains(entry.first); });
    std::erase_if(watched_, [&](const auto& entry) { return !seen.contains(entry.first); });
    for (const auto& action : fired) action();
}

const PlacedNode* ViewHost::find(const std::string& id) const { return findPlaced(placed_, id); }

double ViewHost::presented(const ScaleAnimation& animation) const {
    if (animation.from == animation.to || animation.timing.duration <= 0) return animation.to;
    const double t = std::clamp((now_() - animation.start) / animation.timing.duration, 0.0, 1.0);
    const double eased = animation.timing.curve == ViewAnimation::Curve::linear ? t : 1 - (1 - t) * (1 - t) * (1 - t);
    return animation.from + (animation.to - animation.from) * eased;
}

double ViewHost::presentedScale(const std::string& id) const {
    const auto found = scales_.find(id);
    if (found != scales_.end()) return presented(found->second);
    const auto* placed = find(id);
    return placed ? placed->node->scale : 1;
}

bool ViewHost::isAnimating() const {
    return std::any_of(scales_.begin(), scales_.end(), [&](const auto& entry) {
        const auto& a = entry.second;
        return a.from != a.to && now_() < a.start + a.timing.duration;
    });
}

void ViewHost::render(ViewSurface& surface) const {
    ViewRenderer::render(surface, placed_, text_, [this](const ViewNode& node) {
        return node.id.empty() ? node.scale : presentedScale(node.id);
    });
}

void ViewHost::draw(cairo_t* cr) const {
    ViewRenderer::draw(cr, placed_, text_, [this](const ViewNode& node) {
        return node.id.empty() ? node.scale : presentedScale(node.id);
    });
}

std::vector<const PlacedNode*> ViewHost::pathAt(Point location) const {
    std::vector<const PlacedNode*> path;
    hitPath(placed_, location, path);
    return path;
}

void ViewHost::updateHover(std::optional<Point> location) {
    std::set<std::string> now;
    if (location)
        for (const auto* placed : pathAt(*location))
            if (placed->node->onHover && !placed->node->id.empty()) now.insert(placed->node->id);
    std::vector<std::function<void()>> calls;
    for (const auto& id : hovered_)
        if (!now.contains(id))
            if (const auto* placed = find(id)) calls.push_back([f = placed->node->onHover] { f(false); });
    for (const auto& id : now)
        if (!hovered_.contains(id)) calls.push_back([f = find(id)->node->onHover] { f(true); });
    hovered_ = std::move(now);
    for (const auto& call : calls) call();
}

std::optional<ViewMenu> ViewHost::handle(const PanelPointerEvent& event) {
    std::optional<ViewMenu> menu;
    const Point p = event.location;
    switch (event.kind) {
        case PanelPointerEvent::Kind::moved: updateHover(p); break;
        case PanelPointerEvent::Kind::exited: updateHover(std::nullopt); break;
        case PanelPointerEvent::Kind::leftDown: {
            captured_.reset();
            pressedWindow_.reset();
            dragging_ = false;
            pressedAt_ = p;
            const auto path = pathAt(p);
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                const ViewNode& node = *(*it)->node;
                if (node.dragsWindow && !pressedWindow_) pressedWindow_ = node.dragsWindow;
                if (node.onTap && !captured_ && !node.id.empty()) captured_ = node.id;
            }
            if (!path.empty() && path.back()->node->visualEffect && path.back()->node->visualEffect->onMouseDown) {
                // A copy: the press may rebuild the tree that holds it.
                auto press = path.back()->node->visualEffect->onMouseDown;
                press();
            }
            break;
        }
        case PanelPointerEvent::Kind::leftDragged:
            if (pressedWindow_ && !dragging_ && std::hypot(p.x - pressedAt_.x, p.y - pressedAt_.y) >= dragThreshold)
                dragging_ = true;
            if (dragging_ && onDragMoved) onDragMoved(*pressedWindow_, p);
            break;
        case PanelPointerEvent::Kind::leftUp: {
            const auto captured = std::exchange(captured_, std::nullopt);
            if (dragging_) {
                dragging_ = false;
                if (onDragEnded) onDragEnded(*pressedWindow_, p);
            } else if (captured) {
                // The tap goes to the node that took the press, and only when released over it.
                const auto* placed = find(*captured);
                if (placed && placed->frame.contains(p) && placed->node->onTap) {
                    auto tap = placed->node->onTap;
                    tap();
                }
            }
            pressedWindow_.reset();
            break;
        }
        case PanelPointerEvent::Kind::rightDown: {
            const auto path = pathAt(p);
            for (auto it = path.rbegin(); it != path.rend(); ++it)
                if ((*it)->node->contextMenu) {
                    menu = (*it)->node->contextMenu();
                    break;
                }
            break;
        }
    }
    rebuild();
    return menu;
}

std::string ViewHost::helpText(Point location) const {
    const auto path = pathAt(location);
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (!(*it)->node->helpText.empty()) return (*it)->node->helpText;
    return {};
}

}  // namespace kestrune
