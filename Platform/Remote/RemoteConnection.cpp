#include "Platform/Remote/RemoteConnection.hpp"

#include "Platform/Remote/Frame.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kestrune::remote {

namespace {

// How long the reader leaves the socket to a calling thread that holds it
// before it looks again; the longest an event that comes after a call's
// reply can wait while calls keep the socket.
constexpr int stepAsideMilliseconds = 1;

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The next message on a blocking socket; nothing at its end or on a broken frame.
std::optional<Json> readMessage(int fd, FrameReader& reader, std::string& problem) {
    std::uint8_t buffer[65536];
    for (;;) {
        Json message;
        auto status = reader.next(message);
        if (status == FrameReader::Status::message) return message;
        if (status == FrameReader::Status::broken) {
            problem = reader.problem();
            return std::nullopt;
        }
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            problem = n == 0 ? "the daemon closed the connection" : std::strerror(errno);
            return std::nullopt;
        }
        reader.feed(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
    }
}

}  // namespace

Result<std::unique_ptr<RemoteConnection>, std::string> RemoteConnection::open(const std::string& path,
                                                                             const Hello& hello, EventHandler events,
                                                                             LostHandler lost) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return std::string("socket path too long: " + path);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string("no socket: ") + std::strerror(errno);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::string reason = std::string("cannot connect to ") + path + ": " + std::strerror(errno);
        ::close(fd);
        return reason;
    }
    Json message = {{"t", "hello"}, {"v", 1}, {"pid", hello.pid ? hello.pid : static_cast<Pid>(::getpid())},
                    {"bundle", hello.bundle}, {"name", hello.name}, {"policy", hello.policy}, {"role", hello.role}};
    FrameReader reader;
    std::string problem;
    std::optional<Json> answer;
    if (writeAll(fd, encodeFrame(message))) answer = readMessage(fd, reader, problem);
    if (!answer || answer->value("t", "") != "welcome") {
        std::string reason = answer && answer->contains("err") && (*answer)["err"].is_string()
                                 ? (*answer)["err"].get<std::string>()
                                 : "no welcome: " + (problem.empty() ? std::string("unexpected answer") : problem);
        ::close(fd);
        return reason;
    }
    std::unique_ptr<RemoteConnection> connection(new RemoteConnection(fd, std::move(events), std::move(lost)));
    try {
        connection->welcome_.client = decode<Pid>(answer->value("client", Json()));
        connection->welcome_.cid = decode<std::int32_t>(answer->value("cid", Json()));
        auto os = decode<std::vector<int>>(answer->value("os", Json()));
        if (os.size() == 3) connection->welcome_.os = {os[0], os[1], os[2]};
        connection->welcome_.seeded = decode<bool>(answer->value("seeded", Json(false)));
    } catch (const CodecError& error) {
        return std::string("bad welcome: ") + error.what();
    }
    if (::pipe2(connection->wake_, O_CLOEXEC | O_NONBLOCK) != 0) return std::string("no pipe: ") + std::strerror(errno);
    // The reader goes on from what the hello's read left over.
    connection->frames_ = std::move(reader);
    connection->reader_ = std::thread([raw = connection.get()] { raw->readLoop(); });
    return connection;
}

RemoteConnection::RemoteConnection(int fd, EventHandler events, LostHandler lost)
    : fd_(fd), events_(std::move(events)), lostHandler_(std::move(lost)) {}

RemoteConnection::~RemoteConnection() {
    ::shutdown(fd_, SHUT_RDWR);
    if (reader_.joinable()) reader_.join();
    ::close(fd_);
    for (int end : wake_)
        if (end >= 0) ::close(end);
}

bool RemoteConnection::send(const Json& message) {
    std::lock_guard lock(sendMutex_);
    return writeAll(fd_, encodeFrame(message));
}

Answer RemoteConnection::call(std::string_view method, Json arguments, std::uint64_t thread) {
    std::unique_lock lock(mutex_);
    if (lost_) return {std::nullopt, lostReason_};
    const std::uint64_t id = ++lastId_;
    pending_[id];
    lock.unlock();
    Json message = {{"t", "call"}, {"id", id}, {"m", std::string(method)}, {"a", std::move(arguments)}};
    if (thread != 0) message["th"] = thread;
    if (!send(message)) {
        lock.lock();
        pending_.erase(id);
        return {std::nullopt, "the daemon is gone"};
    }
    {
        std::unique_lock read(readMutex_, std::try_to_lock);
        if (read.owns_lock() && deferred_.empty()) readFor(id);
    }
    lock.lock();
    replied_.wait(lock, [&] { return pending_[id].has_value() || lost_; });
    auto entry = pending_.find(id);
    Answer answer = entry->second ? std::move(*entry->second) : Answer{std::nullopt, lostReason_};
    pending_.erase(entry);
    return answer;
}

