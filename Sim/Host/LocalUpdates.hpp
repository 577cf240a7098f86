#pragma once

// The update framework of a client on a World: checks answer from the
// World's feed record (`World::availableUpdate`), every step journalled as an
// "updates" call.

#include "Platform/Updates/FeedUpdates.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

#include <memory>

namespace kestrune::sim {

std::unique_ptr<FeedUpdates> localUpdates(World& world, const ClientSetup& setup);

}  // namespace kestrune::sim
