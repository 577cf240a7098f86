#include "Kestrune/Control/ControlServerEngine.hpp"

#include "Kestrune/Control/ControlServerQueue.hpp"

#include "KestruneControl/Wire/ControlLineFramer.hpp"
#include "KestruneControl/Wire/ControlReplyBuilder.hpp"
#include "KestruneControl/Wire/ControlRequestBudget.hpp"

#include <atomic>
#include <cassert>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrune {

namespace {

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
        Connection(uint64_t id, int fd) : id(id), fd(fd) {}
        ~Connection() {
            if (!closed) ::close(fd);
        }
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

        uint64_t id;
        /// Written by the thread that gives a reply; read, watched and closed
        /// on the queue. It stays open while a reply is written (close waits
        /// for the writer).
        const int fd;
        ControlLineFramer framer{maxLineBytes};
        // Unwritten reply bytes: what the writer holds, sending[sendingStart...],
        // then what came after, outbound. Only the writer touches `sending`,
        // and it does so without the lock while it writes.
        std::string sending;
        std::size_t sendingStart = 0;
        std::string outbound;
        /// A thread is writing `sending`, without the lock.
        bool writing = false;
        /// Waiting for the socket to take more.
        bool writeArmed = false;
        /// Writability is watched as well as input.
        bool writeWatched = false;
        bool closeAfterFlush = false;
        bool closed = false;
        std::shared_ptr<ControlClosedToken> closedToken = std::make_shared<ControlClosedToken>(false);
        /// A close asked for off the queue, not yet made.
        bool closeOwed = false;
        /// A flush or a close is posted to the queue and not yet run.
        bool queueWorkPosted = false;

