#include "Kestrune/Control/ControlServerEngine.hpp"

#include "KestruneControl/Wire/ControlLineFramer.hpp"
#include "KestruneControl/Wire/ControlReplyBuilder.hpp"
#include "KestruneControl/Wire/ControlRequestBudget.hpp"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/posix/stream_descriptor.hpp>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrune {

namespace {

using Descriptor = asio::posix::stream_descriptor;

int unixStreamSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

// Only our own user (or root) may drive the window manager: the socket may sit
// in a shared folder, and it is reachable by others between bind and chmod.
bool peerIsTrusted(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return credentials.uid == ::geteuid() || credentials.uid == 0;
}

}  // namespace

// Where reply functions hand their replies; cleared (under its lock) before the
// engine goes away, so a late reply from any thread posts nothing.
struct ReplyMailbox {
    std::mutex mutex;
    ControlServerEngine::Impl* engine = nullptr;
};

struct ControlServerEngine::Impl {
    using Lock = std::lock_guard<std::mutex>;

    struct Connection {
        Connection(uint64_t id, asio::io_context& context, int fd) : id(id), descriptor(context, fd) {}

        uint64_t id;
        Descriptor descriptor;
        ControlLineFramer framer{maxLineBytes};
        /// The read in flight fills this; only while the descriptor is open,
        /// so the buffer outlives every read into it.
        std::vector<char> inbound = std::vector<char>(inboundChunkBytes);
        // Unwritten reply bytes are outbound[outboundStart...].
        std::string outbound;
        std::size_t outboundStart = 0;
        bool writeArmed = false;
        bool closeAfterFlush = false;
        bool closed = false;
        std::shared_ptr<ControlClosedToken> closedToken = std::make_shared<ControlClosedToken>(false);
        /// A close asked for off the queue, not yet made.
        bool closeOwed = false;
        /// A flush or a close is posted to the queue and not yet run.
        bool queueWorkPosted = false;

        std::size_t pendingBytes() const { return outbound.size() - outboundStart; }
    };
    using ConnectionPtr = std::shared_ptr<Connection>;
    static constexpr std::size_t inboundChunkBytes = 16384;

    Impl(RequestHandler onRequest, LogSink log) : onRequest(std::move(onRequest)), log(std::move(log)) {
        mailbox->engine = this;
        thread = std::thread([this] { context.run(); });
        threadID = thread.get_id();
    }

    ~Impl() {
        {
            std::lock_guard lock(mailbox->mutex);
            mailbox->engine = nullptr;
        }
        if (std::this_thread::get_id() != threadID)
            onQueue([this] {
                Lock lock(mutex);
                stopOnQueue();
            });
        guard.reset();
        context.stop();
        if (thread.joinable()) thread.join();
    }

    bool onQueueThread() const { return std::this_thread::get_id() == threadID; }

    // Runs fn on the queue and waits for it.
    template <class F>
    auto onQueue(F fn) -> decltype(fn()) {
        assert(!onQueueThread());
        std::packaged_task<decltype(fn())()> task(std::move(fn));
        auto result = task.get_future();
        asio::post(context, [&task] { task(); });
        return result.get();
    }

    void logFailure(std::string_view operation) {
        const int error = errno;
        log(LogLevel::error, "control: " + std::string(operation) + " failed errno=" + std::to_string(error));
    }

