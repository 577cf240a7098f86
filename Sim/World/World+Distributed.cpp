/*
 * Delivers named notifications to registered observers on the lanes of their clients. A post
 * queues one task per running client, and the task looks up its observers when it runs, so one
 * added or removed in between is taken into account. The lock observersMutex_ guards the table and
 * the token counter, and is released before an observer is called.
 */
#include "Sim/World/World.hpp"

namespace kestrune::sim {

std::uint64_t World::addDistributedObserver(Pid client, std::string name, DistributedObserver observer) {
    const LaneId lane = this->client(client).lane;
    std::lock_guard lock(observersMutex_);
    const std::uint64_t token = nextObserver_++;
    distributedObservers_.emplace(token, DistributedEntry{lane, std::move(name), std::move(observer)});
    return token;
}

void World::removeDistributedObserver(std::uint64_t token) {
    std::lock_guard lock(observersMutex_);
    distributedObservers_.erase(token);
}

void World::postDistributed(const std::string& name, const std::optional<std::string>& object) {
    for (const auto& client : clients_) {
        if (client.status != Client::Status::running) continue;
        // Lane, name and object are captured by value, since the caller's references may be gone
        // when the task runs.
        scheduler_.post(client.lane, 0, [this, lane = client.lane, name, object] {
            std::vector<std::uint64_t> targets;
            {
                std::lock_guard lock(observersMutex_);
                for (const auto& [token, entry] : distributedObservers_)
                    if (entry.lane == lane && entry.name == name) targets.push_back(token);
            }
            for (auto token : targets) {
                DistributedObserver observer;
                {
                    std::lock_guard lock(observersMutex_);
                    auto it = distributedObservers_.find(token);
                    if (it == distributedObservers_.end()) continue;  // removed by an earlier observer
                    observer = it->second.observer;
                }
                // The copy keeps the observer alive through its own removal, and with the lock
                // released it can add or remove observers.
                observer(name, object);
            }
        });
    }
}

}  // namespace kestrune::sim