        std::size_t pendingBytes() const { return sending.size() - sendingStart + outbound.size(); }
    };
    using ConnectionPtr = std::shared_ptr<Connection>;
    static constexpr std::size_t inboundChunkBytes = 16384;
    /// The listening socket's key; connections are keyed by their ids, from 1.
    static constexpr uint64_t listenerKey = 0;
    static constexpr uint32_t inputEvents = EPOLLIN | EPOLLRDHUP;

    Impl(RequestHandler onRequest, LogSink log) : onRequest(std::move(onRequest)), log(std::move(log)) {
        mailbox->engine = this;
    }

    ~Impl() {
        {
            std::lock_guard lock(mailbox->mutex);
            mailbox->engine = nullptr;
        }
        if (!onQueueThread())
            onQueue([this] {
                Lock lock(mutex);
                stopOnQueue();
            });
        // The queue, the last member, ends its thread first.
    }

    bool onQueueThread() const { return queue.isCurrent(); }

    // Runs fn on the queue and waits for it.
    template <class F>
    auto onQueue(F fn) -> decltype(fn()) {
        assert(!onQueueThread());
        std::packaged_task<decltype(fn())()> task(std::move(fn));
        auto result = task.get_future();
        queue.post([&task] { task(); });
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
        // Connections already waiting are reported at once.
        if (!queue.watch(fd, EPOLLIN, listenerKey)) {
            logFailure("listen");
            ::close(fd);
            ::unlink(path.c_str());
            return;
        }
        listenFD = fd;
        socketPath = path;
        running = true;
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
        queue.unwatch(listenFD);
        ::close(listenFD);
        listenFD = -1;
        ::unlink(socketPath.c_str());
    }

    // Every readiness, on the queue. A descriptor's events come once each time
    // it turns ready (edge-triggered): the listener is accepted from until it
    // has nothing left, a connection read once, as one short read takes all.
    void ready(uint64_t key, uint32_t reported) {
        if (key == listenerKey) {
            Lock lock(mutex);
            if (running) acceptPending();
            return;
        }
        if (reported & (EPOLLOUT | EPOLLERR | EPOLLHUP)) {
            Lock lock(mutex);
            withConnection(key, [this](Connection& c) {
                if (!c.writeArmed) return;
                c.writeArmed = false;
                flush(c);
                // Drained: the socket taking more is news no longer.
                if (!c.closed && !c.writeArmed && c.writeWatched) {
                    c.writeWatched = false;
                    queue.rewatch(c.fd, inputEvents, c.id);
                }
            });
        }
        if (reported & (EPOLLIN | EPOLLRDHUP | EPOLLERR | EPOLLHUP))
            readable(key, (reported & (EPOLLRDHUP | EPOLLERR | EPOLLHUP)) != 0);
    }

    void acceptPending() {
        while (running) {
            const int fd = ::accept4(listenFD, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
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
        auto connection = std::make_shared<Connection>(id, fd);
        // Input already waiting is reported at once.
        if (!queue.watch(fd, inputEvents, id)) return;  // dropped, and closed with it
        connections.emplace(id, std::move(connection));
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

    // One read a readiness. Only the queue reads, closes or unregisters a
    // connection, so the read needs no lock: a reply written meanwhile on
    // another thread is not held up by it. Once the peer has stopped writing
    // (`toEnd`), a short read is no longer all there is: the end of the stream
    // after it brings no readiness of its own.
    void readable(uint64_t id, bool toEnd) {
        const auto found = connections.find(id);
        if (found == connections.end() || found->second->closed) return;
        const ConnectionPtr connection = found->second;
        ssize_t bytes = 0;
        do bytes = ::read(connection->fd, inbound.data(), inbound.size());
        while (bytes < 0 && errno == EINTR);
        // Input the last read already took.
        if (bytes < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        Lock lock(mutex);
        if (bytes <= 0) return close(*connection);
        take(*connection, static_cast<std::size_t>(bytes), batch);
        // A full buffer may have left more behind: read again after the work
        // already waiting, so one client cannot hold the queue.
        if (!connection->closed && (toEnd || static_cast<std::size_t>(bytes) == inbound.size()))
            queue.post([this, id, toEnd] { readable(id, toEnd); });
    }

    // The lines of one batch of readiness go on together, in the order they
    // were read: one hand-over (and one wake of the main queue) for all of
    // them. Outside the lock, as the handler may answer at once.
    void handOn() {
        if (batch.empty()) return;
        onRequest(std::exchange(batch, {}));
    }

    void armWrite(Connection& connection) {
        if (connection.writeArmed) return;
        connection.writeArmed = true;
        // Watching a socket that can take more reports it at once.
        if (connection.writeWatched) return;
        connection.writeWatched = true;
        if (!queue.rewatch(connection.fd, inputEvents | EPOLLOUT, connection.id)) close(connection);
    }

    void take(Connection& connection, std::size_t bytes, std::vector<Admitted>& admitted) {
        events.clear();
        connection.framer.feed(std::string_view(inbound.data(), bytes), events);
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
        queue.post([this, id = connection.id] {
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
            c.outbound.append(line);
            c.outbound.push_back('\n');
            // Counted before any write: a peer that stops reading is dropped
            // however its replies are written.
            if (c.pendingBytes() > maxOutboundBytes) return closeFromAnyThread(c);
            // A write under way takes these bytes too; a socket found full is
            // written again once it drains, by the queue.
            if (c.writing || c.writeArmed || c.queueWorkPosted) return;
            flush(c);
        });
    }

    // Called with the lock held, which is let go around each write: a write
    // wakes the peer, and a thread put aside by that wake must not keep the
    // queue from reading meanwhile. Bytes sent while it writes join the end.
    void flush(Connection& connection) {
        if (connection.writing) return;
        connection.writing = true;
        bool failed = false;
        while (!connection.closed) {
            if (connection.sendingStart == connection.sending.size()) {
                if (connection.outbound.empty()) break;
                connection.sending.clear();
                connection.sendingStart = 0;
                connection.sending.swap(connection.outbound);
            }
            const char* const data = connection.sending.data() + connection.sendingStart;
            const std::size_t size = connection.sending.size() - connection.sendingStart;
            mutex.unlock();
            const ssize_t n = ::send(connection.fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            const int error = errno;
            mutex.lock();
            if (n < 1) {
                if (n < 0 && error == EINTR) continue;
                if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK)) break;
                failed = true;
                break;
            }
            connection.sendingStart += static_cast<std::size_t>(n);
        }
        connection.writing = false;
        // A close waits for the writer; it has marked the connection closed.
        if (connection.closed) return writerDone.notify_all();
        if (failed) return closeFromAnyThread(connection);
        if (connection.pendingBytes() == 0) {
            connection.sending.clear();
            connection.sendingStart = 0;
            if (connection.closeAfterFlush) return closeFromAnyThread(connection);
            return;
        }
        if (onQueueThread()) armWrite(connection);
        else postToQueue(connection);
    }

    void close(Connection& connection) {
        if (connection.closed) return;
        assert(onQueueThread());
        connection.closed = true;
        connection.closedToken->store(true);
        // A reply being written on another thread finishes first: the
        // descriptor is not shut or closed, nor its number reused, under it.
        writerDone.wait(mutex, [&connection] { return !connection.writing; });
        // An orderly close: the peer reads every reply written and then the
        // end of the stream. Closing with input of the peer's still unread
        // would reset the connection, and the peer could see an error before
        // the end: that input is read and dropped first.
        const int fd = connection.fd;
        ::shutdown(fd, SHUT_WR);
        for (int reads = 0; reads < 64; ++reads) {
            const ssize_t n = ::read(fd, readBuffer.data(), readBuffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
        }
        // Readiness already reported for it finds the connection gone.
        queue.unwatch(fd);
        ::close(fd);
        const uint64_t id = connection.id;
        connections.erase(id);
    }

    RequestHandler onRequest;
    LogSink log;
    std::shared_ptr<ReplyMailbox> mailbox = std::make_shared<ReplyMailbox>();
    /// Guards the connections (their output, their descriptors, the map) and
    /// the budget, which replies touch on the thread that gives them.
    std::mutex mutex;
    /// Told when a writer finishes on a connection a close waits for.
    std::condition_variable_any writerDone;
    int listenFD = -1;
    /// Changed only on the queue, under the lock; the queue reads it without.
    std::map<uint64_t, ConnectionPtr> connections;
    uint64_t nextConnectionID = 1;
    std::string socketPath;
    bool running = false;
    ControlRequestBudget budget{maxRequestsPerConnection, maxOutstandingRequests};
    /// What each read takes in, on the queue.
    std::vector<char> inbound = std::vector<char>(inboundChunkBytes);
    /// Input a closing connection drops.
    std::vector<char> readBuffer = std::vector<char>(65536);
    std::vector<ControlLineFramer::Event> events;
    /// Lines admitted in the batch of readiness being handled, on the queue.
    std::vector<Admitted> batch;
    /// Last: its thread ends before anything it runs goes.
    ControlServerQueue queue{[this](uint64_t key, uint32_t reported) { ready(key, reported); }, [this] { handOn(); }};
};

ControlServerEngine::ControlServerEngine(RequestHandler onRequest, LogSink log)
    : impl_(std::make_unique<Impl>(std::move(onRequest), std::move(log))) {}

ControlServerEngine::~ControlServerEngine() = default;

void ControlServerEngine::start(std::string path) {
    impl_->queue.post([impl = impl_.get(), path = std::move(path)] {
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
