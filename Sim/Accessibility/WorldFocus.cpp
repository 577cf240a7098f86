#include "Sim/Accessibility/WorldFocus.hpp"

#include <algorithm>

namespace kestrune::sim {

namespace {

bool onCurrentDesktop(const WorldState& state, const WindowState& window) {
    for (const auto& display : state.displays)
        if (std::find(window.spaces.begin(), window.spaces.end(), display.current) != window.spaces.end()) return true;
    return false;
}

// Front to back. TODO(merge): the World's one z-order.
std::vector<const WindowState*> frontToBack(const AppState& app) {
    std::vector<const WindowState*> out;
    for (const auto& window : app.windows) out.push_back(&window);
    return out;
}

}  // namespace

bool isRunning(const World&, const AppState&) { return true; }

std::optional<Pid> frontmostPid(const World&) { return std::nullopt; }

const WindowState* focusedWindow(const World& world, const AppState& app) {
    for (const WindowState* window : axWindows(world, app))
        if (!window->minimized) return window;
    return nullptr;
}

const WindowState* mainWindow(const World& world, const AppState& app) { return focusedWindow(world, app); }

std::vector<const WindowState*> axWindows(const World& world, const AppState& app) {
    std::vector<const WindowState*> out;
    if (app.hidden) return out;
    for (const WindowState* window : frontToBack(app))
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
    for (const auto& app : world.state().apps) {
        if (app.hidden || !isRunning(world, app)) continue;
        for (const WindowState* window : frontToBack(app))
            if (!window->minimized && onCurrentDesktop(world.state(), *window) && window->frame.contains(point))
                return window;
    }
    return nullptr;
}

AppState* ownerOf(World& world, const WindowState& window) {
    for (auto& app : world.state().apps)
        for (const auto& each : app.windows)
            if (&each == &window) return &app;
    return nullptr;
}

void setHidden(World&, AppState& app, bool hidden) { app.hidden = hidden; }
void activate(World&, AppState&) {}
void focusWindow(World&, AppState&, const WindowState&, bool) {}
void raiseWindow(World&, const WindowState&) {}

}  // namespace kestrune::sim
