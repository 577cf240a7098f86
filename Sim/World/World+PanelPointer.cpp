/*
 * Turns mouse input into pointer events for the panel beneath it and posts them to the lane of the
 * client that owns the panel. pointerPanel_ remembers between calls which panel the pointer is in,
 * so that leaving it can be reported as exited and a left press can keep its drags. Input has to
 * arrive in order, since each call is judged against the point and panel kept from earlier ones.
 */
#include "Sim/World/World.hpp"

#include "Platform/Graphics/InputEvents.hpp"

namespace kestrune::sim {

namespace {

std::optional<PanelPointerEvent::Kind> panelPointerKind(std::uint32_t type) {
    switch (type) {
        case cgEventType::mouseMoved: return PanelPointerEvent::Kind::moved;
        case cgEventType::leftMouseDown: return PanelPointerEvent::Kind::leftDown;
        case cgEventType::leftMouseDragged: return PanelPointerEvent::Kind::leftDragged;
        case cgEventType::leftMouseUp: return PanelPointerEvent::Kind::leftUp;
        case cgEventType::rightMouseDown: return PanelPointerEvent::Kind::rightDown;
        default: return std::nullopt;
    }
}

}  // namespace

void World::setPanelPointerObserver(Pid client, PanelPointerObserver observer) {
    if (observer) panelPointerObservers_[client] = std::move(observer);
    else panelPointerObservers_.erase(client);
}

// Exited goes out before the new event: a move from panel 5 to panel 7 posts exited to 5, then
// moved to 7.
void World::panelPointerInput(std::uint32_t type, Point point, std::optional<WindowNumber> under) {
    const auto kind = panelPointerKind(type);
    if (!kind) return;
    const auto sendTo = [&](WindowNumber number, PanelPointerEvent event) {
        const auto panel = state_.panels.find(number);
        if (panel == state_.panels.end()) return;
        const Pid owner = panel->second.owner;
        Client* client = runningClient(owner);
        if (!client || !panelPointerObservers_.count(owner)) return;
        scheduler_.post(client->lane, 0, [this, owner, number, event] {
            // Looked up again at delivery, because the observer may have been replaced or removed
            // since the post.
            const auto found = panelPointerObservers_.find(owner);
            if (found != panelPointerObservers_.end()) found->second(number, event);
        });
    };
    const bool overPanel = under && state_.panels.count(*under);
    // A panel shown under a resting pointer is left by the next move.
    if (!pointerPanel_ && lastPanelPointer_)
        if (const auto before = windowAt(*lastPanelPointer_); before && state_.panels.count(*before)) pointerPanel_ = before;
    // Stored only after the check above, which needs the previous point.
    lastPanelPointer_ = point;
    // A press that began over a panel keeps its drags and release there.
    const bool held = *kind == PanelPointerEvent::Kind::leftDragged || *kind == PanelPointerEvent::Kind::leftUp;
    if (pointerPanel_ && (!overPanel || *under != *pointerPanel_) && !held) {
        const WindowNumber left = *pointerPanel_;
        pointerPanel_.reset();
        if (const auto panel = state_.panels.find(left); panel != state_.panels.end()) {
            const Rect frame = panel->second.window.frame;
            // Positions count from the frame's origin, so an exit can be negative: origin (100,
            // 50) and point (90, 60) give (-10, 10).
            sendTo(left, {PanelPointerEvent::Kind::exited, {point.x - frame.origin.x, point.y - frame.origin.y}});
        }
    }
    // After a release outside, pointerPanel_ still names the pressed panel, so its exited comes
    // with the next event that is not held.
    const std::optional<WindowNumber> target = held && pointerPanel_ ? pointerPanel_ : overPanel ? under : std::nullopt;
    if (!target) return;
    pointerPanel_ = *target;
    const Rect frame = state_.panels.at(*target).window.frame;
    sendTo(*target, {*kind, {point.x - frame.origin.x, point.y - frame.origin.y}});
}

}  // namespace kestrune::sim