    void startOnQueue(const std::string& path) {
        assert(onQueueThread());
        if (running) return;
        switch (probe(path)) {
            case SocketProbe::live:
                log(LogLevel::error, "control: another live instance owns " + path + " — control server disabled");
                return;
            case SocketProbe::notSocket:
                log(LogLevel::error, "control: " + path + " is not a socket — control server disabled");
                return;
            case SocketProbe::stale:
                ::unlink(path.c_str());
                break;
            case SocketProbe::absent:
                break;
        }
        const int fd = unixStreamSocket();
        if (fd < 0) return logFailure("socket");
        const auto address = makeAddress(path);
        if (!address) {
            errno = ENAMETOOLONG;
            logFailure("bind");
            ::close(fd);
            return;
        }
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address->first), address->second) != 0) {
            logFailure("bind");
            ::close(fd);
            return;
        }
        ::chmod(path.c_str(), 0600);
        if (::listen(fd, listenBacklog) != 0) {
            logFailure("listen");
            ::close(fd);
            ::unlink(path.c_str());
            return;
        }
        listener.emplace(context, fd);
        socketPath = path;
        running = true;
        armAccept();
        log(LogLevel::info, "control: listening on " + path);
    }

    void stopOnQueue() {
        assert(onQueueThread());
        if (!running) return;
        running = false;
        while (!connections.empty()) {
            const ConnectionPtr connection = connections.begin()->second;
            close(*connection);
        }
        asio::error_code ignored;
        listener->close(ignored);
        listener.reset();
        ::unlink(socketPath.c_str());
    }

    void armAccept() {
        listener->async_wait(Descriptor::wait_read, [this](const asio::error_code& error) {
            if (error) return;
            Lock lock(mutex);
            if (!running) return;
            acceptPending();
            if (running) armAccept();
        });
    }

    void acceptPending() {
        while (running) {
            const int fd = ::accept4(listener->native_handle(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                adopt(fd);
                continue;
            }
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) logFailure("accept");
            return;
        }
    }

    void adopt(int fd) {
        if (!peerIsTrusted(fd)) {
            ::close(fd);
            return;
        }
        if (connections.size() >= maxConnections) {
            const std::string line =
                ControlReplyBuilder::error(std::nullopt, WireErrorCode::busy, "too many connections").line + "\n";
            [[maybe_unused]] const ssize_t ignored = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(fd);
            return;
        }
        const uint64_t id = nextConnectionID++;
        auto connection = std::make_shared<Connection>(id, context, fd);
        connections.emplace(id, connection);
        armRead(*connection);
    }

    // Runs body on the connection when it is still registered and open; the
    // shared pointer keeps it alive while the body closes it.
    template <class Body>
    void withConnection(uint64_t id, Body body) {
        auto found = connections.find(id);
        if (found == connections.end()) return;
        ConnectionPtr connection = found->second;
        if (!connection->closed) body(*connection);
    }

    // Re-arming adds no epoll registration (the descriptor stays registered,
    // edge-triggered), but asio's descriptor reads try the socket once before
    // waiting, so each re-arm after a short read costs one read that finds nothing.
    void armRead(Connection& connection) {
        connection.descriptor.async_read_some(
            asio::buffer(connection.inbound),
            [this, id = connection.id](const asio::error_code& error, std::size_t bytes) {
                if (error == asio::error::operation_aborted) return;
                std::vector<Admitted> admitted;
                {
                    Lock lock(mutex);
                    withConnection(id, [&](Connection& c) {
                        if (error) return close(c);
                        take(c, bytes, admitted);
                        if (!c.closed) armRead(c);
                    });
                }
                // Outside the lock: the handler may answer at once.
                if (!admitted.empty()) onRequest(std::move(admitted));
            });
    }

    void armWrite(Connection& connection) {
        if (connection.writeArmed) return;
        connection.writeArmed = true;
        connection.descriptor.async_wait(Descriptor::wait_write,
                                         [this, id = connection.id](const asio::error_code& error) {
                                             if (error) return;
                                             Lock lock(mutex);
                                             withConnection(id, [this](Connection& c) {
                                                 c.writeArmed = false;
                                                 flush(c);
                                             });
                                         });
    }

    void take(Connection& connection, std::size_t bytes, std::vector<Admitted>& admitted) {
        events.clear();
        connection.framer.feed(std::string_view(connection.inbound.data(), bytes), events);
        for (auto& event : events) {
            if (event.kind == ControlLineFramer::Event::Kind::line) {
                if (!budget.admit(connection.id)) return close(connection);
                admitted.push_back(Admitted{ControlRequest{connection.id, std::move(event.bytes), connection.closedToken},
                                            replyFunction(connection.id)});
            } else {
                connection.closeAfterFlush = true;
                send(ControlReplyBuilder::error(std::nullopt, WireErrorCode::tooLarge,
                                                "request exceeds " + std::to_string(maxLineBytes) + " bytes")
                         .line,
                     connection.id);
            }
            if (connection.closed) return;
        }
    }

    // Called at most once, from any thread, which writes the reply itself
    // (what the socket does not take is left to the queue). A reply function
    // dropped without a call still releases its request's slot.
    struct PendingReply {
        std::shared_ptr<ReplyMailbox> mailbox;
        uint64_t connectionID;
        std::atomic<bool> delivered{false};

        void deliver(std::optional<ControlReply> reply) {
            if (delivered.exchange(true)) return;
            std::lock_guard lock(mailbox->mutex);
            if (Impl* engine = mailbox->engine) engine->finishRequest(connectionID, std::move(reply));
        }
        ~PendingReply() { deliver(std::nullopt); }
    };

    ControlReplyFunction replyFunction(uint64_t connectionID) {
        auto pending = std::make_shared<PendingReply>();
        pending->mailbox = mailbox;
        pending->connectionID = connectionID;
        return [pending](ControlReply reply) { pending->deliver(std::move(reply)); };
    }

    void finishRequest(uint64_t connectionID, std::optional<ControlReply> reply) {
        Lock lock(mutex);
        budget.complete(connectionID);
        if (reply) send(reply->line, connectionID);
    }

    // Off the queue, what needs a readiness wait or closes the descriptor is
    // left to the queue's thread: one post at a time per connection.
    void postToQueue(Connection& connection) {
        if (connection.queueWorkPosted) return;
        connection.queueWorkPosted = true;
        asio::post(context, [this, id = connection.id] {
            Lock lock(mutex);
            withConnection(id, [this](Connection& c) {
                c.queueWorkPosted = false;
                if (c.closeOwed) return close(c);
                flush(c);
            });
        });
    }
    void closeFromAnyThread(Connection& connection) {
        if (onQueueThread()) return close(connection);
        connection.closeOwed = true;
        postToQueue(connection);
    }

    void send(std::string_view line, uint64_t connectionID) {
        withConnection(connectionID, [&](Connection& c) {
            if (c.closeOwed) return;
            if (c.outboundStart > 0 && c.outboundStart == c.outbound.size()) {
                c.outbound.clear();
                c.outboundStart = 0;
            }
            c.outbound.append(line);
            c.outbound.push_back('\n');
            // Counted before any write: a peer that stops reading is dropped
            // however its replies are written.
            if (c.pendingBytes() > maxOutboundBytes) return closeFromAnyThread(c);
            // A socket found full is written again once it drains, by the queue.
            if (c.writeArmed || c.queueWorkPosted) return;
            flush(c);
        });
    }

    void flush(Connection& connection) {
        while (connection.pendingBytes() > 0) {
            const ssize_t n = ::send(connection.descriptor.native_handle(), connection.outbound.data() + connection.outboundStart,
                                     connection.pendingBytes(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 1) {
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                return closeFromAnyThread(connection);
            }
            connection.outboundStart += static_cast<std::size_t>(n);
        }
        if (connection.pendingBytes() == 0) {
            connection.outbound.clear();
            connection.outboundStart = 0;
            if (connection.closeAfterFlush) return closeFromAnyThread(connection);
            return;
        }
        // Keep the front from growing without bound while a slow reader drains.
        if (connection.outboundStart > connection.outbound.size() / 2) {
            connection.outbound.erase(0, connection.outboundStart);
            connection.outboundStart = 0;
        }
        if (onQueueThread()) armWrite(connection);
        else postToQueue(connection);
    }

    void close(Connection& connection) {
        if (connection.closed) return;
        connection.closed = true;
        connection.closedToken->store(true);
        // An orderly close: the peer reads every reply written and then the
        // end of the stream. Closing with input of the peer's still unread
        // would reset the connection, and the peer could see an error before
        // the end: that input is read and dropped first.
        const int fd = connection.descriptor.native_handle();
        ::shutdown(fd, SHUT_WR);
        for (int reads = 0; reads < 64; ++reads) {
            const ssize_t n = ::read(fd, readBuffer.data(), readBuffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
        }
        // Closing the descriptor cancels both waits; their handlers find the
        // connection gone and do nothing.
        asio::error_code ignored;
        connection.descriptor.close(ignored);
        const uint64_t id = connection.id;
        connections.erase(id);
    }

    RequestHandler onRequest;
    LogSink log;
    asio::io_context context{1};
    asio::executor_work_guard<asio::io_context::executor_type> guard{context.get_executor()};
    std::shared_ptr<ReplyMailbox> mailbox = std::make_shared<ReplyMailbox>();
    /// Guards the connections (their output, their descriptors, the map) and
    /// the budget, which replies touch on the thread that gives them.
    std::mutex mutex;
    std::optional<Descriptor> listener;
    std::map<uint64_t, ConnectionPtr> connections;
    uint64_t nextConnectionID = 1;
    std::string socketPath;
    bool running = false;
    ControlRequestBudget budget{maxRequestsPerConnection, maxOutstandingRequests};
    /// Input a closing connection drops.
    std::vector<char> readBuffer = std::vector<char>(65536);
    std::vector<ControlLineFramer::Event> events;
    std::thread thread;
    std::thread::id threadID;
};

ControlServerEngine::ControlServerEngine(RequestHandler onRequest, LogSink log)
    : impl_(std::make_unique<Impl>(std::move(onRequest), std::move(log))) {}

ControlServerEngine::~ControlServerEngine() = default;

void ControlServerEngine::start(std::string path) {
    asio::post(impl_->context, [impl = impl_.get(), path = std::move(path)] {
        Impl::Lock lock(impl->mutex);
        impl->startOnQueue(path);
    });
}

void ControlServerEngine::stop() {
    impl_->onQueue([impl = impl_.get()] {
        Impl::Lock lock(impl->mutex);
        impl->stopOnQueue();
    });
}

bool ControlServerEngine::isRunning() const {
    return impl_->onQueue([impl = impl_.get()] {
        Impl::Lock lock(impl->mutex);
        return impl->running;
    });
}

std::size_t ControlServerEngine::connectionCount() const {
    return impl_->onQueue([impl = impl_.get()] {
        Impl::Lock lock(impl->mutex);
        return impl->connections.size();
    });
}

int64_t ControlServerEngine::outstandingRequests() const {
    return impl_->onQueue([impl = impl_.get()] {
        Impl::Lock lock(impl->mutex);
        return impl->budget.outstanding();
    });
}

std::optional<std::pair<sockaddr_un, socklen_t>> ControlServerEngine::makeAddress(const std::string& path) {
    if (path.size() > maxPathBytes || path.find('\0') != std::string::npos) return std::nullopt;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return std::pair{address, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1)};
}

ControlServerEngine::SocketProbe ControlServerEngine::probe(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? SocketProbe::absent : SocketProbe::live;
    if (!S_ISSOCK(info.st_mode)) return SocketProbe::notSocket;
    const int fd = unixStreamSocket();
    if (fd < 0) return SocketProbe::live;
    const auto address = makeAddress(path);
    if (!address) {
        ::close(fd);
        return SocketProbe::live;
    }
    SocketProbe result = SocketProbe::live;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address->first), address->second) != 0) {
        if (errno == ECONNREFUSED) result = SocketProbe::stale;
        else if (errno == ENOENT) result = SocketProbe::absent;
    }
    ::close(fd);
    return result;
}

}  // namespace kestrune
