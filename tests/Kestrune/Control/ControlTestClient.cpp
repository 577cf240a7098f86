/*
 * Implements a blocking client that splits received bytes into lines. `readLine` keeps bytes
 * beyond the line it returns in `buffer_`, and `readToEnd` starts with those, so the two can be
 * mixed on one connection. A closed or failed client holds the descriptor -1.
 */
#include "ControlTestClient.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace kestrune::testing {

ControlTestClient::ControlTestClient(const std::string& path, double timeoutSeconds) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    timeval timeout{};
    timeout.tv_sec = static_cast<time_t>(timeoutSeconds);
    // The whole seconds went into tv_sec; a timeout of 1.5 leaves 500000 microseconds here.
    timeout.tv_usec = static_cast<suseconds_t>(std::fmod(timeoutSeconds, 1.0) * 1e6);
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // A failed connect closes the descriptor, which is what makes `connected()` false.
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) close();
}

ControlTestClient::~ControlTestClient() { close(); }

bool ControlTestClient::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // The kernel may take part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error instead of a SIGPIPE that would end the test program.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::optional<std::string> ControlTestClient::readLine() {
    for (;;) {
        // Looks in the buffer first, since one recv may have brought several lines.
        const auto end = buffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        char chunk[65536];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> ControlTestClient::readToEnd() {
    std::string all = std::move(buffer_);
    buffer_.clear();
    for (;;) {
        char chunk[65536];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) return all;
        // A reset counts as the end, because a server that closes with unread input can cause one;
        // what came before it is still returned.
        if (n < 0) return errno == ECONNRESET ? std::optional<std::string>(all) : std::nullopt;
        all.append(chunk, static_cast<std::size_t>(n));
    }
}

void ControlTestClient::shutdownWrite() { ::shutdown(fd_, SHUT_WR); }

void ControlTestClient::close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second call, such as the one from the destructor, do nothing.
    fd_ = -1;
}

std::string pingLine(std::string_view id) {
    return R"({"v":1,"id":")" + std::string(id) + R"(","method":"ping"})";
}

}  // namespace kestrune::testing
