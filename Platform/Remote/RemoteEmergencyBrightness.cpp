/*
 * Keeps a second socket to the daemon ready so that brightness can be reset from a fatal-signal
 * handler. The slow work, connecting and waiting for the welcome, happens in prepare, which must
 * succeed before fire has any effect. The descriptor is stored only once the daemon has welcomed
 * the channel, and fire then uses just that descriptor, a preallocated buffer and an atomic flag.
 */
#include "Platform/Remote/RemoteEmergencyBrightness.hpp"

#include "Platform/Remote/Frame.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kestrune::remote {

namespace {

// The daemon greets a guard channel at once; a daemon that does not is not
// waited for longer than this.
constexpr int guardWelcomeMilliseconds = 2000;

// CBOR's head of a major type with its argument, in the shortest form.
std::uint8_t* cborHead(std::uint8_t* out, std::uint8_t major, std::uint32_t value) noexcept {
    // The major type fills the top three bits; the low five hold a small value or a code for how
    // many bytes follow. Major 4 with 2 gives 0x82; major 0 with 300 gives 0x19 0x01 0x2C.
    const auto type = static_cast<std::uint8_t>(major << 5);
    if (value < 24) {
        *out++ = static_cast<std::uint8_t>(type | value);
    } else if (value <= 0xFF) {
        *out++ = static_cast<std::uint8_t>(type | 24);
        *out++ = static_cast<std::uint8_t>(value);
    } else if (value <= 0xFFFF) {
        *out++ = static_cast<std::uint8_t>(type | 25);
        *out++ = static_cast<std::uint8_t>(value >> 8);
        *out++ = static_cast<std::uint8_t>(value);
    } else {
        *out++ = static_cast<std::uint8_t>(type | 26);
        for (int shift = 24; shift >= 0; shift -= 8) *out++ = static_cast<std::uint8_t>(value >> shift);
    }
    return out;
}

std::uint8_t* cborText(std::uint8_t* out, const char* text, std::size_t length) noexcept {
    out = cborHead(out, 3, static_cast<std::uint32_t>(length));
    std::memcpy(out, text, length);
    return out + length;
}

// A stream socket may take only part of the bytes, so the loop goes on from where the last send
// stopped. MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE.
bool sendAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The daemon's first answer on the channel, within the wait.
std::optional<nlohmann::json> guardAnswer(int fd) {
    FrameReader reader;
    std::uint8_t buffer[4096];
    for (;;) {
        nlohmann::json message;
        // Ask the reader before polling: one receive may hold part of a frame or a whole one.
        const auto status = reader.next(message);
        if (status == FrameReader::Status::message) return message;
        if (status == FrameReader::Status::broken) return std::nullopt;
        pollfd readable{fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, guardWelcomeMilliseconds);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        reader.feed(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
    }
}

}  // namespace

RemoteEmergencyBrightness::~RemoteEmergencyBrightness() {
    if (const int fd = fd_.exchange(-1); fd >= 0) ::close(fd);
}

bool RemoteEmergencyBrightness::prepare() {
    if (prepared_) return preparedAnswer_;
    // Set before the attempt, so a failure is final: later calls return false without connecting
    // again.
    prepared_ = true;
    sockaddr_un address{};
    // The terminating null is copied too, so a path exactly as long as sun_path is refused.
    if (socketPath_.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const nlohmann::json hello = {{"t", "hello"}, {"v", 1}, {"pid", pid_}, {"role", "guard"}, {"client", client_}};
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || !sendAll(fd, encodeFrame(hello))) {
        ::close(fd);
        return false;
    }
    const auto answer = guardAnswer(fd);
    if (!answer || answer->value("t", "") != "welcome") {
        ::close(fd);
        return false;
    }
    // From here on fire can send; every failure above leaves -1, which makes it a no-op.
    fd_.store(fd);
    preparedAnswer_ = true;
    return true;
}

std::size_t RemoteEmergencyBrightness::buildFrame(const WindowNumber* windows, std::size_t count,
                                                  std::uint8_t* out) noexcept {
    // Clamped before the array head is written, so the head matches the ids that follow and the
    // frame stays within frameCapacity.
    count = std::min(count, maximumWindows);
    std::uint8_t* body = out + frameHeaderBytes;
    std::uint8_t* at = cborHead(body, 5, 2);
    at = cborText(at, "t", 1);
    at = cborText(at, "reset", 5);
    at = cborText(at, "ids", 3);
    at = cborHead(at, 4, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) at = cborHead(at, 0, windows[i]);
    // The body is built first because its length is known only now. For windows 7 and 300 it is 18
    // bytes: 14 up to the array head, then 1 and 3 for the ids.
    const auto length = static_cast<std::uint32_t>(at - body);
    // Most significant byte first.
    for (std::size_t i = 0; i < frameHeaderBytes; ++i)
        out[i] = static_cast<std::uint8_t>(length >> (8 * (frameHeaderBytes - 1 - i)));
    return frameHeaderBytes + length;
}

// Async-signal-safe: the frame is built in the channel's own buffer and sent
// in one call; a second fire meanwhile (another failing thread) is dropped.
void RemoteEmergencyBrightness::fire(const WindowNumber* windows, std::size_t count) noexcept {
    const int fd = fd_.load();
    // A thread that finds the flag set leaves it alone; the one that set it clears it after
    // sending.
    if (fd < 0 || sending_.test_and_set()) return;
    // The interrupted code may be about to read errno, so a handler must put it back.
    const int savedErrno = errno;
    const std::size_t length = buildFrame(windows, count, frame_.data());
    [[maybe_unused]] const ssize_t sent = ::send(fd, frame_.data(), length, MSG_NOSIGNAL);
    errno = savedErrno;
    sending_.clear();
}

}  // namespace kestrune::remote
