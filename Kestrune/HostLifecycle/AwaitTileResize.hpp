#pragma once

// The short wait for the window server to show a window at a size just asked
// for (the window manager's awaitTileResize): polls the window's bounds every
// millisecond for up to 0.12 s. Main thread; blocks it for at most that long.

#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Threads/Waits.hpp"

namespace kestrune {

struct AwaitTileResizeServices {
    Graphics& graphics;
    Executors& executors;
    ProcessInfo& processInfo;
    Logger& logger;
};

inline constexpr double tileResizeObservationWindow = 0.12;

/// Returns once the window's width and height are both within 1 point of
/// the asked size, its bounds cannot be read, or the observation window
/// closes (logged at INFO).
void awaitTileResize(const AwaitTileResizeServices& services, WindowNumber window, double width, double height);

}  // namespace kestrune
