/*
 * Delivers window notifications to the observers registered on a client's lane. Posting finds the
 * owner's lane and schedules the delivery there; matching by lane and name waits until that task
 * runs, so observers added or removed in between count. The observer table and the set of pending
 * updates share observersMutex_, which is not held while an observer runs.
 */
#include "Sim/World/World.hpp"

#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <algorithm>

namespace kestrune::sim {

std::uint64_t World::addOwnWindowObserver(Pid client, std::string name, OwnWindowObserver observer) {
    const LaneId lane = this->client(client).lane;
    std::lock_guard lock(observersMutex_);
    const std::uint64_t token = nextObserver_++;
    ownWindowObservers_.emplace(token, OwnWindowEntry{lane, std::move(name), std::move(observer)});
    return token;
}

void World::postOwnWindow(Pid owner, std::string_view name, WindowNumber window) {
    const auto found = std::find_if(clients_.rbegin(), clients_.rend(), [&](const Client& c) {
        return c.setup.pid == owner && c.status == Client::Status::running;
    });
    if (found == clients_.rend()) return;
    const LaneId lane = found->lane;
    // The names are the notification constants: kept as views, nothing copied.
    scheduler_.post(lane, 0, [this, lane, name, window] { deliverOwnWindow(lane, name, window); });
}

void World::deliverOwnWindow(LaneId lane, std::string_view name, WindowNumber window) {
    // Tokens are gathered first and looked up again before each call, so an observer can add or
    // remove others without disturbing a running iteration.
    std::vector<std::uint64_t> targets;
    {
        std::lock_guard lock(observersMutex_);
        for (const auto& [token, entry] : ownWindowObservers_)
            if (entry.lane == lane && entry.name == name) targets.push_back(token);
    }
    if (targets.empty()) return;
    const std::string text(name);
    for (auto token : targets) {
        OwnWindowObserver observer;
        {
            std::lock_guard lock(observersMutex_);
            auto it = ownWindowObservers_.find(token);
            if (it == ownWindowObservers_.end()) continue;  // removed by an earlier observer
            // Copied so that the callable outlives its own removal from the table while it is
            // running.
            observer = it->second.observer;
        }
        observer(text, window);
    }
}

// Posted at no delay on the lane, so it runs after the turn that asked for it;
// the turns before it runs share it.
void World::noteDidUpdate(Pid owner) {
    const Client* client = runningClient(owner);
    if (!client) return;
    const LaneId lane = client->lane;
    {
        std::lock_guard lock(observersMutex_);
        const bool observed = std::any_of(ownWindowObservers_.begin(), ownWindowObservers_.end(), [&](const auto& entry) {
            return entry.second.lane == lane && entry.second.name == applicationDidUpdateNotification;
        });
        // The insert fails when the lane already has a delivery waiting, so three calls in one
        // turn give one notification.
        if (!observed || !didUpdatePending_.insert(lane).second) return;
    }
    scheduler_.post(lane, 0, [this, lane] {
        {
            std::lock_guard lock(observersMutex_);
            // Cleared before the delivery, so an update noted by an observer schedules a new one.
            didUpdatePending_.erase(lane);
        }
        deliverOwnWindow(lane, applicationDidUpdateNotification, 0);
    });
}

}  // namespace kestrune::sim
