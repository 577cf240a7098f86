#include "Sim/Accessibility/AppBehaviour.hpp"
#include "Sim/World/World.hpp"

#include <algorithm>
#include <cmath>

// Applications' own edge resizes and title drags: a left press within the
// resize margin outside a resizable window's edge, or in its title bar,
// then drags, makes the application resize or move the window, as posted
// presses do too (they take the same path).

namespace kestrune::sim {

namespace {

// The extent a drag asks for, within the window's limits.
double clampedExtent(double asked, std::optional<double> least, std::optional<double> most) {
    double extent = std::max(asked, least.value_or(0.0));
    if (most) extent = std::min(extent, *most);
    return std::max(extent, 0.0);
}

}  // namespace

bool World::appResizable(const WindowState& window) {
    if (const auto flag = window.settable.find("AXSize"); flag != window.settable.end() && !flag->second) return false;
    return !(window.min && window.max && *window.min == *window.max);
}

void World::appDragInput(const Event& event, std::optional<WindowNumber> hit) {
    if (!std::isfinite(event.location.x) || !std::isfinite(event.location.y)) return;
    if (event.type == cgEventType::leftMouseUp) {
        appDrag_.reset();
        return;
    }
    if (event.type == cgEventType::leftMouseDown) {
        appDrag_.reset();
        if (!hit) return;
        const WindowRef ref = window(*hit);
        if (!ref.app || !ref.window) return;
        const auto drawn = drawing(ref);
        if (!drawn) return;
        const Rect& bounds = drawn->bounds;
        const Point p = event.location;
        AppDrag started{*hit, false, false, false, false, p, ref.window->frame};
        if (!bounds.contains(p)) {
            // The hit test only lets a press outside the bounds through within the margin.
            started.left = p.x < bounds.minX();
            started.right = p.x >= bounds.maxX();
            started.top = p.y < bounds.minY();
            started.bottom = p.y >= bounds.maxY();
        } else if (!(p.y < bounds.minY() + knobs_.titleBar)) {
            return;
        }
        appDrag_ = started;
        return;
    }
    if (event.type != cgEventType::leftMouseDragged || !appDrag_) return;
    appDrag_->dragged = true;
    const AppDrag& drag = *appDrag_;
    const WindowRef ref = window(drag.window);
    if (!ref.app || !ref.window) {
        appDrag_.reset();
        return;
    }
    const double dx = event.location.x - drag.start.x;
    const double dy = event.location.y - drag.start.y;
    const Rect& from = drag.startFrame;
    const bool moving = !drag.left && !drag.right && !drag.top && !drag.bottom;
    if (moving) {
        appChangesFrame(drag.window, Rect{from.minX() + dx, from.minY() + dy, from.width(), from.height()},
                        "app.titleDrag");
        return;
    }
    const auto& least = ref.window->min;
    const auto& most = ref.window->max;
    const auto limit = [](const std::optional<Size>& size, bool wide) -> std::optional<double> {
        if (!size) return std::nullopt;
        return wide ? size->width : size->height;
    };
    double width = from.width();
    double height = from.height();
    if (drag.right) width = from.width() + dx;
    if (drag.left) width = from.width() - dx;
    if (drag.bottom) height = from.height() + dy;
    if (drag.top) height = from.height() - dy;
    width = clampedExtent(width, limit(least, true), limit(most, true));
    height = clampedExtent(height, limit(least, false), limit(most, false));
    const double x = drag.left ? from.maxX() - width : from.minX();
    const double y = drag.top ? from.maxY() - height : from.minY();
    appChangesFrame(drag.window, Rect{x, y, width, height}, "app.edgeResize");
}

void World::carryTitleDragThroughSwitch(SpaceId left, SpaceId to) {
    if (!appDrag_ || !appDrag_->dragged || appDrag_->left || appDrag_->right || appDrag_->top || appDrag_->bottom)
        return;
    const WindowNumber number = appDrag_->window;
    const WindowRef ref = window(number);
    if (!ref.app || !ref.window || ref.window->minimized) return;
    auto& spaces = ref.window->spaces;
    if (std::find(spaces.begin(), spaces.end(), left) == spaces.end()) return;
    // An application that lets go of the window when the Desktop changes (the timeout case).
    if (!AppBehaviour::of(*ref.app).carriesThroughSwitch) return;
    // Its Desktops give way to the arrival; containers keep it.
    std::erase_if(spaces, [this](SpaceId id) { return space(id).desktop != nullptr; });
    spaces.push_back(to);
    journalApp(ref.app->pid, "app.carryThroughSwitch", {std::to_string(number), std::to_string(to)}, "moved");
    windowMoved(number);
    notifyWindow(ref.app->pid, number, "AXWindowMoved");
}

}  // namespace kestrune::sim
