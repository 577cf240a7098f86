#pragma once

#include "Sim/Host/LocalHost.hpp"

#include <optional>
#include <stdexcept>

namespace kestrune::sim {

// Runs `fn` on the host's main lane and lets the World run until it is idle,
// following deadlines at most `limit` seconds ahead.
template <class F>
auto onLane(LocalHost& host, F fn, double limit = 3600) {
    std::optional<decltype(fn())> result;
    host.mainQueue().async([&] { result = fn(); });
    host.world().runUntilIdle(limit);
    if (!result) throw std::runtime_error("the lane did not run");
    return *result;
}

}  // namespace kestrune::sim
