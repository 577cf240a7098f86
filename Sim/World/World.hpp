#pragma once

// The simulated Mac: the state a scenario gives, the processes connected to
// it, the fault switches, the knob table and the journal of every platform
// call, all on one scheduler and its virtual clock.
//
// A World has its own lane for everything outside the program (applications,
// the Dock, the window server); each connected client gets a lane for its
// main queue. Only one thread drives it (advance, runUntilIdle,
// advanceUntil): the test's. Hosts bound to a World must be gone before it.

#include "Platform/Defaults/DefaultsBackend.hpp"
#include "Sim/Accessibility/ElementTable.hpp"
#include "Sim/Faults/Faults.hpp"
#include "Sim/Scenario/Scenario.hpp"
#include "Sim/Scheduler/Scheduler.hpp"
#include "Sim/World/ClientSpec.hpp"
#include "Sim/World/Journal.hpp"
#include "Sim/World/Knobs.hpp"
#include "Sim/World/WorldState.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kestrune::sim {

class World {
public:
    /// A connected process, as the World sees it.
    struct Client {
        ClientSpec spec;
        LaneId lane = 0;
        enum class Status { running, quit, crashed } status = Status::running;
    };

    /// The World of `scenario`; its fault records are set at the start.
    explicit World(Scenario scenario = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- Time. The clock is the scheduler's, starting at the scenario's uptime.
    Scheduler& scheduler() { return scheduler_; }
    double now() const { return scheduler_.now(); }
    /// The wall clock: the scenario's, moving with the virtual clock.
    std::chrono::system_clock::time_point wallClock() const;
    void advance(double seconds) { scheduler_.advance(seconds); }
    bool runUntilIdle(double limit = 3600) { return scheduler_.runUntilIdle(limit); }
    bool advanceUntil(std::function<bool()> predicate, double limit) {
        return scheduler_.advanceUntil(std::move(predicate), limit);
    }
    /// The lane of everything outside the program.
    LaneId worldLane() const { return worldLane_; }

    // --- Processes.
    /// A new process with a lane of its own; its pid. Refuses (std::invalid_argument)
    /// a pid that a running client or an application already has.
    Pid connect(ClientSpec spec);
    /// Ends the process: its lane stops, its pending work is dropped and later
    /// posts to it do nothing. Nothing for a client already gone.
    void disconnect(Pid pid, ClientEnding ending);
    /// The latest client with this pid; std::out_of_range when none connected.
    const Client& client(Pid pid) const;
    bool isRunning(Pid pid) const;

    // --- What the World holds.
    WorldState& state() { return state_; }
    const WorldState& state() const { return state_; }
    Knobs& knobs() { return knobs_; }
    const Knobs& knobs() const { return knobs_; }
    Faults& faults() { return faults_; }
    /// Sets a fault record now; refused as Faults::add says.
    Result<void, std::string> addFault(FaultRecord record) { return faults_.add(std::move(record), now()); }
    Journal& journal() { return journal_; }
    const Journal& journal() const { return journal_; }

    /// The program's own user-defaults domains, kept for every process of the
    /// World (a value outlives the process that set it). Any thread.
    DefaultsDomainValues programDefaults(const std::string& domain) const;
    void setProgramDefaults(const std::string& domain, const DefaultsDomainValues& values);

    /// Accessibility elements of the applications, shared by every client.
    ElementTable& elements() { return elements_; }

    /// The text picture: the state (see sim::describe), then the processes.
    std::string describe() const;

private:
    WorldState state_;
    Knobs knobs_;
    Faults faults_;
    Journal journal_;
    std::vector<Client> clients_;
    mutable std::mutex defaultsMutex_;
    std::map<std::string, DefaultsDomainValues> programDefaults_;
    ElementTable elements_;
    // Last, so that its lanes stop before anything they use goes.
    Scheduler scheduler_;
    LaneId worldLane_ = 0;
};

std::string_view toString(World::Client::Status status);

}  // namespace kestrune::sim
