/*
 * Adds or removes a window number in the set of blank windows.
 */
#include "Sim/World/World.hpp"

namespace kestrune::sim {

void World::setBlank(WindowNumber window, bool blank) {
    if (blank) state_.blankWindows.insert(window);
    else state_.blankWindows.erase(window);
}

}  // namespace kestrune::sim
