/*
 * Adds and withdraws windows that belong to the system, in one number space shared with
 * application windows and panels.
 */
#include "Sim/World/World.hpp"

#include <algorithm>

namespace kestrune::sim {

WindowNumber World::addSystemWindow(SystemWindowState added) {
    if (added.id == 0) {
        added.id = newWindowNumber();
    } else {
        const bool inUse = window(added.id).window || state_.panels.count(added.id) ||
                           std::any_of(state_.systemWindows.begin(), state_.systemWindows.end(),
                                       [&](const SystemWindowState& listed) { return listed.id == added.id; });
        // A number already taken is refused with 0, which is free to mean failure because a
        // requested 0 asks for a new number instead.
        if (inUse) return 0;
        lastWindowNumber_ = std::max(lastWindowNumber_, added.id);
    }
    state_.systemWindows.push_back(std::move(added));
    return state_.systemWindows.back().id;
}

bool World::withdrawSystemWindow(WindowNumber number) {
    return std::erase_if(state_.systemWindows, [&](const SystemWindowState& listed) { return listed.id == number; }) != 0;
}

}  // namespace kestrune::sim
