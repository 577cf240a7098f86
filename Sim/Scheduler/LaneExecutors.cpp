/*
 * Forwards both waits to the core, which tells a lane from the driver by the calling thread.
 */
#include "Sim/Scheduler/LaneExecutors.hpp"

namespace kestrune::sim {

void LaneExecutors::sleep(double seconds) {
    core_.sleep(seconds);
}

bool LaneExecutors::blockUntil(std::function<bool()> predicate, double deadline) {
    return core_.blockUntil(predicate, deadline);
}

} // namespace kestrune::sim
