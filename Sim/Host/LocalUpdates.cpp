/*
 * Builds a FeedUpdates that asks the World for the available update and journals each step as
 * "updates". The World is captured by reference and must outlive the result; the caller is copied.
 */
#include "Sim/Host/LocalUpdates.hpp"

#include "Sim/Host/PlatformCall.hpp"

namespace kestrune::sim {

std::unique_ptr<FeedUpdates> localUpdates(World& world, const ClientSetup& setup) {
    const Caller caller{setup.pid, setup.bundle};
    return std::make_unique<FeedUpdates>([&world] { return world.availableUpdate(); },
                                         [&world, caller](const std::string& step) {
                                             PlatformCall call(world, caller, "updates", {}, {step});
                                             call.finish("done");
                                         });
}

}  // namespace kestrune::sim
