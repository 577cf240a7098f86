#include "Sim/Host/LocalHost.hpp"

namespace kestrune::sim {

LocalHost::LocalHost(World& world, ClientSpec spec)
    : world_(world), pid_(world.connect(std::move(spec))), lane_(world.client(pid_).lane) {
    const World::Client& client = world.client(pid_);
    mainQueue_ = world.scheduler().mainQueue(client.lane);
    processInfo_ = std::make_unique<LocalProcessInfo>(world, client.spec);
    defaults_ = std::make_unique<LocalDefaults>(world, client.spec);
    accessibility_ = std::make_unique<LocalAccessibility>(world, client.spec);
    workspace_ = std::make_unique<LocalWorkspace>(world, client.spec);
    graphics_ = std::make_unique<LocalGraphics>(world, client.spec);
}

LocalHost::~LocalHost() { disconnect(ClientEnding::quit); }

void LocalHost::disconnect(ClientEnding ending) {
    // A later process may have the same pid; end only this one.
    if (world_.client(pid_).lane == lane_) world_.disconnect(pid_, ending);
}

}  // namespace kestrune::sim
