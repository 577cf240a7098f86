#include "Sim/Accessibility/WorldFocus.hpp"

#include <algorithm>
#include <map>

namespace kestrune::sim {

namespace {

bool onCurrentDesktop(const WorldState& state, const WindowState& window) {
    for (const auto& display : state.displays)
        if (std::find(window.spaces.begin(), window.spaces.end(), display.current) != window.spaces.end()) return true;
    return false;
}

// An application's windows in the World's z-order, front to back.
std::vector<const WindowState*> frontToBack(const WorldState& state, const AppState& app) {
    std::map<WindowNumber, const WindowState*> own;
    for (const auto& window : app.windows) own[window.id] = &window;
    std::vector<const WindowState*> out;
    for (WindowNumber number : state.zOrder)
        if (auto it = own.find(number); it != own.end()) out.push_back(it->second);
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
        if (window->minimized || onCurrentDesktop(world.state(), *window)) out.push_back(window);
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

const WindowState* windowAt(World& world, Point point) {
    // Front to back: layer first, then the z-order (Desktops are all at level 0).
    const WindowState* best = nullptr;
    std::int32_t bestLayer = 0;
    for (WindowNumber number : world.state().zOrder) {
        World::WindowRef ref = world.window(number);
        if (!ref.window || ref.app->hidden || ref.window->minimized || ref.window->alpha <= 0 ||
            !onCurrentDesktop(world.state(), *ref.window) || !ref.window->frame.contains(point))
            continue;
        if (!best || ref.window->layer > bestLayer) {
            best = ref.window;
            bestLayer = ref.window->layer;
        }
    }
    return best;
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
