/*
 * Applies a process's emergency brightness reset to the World at once, passing on at most
 * maximumWindows window numbers.
 */
#include "Sim/WindowServer/LocalEmergencyBrightness.hpp"

#include <algorithm>
#include <span>

namespace kestrune::sim {

void LocalEmergencyBrightness::fire(const WindowNumber* windows, std::size_t count) noexcept {
    world_.emergencyBrightnessReset(pid_, std::span<const WindowNumber>(windows, std::min(count, maximumWindows)));
}

}  // namespace kestrune::sim
