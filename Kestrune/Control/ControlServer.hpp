#pragma once

// The program's local control endpoint: finds the socket path, runs the engine
// and hands each admitted line to the router on the main queue. Owned by the
// application and driven from the main thread.

#include "Kestrune/Control/ControlRequest.hpp"
#include "Kestrune/Control/ControlServerEngine.hpp"
#include "KestruneControl/CLI/ControlPaths.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class ControlRouter;
class Logger;
class MainQueue;

class ControlServer {
public:
    /// The router, the queue and the logger must outlive the server and any
    /// work it has posted to the queue.
    ControlServer(const ControlRouter& router, MainQueue& mainQueue, Logger& logger,
                  ControlPaths::Environment environment = ControlPaths::Environment::current());
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    /// Starts listening unless an engine exists already; returns at once. When
    /// no path is usable there is no engine, and a later call tries again.
    void start();
    /// Stops the engine, if any, and waits until it has stopped. The engine is
    /// kept, so a later start() does nothing.
    void stop();

    /// KESTRUNE_SOCKET (logged and refused when unusable), else "control.sock"
    /// in the "Kestrune" folder (made with mode 0700) of the application-support
    /// directory; nothing when the server must stay off.
    static std::optional<std::string> socketPath(const ControlPaths::Environment& environment, Logger& logger);

    /// Absent until start() found a usable path.
    ControlServerEngine* engine() const { return engine_.get(); }

private:
    void forward(std::vector<ControlServerEngine::Admitted> batch);

    /// Lines handed over by the engine and not yet taken by the main queue.
    /// Non-empty exactly while one drain is posted: lines that come in before
    /// it runs join it and wake the queue no further.
    struct Inbox {
        std::mutex mutex;
        std::vector<ControlServerEngine::Admitted> lines;
    };

    const ControlRouter& router_;
    MainQueue& mainQueue_;
    Logger& logger_;
    ControlPaths::Environment environment_;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    std::unique_ptr<ControlServerEngine> engine_;
    /// Work posted to the main queue holds this weakly: a line or a log
    /// message still queued when the server goes is dropped, not run against
    /// a router or a logger that may be gone with it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestrune
