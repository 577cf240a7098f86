#pragma once

// What Accessibility reads of the World's focus, lifecycle and window order,
// and the few World operations its writes lead to.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Sim/World/World.hpp"

#include <optional>
#include <vector>

namespace kestrune::sim {

bool isRunning(const World& world, const AppState& app);
std::optional<Pid> frontmostPid(const World& world);
const WindowState* focusedWindow(const World& world, const AppState& app);
const WindowState* mainWindow(const World& world, const AppState& app);
/// "AXWindows": front to back, the windows on a current Desktop plus the
/// minimised ones, less those the application does not vend; none while the
/// application is hidden.
std::vector<const WindowState*> axWindows(const World& world, const AppState& app);
/// On a full-screen Space.
bool isFullScreen(const WorldState& state, const WindowState& window);
/// The front-most on-screen window holding the top-left global point.
const WindowState* windowAt(World& world, Point point);
AppState* ownerOf(World& world, const WindowState& window);

void setHidden(World& world, AppState& app, bool hidden);
void activate(World& world, AppState& app);
void focusWindow(World& world, AppState& app, const WindowState& window, bool main);
void raiseWindow(World& world, const WindowState& window);

}  // namespace kestrune::sim