void RemoteConnection::bye() {
    send({{"t", "bye"}});
    ::shutdown(fd_, SHUT_WR);
}

void RemoteConnection::lose(const std::string& reason) {
    {
        std::lock_guard lock(mutex_);
        if (lost_) return;
        lostReason_ = reason;
        lost_ = true;
    }
    replied_.notify_all();
    if (lostHandler_) lostHandler_(reason);
}

bool RemoteConnection::takeReply(Json& message, std::uint64_t* id) {
    if (message["t"] != "reply") return false;
    auto number = message.value("id", Json());
    if (!number.is_number_unsigned()) return true;  // an error about no call of ours
    Answer answer;
    if (auto value = message.find("r"); value != message.end()) answer.value = std::move(*value);
    if (auto error = message.find("err"); error != message.end() && error->is_string())
        answer.error = error->get<std::string>();
    std::lock_guard lock(mutex_);
    auto entry = pending_.find(number.get<std::uint64_t>());
    if (entry == pending_.end()) return true;  // a reply to nothing we asked: dropped
    entry->second = std::move(answer);
    if (id) *id = entry->first;
    replied_.notify_all();
    return true;
}

void RemoteConnection::tapReply(const Json& id, const std::optional<Json>& event) {
    Json message = {{"t", "tapReply"}, {"id", id}, {"verdict", event ? "pass" : "swallow"}};
    if (event) message["ev"] = *event;
    send(message);
}

void RemoteConnection::dispatch(Json& message) {
    if (takeReply(message) || !events_) return;
    if (message["t"] == "tap") return events_("tap", "cg.tap", message);
    if (message["t"] != "ev") return;
    auto lane = message.value("lane", Json());
    auto method = message.value("m", Json());
    if (lane.is_string() && method.is_string())
        events_(lane.get<std::string>(), method.get<std::string>(), message.value("a", Json::array()));
}

void RemoteConnection::wakeReader() {
    [[maybe_unused]] const ssize_t ignored = ::write(wake_[1], "w", 1);
}

void RemoteConnection::readFor(std::uint64_t id) {
    std::uint8_t buffer[65536];
    bool answered = false;
    for (;;) {
        Json message;
        const auto status = frames_.next(message);
        if (status == FrameReader::Status::message) {
            std::uint64_t replied = 0;
            if (takeReply(message, &replied)) {
                answered = answered || replied == id;
                continue;
            }
            deferred_.push_back(std::move(message));
            return wakeReader();
        }
        if (status == FrameReader::Status::broken) return wakeReader();
        // Every whole message read is handled: what is left is the socket's.
        // The reader may have taken the reply before this thread came to read.
        if (!answered) {
            std::lock_guard lock(mutex_);
            const auto entry = pending_.find(id);
            answered = lost_ || entry == pending_.end() || entry->second.has_value();
        }
        if (answered) return;
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the reader sees the end too, and tells why
        frames_.feed(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
    }
}

void RemoteConnection::readLoop() {
    std::uint8_t buffer[65536];
    bool aside = false;
    for (;;) {
        // Stepped aside, it leaves the socket to the calling threads for a
        // while: their replies then wake no one but them. What they read
        // that is not a reply comes through the wake pipe at once.
        pollfd ready[2] = {{aside ? -1 : fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(ready, 2, aside ? stepAsideMilliseconds : -1) < 0 && errno != EINTR) return lose(std::strerror(errno));
        aside = false;
        const bool woken = ready[1].revents != 0;
        if (woken) {
            char drained[64];
            while (::read(wake_[0], drained, sizeof drained) > 0) {
            }
        }
        std::optional<std::string> lost;
        {
            std::unique_lock read(readMutex_, std::defer_lock);
            // A caller reading its reply holds the socket: unless it handed
            // this thread messages, waiting for it would only cost it a wake.
            if (woken) read.lock();
            else if (!read.try_lock()) {
                aside = true;
                continue;
            }
            while (!deferred_.empty()) {
                dispatch(deferred_.front());
                deferred_.pop_front();
            }
            for (;;) {
                Json message;
                const auto status = frames_.next(message);
                if (status == FrameReader::Status::message) {
                    dispatch(message);
                    continue;
                }
                if (status == FrameReader::Status::broken) {
                    lost = frames_.problem();
                    break;
                }
                const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0) {
                    frames_.feed(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                lost = n == 0 ? std::string("the daemon closed the connection") : std::string(std::strerror(errno));
                break;
            }
        }
        if (lost) return lose(*lost);
    }
}

}  // namespace kestrune::remote
