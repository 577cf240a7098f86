#include "KestruneControl/Log/Logger.hpp"

#include <cerrno>
#include <system_error>

#include <fcntl.h>

namespace kestrune {

namespace {

// Writes all of `bytes`, going on after a short write or an interruption.
// Returns 0, or the errno of the write that failed.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace

Logger::Logger(LoggerOptions options) : options_(std::move(options)), tail_(options_.tailCapacity) {}

Logger::~Logger() {
    if (session_) {
        SessionLog::clearCrashMarker(session_->fd);
        ::close(session_->fd);
        // The lock is held for the life of the logger's process; a Logger that
        // goes away early (in tests) lets the next one take it.
        if (session_->lockFD) {
            ::close(*session_->lockFD);
        }
    }
}

std::chrono::system_clock::time_point Logger::now() const {
    return options_.clock ? options_.clock() : std::chrono::system_clock::now();
}

void Logger::beginSession() {
    if (!options_.sessionLog) {
        return;
    }
    const auto& settings = *options_.sessionLog;
    session_ = SessionLog::begin(settings.path, settings.lockPath, settings.archives, settings.lockWait,
                                 settings.rotateOnLaunch);
    if (session_ && settings.installCrashMarker) {
        SessionLog::installCrashMarker(session_->fd);
    }
    sessionBegun_.store(true, std::memory_order_release);
}

void Logger::log(LogLevel level, std::string_view message) noexcept {
    try {
        std::optional<std::chrono::system_clock::time_point> first;
        std::call_once(originOnce_, [&] {
            origin_ = now();
            first = origin_;
        });
        const auto time = first ? *first : now();
        const double elapsed = std::chrono::duration<double>(time - origin_).count();
        // Each thread writes its lines in a buffer of its own, kept: a line
        // costs no allocation (a scroll tick logs every frame).
        thread_local std::string line;
        formatLogLineInto(line, elapsed, level, message);
        {
            std::lock_guard lock(tailMutex_);
            tail_.append(line);
        }
        writeAll(options_.stderrFD, line);
        std::call_once(sessionOnce_, [this] { beginSession(); });
        if (session_) {
            writeAll(session_->fd, line);
        }
        // A rare long line does not stay held.
        if (line.capacity() > 64 * 1024) std::string().swap(line);
    } catch (...) {
        // Out of memory while logging: the line is lost, the caller goes on.
    }
}

std::vector<std::string> Logger::tailSnapshot() const {
    std::lock_guard lock(tailMutex_);
    return tail_.snapshot();
}

std::size_t Logger::writeTraceTail(const std::string& path) const {
    const auto lines = tailSnapshot();
    const int fd = SessionLog::openPrivateFile(path, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0) {
        throw std::system_error(errno != 0 ? errno : EIO, std::generic_category(), path);
    }
    std::string text;
    for (const auto& line : lines) {
        text += line;
    }
    const int error = writeAll(fd, text);
    ::close(fd);
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), path);
    }
    return lines.size();
}

std::optional<SessionLog::Session> Logger::session() const {
    if (!sessionBegun_.load(std::memory_order_acquire)) {
        return std::nullopt;
    }
    return session_;
}

}  // namespace kestrune
