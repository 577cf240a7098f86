#pragma once

// kestrune-sim: one World on the real clock, served over a Unix socket. Each
// connection is a process (after its hello, whose pid must be the socket
// peer's) with its own facades, or a control client of the command line.
// Socket work runs on a few Asio threads, each with an io_context of its own
// that holds some of the connections (a shared context would wake a second
// thread for every message read); the World runs on its
// scheduler's lanes, driven by the real clock, so a call that waits out an
// application's latency stalls only the lane of its caller.

#include "Platform/Remote/Codec.hpp"
#include "Sim/World/World.hpp"

#include <asio.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kestrune::sim {

class DaemonSession;

struct DaemonOptions {
    std::string socketPath;
    /// One line of the daemon's log.
    std::function<void(const std::string&)> log;
    unsigned ioThreads = 4;
    /// `--seed`: the seed of the World's random draws (the processes' UUID
    /// streams), kept across loads; without it, processes draw their own.
    std::optional<std::uint64_t> seed;
    /// Whether the World keeps its journal and presentation log. Nothing reads
    /// them over the socket, and both grow with every call a process makes,
    /// so a served World keeps neither; an in-process reader may turn them on.
    bool journal = false;
    /// The scenario the World was made from: `display add`, `relogin` and
    /// `reboot` rebuild from it.
    Scenario scenario;
};

class SimDaemon {
public:
    SimDaemon(std::unique_ptr<World> world, DaemonOptions options);
    ~SimDaemon();
    SimDaemon(const SimDaemon&) = delete;
    SimDaemon& operator=(const SimDaemon&) = delete;

    /// Binds the socket (mode 0600) and listens: an error text when it
    /// cannot, or when a live daemon answers on the path. A stale socket
    /// file that no one answers on is replaced.
    std::optional<std::string> listen();
    /// Serves until stop(); the socket file is removed at the end.
    void run();
    /// Any thread.
    void stop();

    /// Runs `fn` on the World's lane and gives its answer; what it throws is
    /// rethrown here. Not from a lane of the World.
    remote::Json onWorld(std::function<remote::Json(World&)> fn);
    /// Runs `fn` on the World's lane later; false when the World has stopped.
    bool postToWorld(std::function<void(World&)> fn);
    /// Replaces the World by one of `scenario`: every process is disconnected
    /// (its socket closed), control clients stay.
    void replaceWorld(Scenario scenario);
    /// A new login session (or, with `reboot`, a new boot) on the same Mac:
    /// every process quits in order, the Desktops, applications and windows
    /// are the scenario's again (no containers), the preferences stay, and a
    /// new session UUID is drawn (and a new boot UUID on a reboot).
    void restartSession(bool reboot);
    /// The scenario's description of the display with this uuid.
    std::optional<DisplayState> describedDisplay(const std::string& uuid);

    World& world() { return *world_; }
    const std::string& socketPath() const { return options_.socketPath; }
    bool seeded() const { return options_.seed.has_value(); }
    void log(const std::string& line) const;

private:
    friend class DaemonSession;
    void accept();
    void startClock();
    void stopClock();
    void forget(DaemonSession* session);

    std::mutex worldMutex_;  // guards world_ while it is replaced
    std::unique_ptr<World> world_;
    DaemonOptions options_;
    std::vector<std::unique_ptr<asio::io_context>> ios_;  // the first also accepts
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    std::size_t nextIo_ = 0;
    asio::local::stream_protocol::acceptor acceptor_;
    std::thread clock_;
    std::mutex sessionsMutex_;
    std::set<std::shared_ptr<DaemonSession>> sessions_;
    std::atomic<bool> stopped_{false};
    bool listening_ = false;
};

}  // namespace kestrune::sim
