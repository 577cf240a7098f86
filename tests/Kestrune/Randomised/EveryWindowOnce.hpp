#pragma once

// The promise every randomised sequence holds the window model to: each
// managed window is held by one canvas only, and every standard window of a
// regular, shown application on a current Desktop of the simulated Mac is
// managed.

#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Workspace/ActivationPolicy.hpp"
#include "Sim/World/World.hpp"

#include <map>
#include <string>

namespace kestrune {

/// The first window managed twice or lost; empty when there is none. On the
/// manager's lane.
inline std::string windowManagedTwiceOrLost(const WindowManager& wm, sim::World& world) {
    std::map<WindowNumber, int> managed;
    for (const auto& [key, canvas] : wm.model.canvases)
        for (const auto& window : canvas->windows) ++managed[window->windowID];
    for (const auto& [id, count] : managed)
        if (count > 1) return "window " + std::to_string(id) + " managed " + std::to_string(count) + " times";
    for (auto& app : world.state().apps) {
        if (app.terminated || app.hidden || app.policy != ActivationPolicy::regular) continue;
        for (auto& window : app.windows) {
            if (window.minimized || window.subrole != "AXStandardWindow") continue;
            bool current = false;
            for (SpaceId space : world.spacesOfWindow({&app, &window}))
                current = current || world.isCurrentSpace(space);
            if (current && !managed.contains(window.id)) return "window " + std::to_string(window.id) + " lost";
        }
    }
    return {};
}

}  // namespace kestrune
