/*
 * Shifts the wall clock, changes the locale, and tells running clients of either through their
 * default centres. A client registers its centre by lane with `setDefaultCentre`; the map is
 * guarded by a mutex and read when the posted task runs, so a centre removed before then gets
 * nothing.
 */
#include "Sim/World/World.hpp"

#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <cmath>
#include <mutex>

namespace kestrune::sim {

void World::jumpClock(double seconds) {
    if (!std::isfinite(seconds)) return;
    // Process start times and launch dates stay where they were, as on a Mac.
    wallJump_ += std::chrono::seconds(std::llround(seconds));
    postToDefaultCentres("NSSystemClockDidChangeNotification");
}

void World::setLocale(const std::string& id) {
    if (state_.clock.locale == id) return;
    state_.clock.locale = id;
    postToDefaultCentres(std::string(currentLocaleDidChangeNotification));
}

void World::postToDefaultCentres(const std::string& name) {
    for (const Client& client : clients_) {
        if (client.status != Client::Status::running) continue;
        scheduler_.post(client.lane, 0, [this, lane = client.lane, name] {
            std::function<void(const std::string&)> post;
            {
                std::lock_guard lock(defaultCentresMutex_);
                if (const auto centre = defaultCentres_.find(lane); centre != defaultCentres_.end()) post = centre->second;
            }
            // Called after the lock is released, so the callback may itself call
            // `setDefaultCentre`.
            if (post) post(name);
        });
    }
}

void World::setDefaultCentre(LaneId lane, std::function<void(const std::string&)> post) {
    std::lock_guard lock(defaultCentresMutex_);
    if (post) defaultCentres_.insert_or_assign(lane, std::move(post));
    else defaultCentres_.erase(lane);
}

}  // namespace kestrune::sim
