#include "Sim/Accessibility/WorldFocus.hpp"

#include <algorithm>
#include <map>

namespace kestrune::sim {

namespace {

// Drawn by a live Space (a current Desktop, or a live container); with knob
// `axWindowsScope` "with-hidden-containers" also a member of any container.
bool listedLive(const World& world, const WindowState& window) {
    if (world.drawing(window, false)) return true;
    if (world.knobs().axWindowsScope != AXWindowsScope::withHiddenContainers) return false;
    return std::any_of(window.spaces.begin(), window.spaces.end(), [&](SpaceId id) { return world.container(id); });
}

// An application's windows in the World's z-order, front to back.
// Looked up in one sorted block, not a node per window: "AXWindows" is read
// once for each window a pass looks for.
std::vector<const WindowState*> frontToBack(const WorldState& state, const AppState& app) {
    std::vector<std::pair<WindowNumber, const WindowState*>> own;
    own.reserve(app.windows.size());
    for (const auto& window : app.windows) own.emplace_back(window.id, &window);
    // Stable: of two windows with one number the last one stands for it.
    std::stable_sort(own.begin(), own.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const WindowState*> out;
    out.reserve(own.size());
    for (WindowNumber number : state.zOrder) {
        const auto after = std::upper_bound(own.begin(), own.end(), number,
                                            [](WindowNumber n, const auto& entry) { return n < entry.first; });
        if (after != own.begin() && std::prev(after)->first == number) out.push_back(std::prev(after)->second);
    }
    return out;
}

const WindowState* find(const AppState& app, std::optional<WindowNumber> number) {
    if (!number) return nullptr;
    for (const auto& window : app.windows)
        if (window.id == *number) return &window;
    return nullptr;
}

}  // namespace

bool isRunning(const World&, const AppState& app) { return !app.terminated; }

std::optional<Pid> frontmostPid(const World& world) { return world.state().frontmost; }

const WindowState* focusedWindow(const World&, const AppState& app) { return find(app, app.focusedWindow); }

const WindowState* mainWindow(const World&, const AppState& app) { return find(app, app.mainWindow); }

std::vector<const WindowState*> axWindows(const World& world, const AppState& app) {
    std::vector<const WindowState*> out;
    if (app.hidden || app.terminated) return out;
    for (const WindowState* window : frontToBack(world.state(), app))
        if (window->vended && (window->minimized || listedLive(world, *window))) out.push_back(window);
    return out;
}

bool isFullScreen(const WorldState& state, const WindowState& window) {
    for (const auto& display : state.displays)
        for (const auto& desktop : display.desktops)
            if (desktop.type == SpaceType::fullScreen &&
                std::find(window.spaces.begin(), window.spaces.end(), desktop.id) != window.spaces.end())
                return true;
    return false;
}

// The one ordering of window lists; hit where the window is drawn.
const WindowState* windowAt(World& world, Point point) {
    for (const World::WindowRef& ref : world.windowsFrontToBack()) {
        if (!ref.app || !world.isOnScreen(ref)) continue;
        const auto drawn = world.drawing(ref);
        if (drawn->alpha <= 0 || !drawn->bounds.contains(point)) continue;
        if (drawn->clip && !drawn->clip->contains(point)) continue;
        return ref.window;
    }
    return nullptr;
}

AppState* ownerOf(World& world, const WindowState& window) { return world.window(window.id).app; }

void setHidden(World& world, AppState& app, bool hidden) {
    if (hidden) {
        world.hide(app.pid);
    } else {
        world.unhide(app.pid);
    }
}

void activate(World& world, AppState& app) { world.activate(app.pid); }

void focusWindow(World& world, AppState& app, const WindowState& window, bool main) {
    if (main) {
        world.setMainWindow(app.pid, window.id);
    } else {
        world.setFocusedWindow(app.pid, window.id);
    }
}

void raiseWindow(World& world, const WindowState& window) {
    auto& order = world.state().zOrder;
    std::erase(order, window.id);
    order.insert(order.begin(), window.id);
    world.noteVisibleChange();
}

}  // namespace kestrune::sim
