/*
 * Sends one request line over a Unix stream socket and returns the reply up to its first line
 * feed. A single deadline, fixed before connecting, is shared by the connect, send and receive
 * loops, so time spent in one is gone for the next. The socket is non-blocking, and the waits
 * happen in a short sleep or in poll with the time that remains. Failures come back as a message,
 * and the descriptor closes itself on return.
 */
#include "cli/ControlClient.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

namespace kestrune {

namespace {

using Clock = std::chrono::steady_clock;

// Closes the descriptor when the scope ends, so the early returns in call need no cleanup; -1
// means nothing was opened.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// %g drops trailing zeros for the timeout message: 5.0 reads "5" and 2.5 reads "2.5".
std::string seconds(double timeout) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", timeout);
    return buffer;
}

// Milliseconds left until the deadline, for poll (0 when it has passed).
int remainingMilliseconds(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // poll takes a negative timeout as "wait forever", so a passed deadline must become 0.
    return int(std::clamp<long long>(left, 0, INT_MAX));
}

ControlClientError failure(std::string message) { return {std::move(message)}; }

}  // namespace

Result<std::string, ControlClientError> ControlClient::call(const std::string& socketPath,
                                                            const std::string& requestLine, double timeoutSeconds) {
    // A timeout is positive and finite (the parser checks); cap it so the deadline cannot overflow.
    const double bounded = std::min(timeoutSeconds, 1e8);
    // At the cap of 1e8 s the deadline lies 1e17 ns ahead, well inside a signed 64-bit count.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bounded));
    const std::string timedOut = "kestrune: no reply from " + socketPath + " within " + seconds(timeoutSeconds) + " s";

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The >= keeps one byte for the terminating zero, which the memcpy below does not write; it
    // comes from the zeroed address.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
        return failure("kestrune: socket path is too long or empty: " + socketPath);
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());

    Descriptor socket;
    socket.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket.fd < 0) return failure("kestrune: cannot create a socket: " + std::string(std::strerror(errno)));

    while (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Saved at once, because the calls below may change errno before the message is built.
        const int error = errno;
        if (error == EINTR) continue;
        if (error == EAGAIN || error == EINPROGRESS) {
            // The server's backlog is full: try again until the deadline.
            if (remainingMilliseconds(deadline) == 0) return failure(timedOut);
            // The pause keeps the retries from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (error == ENOENT)
            return failure("kestrune: no control socket at " + socketPath + " (is Kestrune running?)");
        // The socket file exists but nobody listens on it, as when its server has exited; ENOENT
        // above means there is no file at all.
        if (error == ECONNREFUSED)
            return failure("kestrune: connection refused at " + socketPath + " (is Kestrune running?)");
        return failure("kestrune: cannot connect to " + socketPath + ": " + std::strerror(error));
    }

    const std::string out = requestLine + "\n";
    size_t sent = 0;
    while (sent < out.size()) {
        // send may take only part of the line, so sent marks where to go on. MSG_NOSIGNAL turns a
        // closed peer into an error instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(socket.fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{socket.fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, remainingMilliseconds(deadline));
            if (ready == 0) return failure(timedOut);
            continue;
        }
        return failure("kestrune: lost the connection to " + socketPath + ": " + std::strerror(errno));
    }

    std::string reply;
    char buffer[65536];
    for (;;) {
        pollfd p{socket.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, remainingMilliseconds(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return failure(timedOut);
        const ssize_t n = ::recv(socket.fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return failure("kestrune: lost the connection to " + socketPath + ": " + std::strerror(errno));
        // A close before the line feed counts as no reply, even if part of a line has arrived.
        if (n == 0) return failure("kestrune: " + socketPath + " closed the connection without a reply");
        // The bytes before this point are already known to hold no line feed, so each search
        // covers just the new chunk.
        const size_t before = reply.size();
        reply.append(buffer, size_t(n));
        if (const size_t feed = reply.find('\n', before); feed != std::string::npos) {
            // Whatever follows the first line feed is dropped: "ab\r\ncd" returns "ab".
            reply.resize(feed);
            if (!reply.empty() && reply.back() == '\r') reply.pop_back();
            return reply;
        }
        if (reply.size() > maxReplyBytes) return failure("kestrune: the reply from " + socketPath + " is too large");
    }
}

}  // namespace kestrune
