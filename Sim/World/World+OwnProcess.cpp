/*
 * Changes a running client's activation policy, finds one by bundle, or posts it a reopen event on
 * its lane, all from clients_.
 */
#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/World/World.hpp"

#include <algorithm>

namespace kestrune::sim {

bool World::setClientActivationPolicy(Pid client, ActivationPolicy policy) {
    // Searched from the back, so if a pid is listed twice the latest running entry is the one
    // changed.
    const auto found = std::find_if(clients_.rbegin(), clients_.rend(), [&](const Client& c) {
        return c.setup.pid == client && c.status == Client::Status::running;
    });
    if (found == clients_.rend()) return false;
    found->setup.policy = policy;
    return true;
}

// Searched from the front, unlike the pid lookups: of two running apps with one bundle, the
// earlier entry wins.
std::optional<Pid> World::runningClientWithBundle(const std::string& bundle) const {
    for (const Client& client : clients_)
        if (client.status == Client::Status::running && declaresApp(client) && client.setup.bundle == bundle)
            return client.setup.pid;
    return std::nullopt;
}

bool World::reopenClient(Pid client) {
    const auto found = std::find_if(clients_.rbegin(), clients_.rend(), [&](const Client& c) {
        return c.setup.pid == client && c.status == Client::Status::running;
    });
    if (found == clients_.rend() || !declaresApp(*found)) return false;
    const LaneId lane = found->lane;
    // The task captures the lane, not the iterator, so clients_ may change before it runs.
    scheduler_.post(lane, 0, [this, lane] { deliver(lane, std::string(reopenApplicationEvent), std::nullopt); });
    return true;
}

}  // namespace kestrune::sim
