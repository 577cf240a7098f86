#pragma once

// The socket side of the control server: one listening Unix-domain stream
// socket and its connections, all driven by readiness on one thread of its own
// (the server's serial queue). It frames each connection's bytes into lines,
// admits them against the request budget, hands them to `onRequest` (every
// line of one batch of readiness at once, in the order they were read) and
// writes each reply back, in the order the replies come back, followed by a
// line feed. The thread that gives a reply writes what the socket takes at
// once; the queue writes the rest as the peer reads, and drops a peer whose
// unwritten replies pass the outbound limit. Closing is orderly: the peer
// reads every reply written, then the end.
//
// The connections, their output and the budget are touched under the engine's
// lock: on the queue's thread, and by replies on the thread that gives them.
// Only the queue adds and removes connections (it looks them up without the
// lock), reads, and watches and closes descriptors. A reply is written with
// the lock let go, so the wake of its peer holds up no read; a close waits for
// that write. The public calls may come from any other thread; stop() and the
// queries wait for the queue.

#include "Kestrune/Control/ControlRequest.hpp"
#include "KestruneControl/Log/LogLine.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>

namespace kestrune {

class ControlServerEngine {
public:
    /// One admitted line and the function that takes its reply.
    struct Admitted {
        ControlRequest request;
        ControlReplyFunction reply;
    };
    /// Called on the queue, without the lock, with the lines admitted by one
    /// batch of readiness (every connection that one wait found ready), in
    /// the order they were read: each connection's in the order they arrived.
    using RequestHandler = std::function<void(std::vector<Admitted>)>;
    /// Called on the queue; the sink hands the line to the main thread.
    using LogSink = std::function<void(LogLevel, std::string)>;

    enum class SocketProbe {
        live,       // something accepts connections there (or the probe cannot tell)
        stale,      // a socket with nothing behind it
        absent,     // no file
        notSocket,  // some other file, never to be removed
    };

    static constexpr std::string_view queueLabel = "kestrune.control.server";
    static constexpr std::size_t maxConnections = 32;
    static constexpr int64_t maxLineBytes = 1048576;
    static constexpr int64_t maxRequestsPerConnection = 16;
    static constexpr int64_t maxOutstandingRequests = 512;
    static constexpr std::size_t maxOutboundBytes = 8388608;
    static constexpr int listenBacklog = 16;
    /// A Unix-domain address holds 104 bytes with its terminator on the
    /// program's home platform; longer paths are refused everywhere.
    static constexpr std::size_t maxPathBytes = 103;

    ControlServerEngine(RequestHandler onRequest, LogSink log);
    /// Stops and ends the queue's thread. Never on the queue itself.
    ~ControlServerEngine();
    ControlServerEngine(const ControlServerEngine&) = delete;
    ControlServerEngine& operator=(const ControlServerEngine&) = delete;

    /// Begins listening on `path` on the queue; returns at once.
    void start(std::string path);
    /// Closes every connection and the listening socket and removes the socket
    /// file; returns once done. Not on the queue.
    void stop();

    bool isRunning() const;
    std::size_t connectionCount() const;
    /// Admitted requests whose reply has not come back.
    int64_t outstandingRequests() const;

    static SocketProbe probe(const std::string& path);
    /// The address and its length, or nothing when the path does not fit (or
    /// holds a NUL byte, which would name another file).
    static std::optional<std::pair<sockaddr_un, socklen_t>> makeAddress(const std::string& path);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace kestrune
