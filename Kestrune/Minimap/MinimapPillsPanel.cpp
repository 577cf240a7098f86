/*
 * Hosts the desktop pills in a view tree of their own and turns hover and drag events into model
 * callbacks. The host calls root() for the tree, and the pill frames come back through its
 * preferences. Hover previews and drop targets both read those frames. A drag changes the view's
 * boxZone and then rebuilds the host so that the tree picks it up.
 */
#include "Kestrune/Minimap/MinimapPillsPanel.hpp"

namespace kestrune {

MinimapPillsPanel::MinimapPillsPanel(MinimapModel& model, const TextSystem& text, std::function<double()> now,
                                     AccentColor accent, std::optional<double> width)
    : model_(model), view_(model, MinimapViewEnvironment{false, false, false, std::move(accent)}), host_(text, std::move(now)) {
    // These closures hold this, so the panel must stay at one address while the host can call
    // them.
    host_.onDragMoved = [this](std::uint32_t window, Point location) { windowDragged(window, location); };
    host_.onDragEnded = [this](std::uint32_t window, Point location) { windowDropped(window, location); };
    host_.setRoot([this] { return root(); }, width);
}

void MinimapPillsPanel::windowDragged(WindowNumber, Point location) {
    const auto target = dropTarget(location);
    if (target)
        view_.state.boxZone = MinimapView::DragZone::Desktop{*target};
    else
        view_.state.boxZone = MinimapView::DragZone::Reorder{};
    host_.rebuild();
}

void MinimapPillsPanel::windowDropped(WindowNumber window, Point location) {
    view_.state.boxZone = MinimapView::DragZone::Reorder{};
    // Resolved before the rebuild, so the drop is judged by the pill frames in place when it
    // arrived.
    const auto target = dropTarget(location);
    host_.rebuild();
    if (!target || !model_.onSendToDesktop) return;
    // The target is a desktop index but the callback takes a space id; with no matching desktop
    // nothing is sent.
    for (const auto& desktop : model_.state().desktops)
        if (desktop.index == *target) {
            model_.onSendToDesktop(window, desktop.spaceID);
            return;
        }
}

ViewNode MinimapPillsPanel::root() {
    ViewNode root;
    root.id = "minimap-pills";
    root.kind = ViewNode::Kind::zstack;
    root.fillsWidth = true;
    root.children.push_back(view_.pills());
    const auto hovered = view_.state.hoveredDesktopID;
    // The hovered id is captured by value, while the pill frames are looked up when the closure
    // runs; a pill without a frame shows no preview.
    root.watches.push_back({"hoveredDesktopID", hovered ? std::to_string(*hovered) : "none", [this, hovered] {
                                if (!hovered) {
                                    if (model_.onHidePreview) model_.onHidePreview();
                                    return;
                                }
                                const auto& bounds = host_.preferences();
                                const auto pills = bounds.find(MinimapView::desktopPillBounds);
                                if (pills == bounds.end()) return;
                                const auto frame = pills->second.find(*hovered);
                                if (frame != pills->second.end() && model_.onShowPreview)
                                    model_.onShowPreview(*hovered, frame->second);
                            }});
    return root;
}

std::optional<std::int64_t> MinimapPillsPanel::dropTarget(Point location) const {
    std::optional<std::int64_t> current;
    for (const auto& desktop : model_.state().desktops)
        if (desktop.isCurrent) {
            current = desktop.index;
            break;
        }
    const auto& bounds = host_.preferences();
    const auto pills = bounds.find(MinimapView::desktopPillBounds);
    if (pills == bounds.end()) return std::nullopt;
    // With current 2, a point on pill 2 gives none and one on pill 3 gives 3. With no current
    // desktop the empty optional differs from every index, so any pill can match.
    for (const auto& [index, frame] : pills->second)
        if (index != current && frame.contains(location)) return index;
    return std::nullopt;
}

}  // namespace kestrune
