#pragma once

// The program log. Every line goes, in one write each, to standard error, to
// the session log file and to an in-memory tail that a diagnostic request can
// dump. No filtering and no buffering: a line is written when it is logged.
//
// One Logger belongs to each process: the process context builds it at launch
// (with SessionLogSettings::forLaunch) and hands a `Logger&` to whatever logs.
// Tests build their own, pointed at a directory of their own. The session log
// is begun by the first line, not by the constructor, so the log files are
// untouched until something is logged.
//
// Safe from any thread. The only lock guards the tail and is never held over
// a write, so lines reach each output whole but in the order their writes
// happen.

#include "KestruneControl/Log/DevLogSwitches.hpp"
#include "KestruneControl/Log/LogLine.hpp"
#include "KestruneControl/Log/SessionLog.hpp"
#include "KestruneControl/Log/SessionLogSettings.hpp"
#include "KestruneControl/Log/TraceTail.hpp"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace kestrune {

struct LoggerOptions {
    /// Absent: standard error and the tail only.
    std::optional<SessionLogSettings> sessionLog{};
    /// Where "standard error" lines go; not owned.
    int stderrFD = STDERR_FILENO;
    /// Wall-clock time; the system clock when empty.
    std::function<std::chrono::system_clock::time_point()> clock{};
    DevLogSwitches switches = DevLogSwitches::fromEnvironment();
    std::size_t tailCapacity = 10000;
};

class Logger {
public:
    explicit Logger(LoggerOptions options = {});
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    /// Never fails and never throws; write errors are ignored. The first call
    /// fixes the time origin (its line shows 0.000) and begins the session log,
    /// which may wait for the log lock.
    void log(LogLevel level, std::string_view message) noexcept;

    bool devLogEnabled() const { return options_.switches.devLogEnabled; }
    bool recoveryTraceEnabled() const { return options_.switches.recoveryTraceEnabled; }

    /// The most recent lines, oldest first.
    std::vector<std::string> tailSnapshot() const;

    /// Writes the tail's snapshot to a new private file (mode 0600) and returns
    /// the number of lines. Throws std::system_error when the file cannot be
    /// created (an existing file is never overwritten) or written.
    std::size_t writeTraceTail(const std::string& path) const;

    /// The session begun by the first line; absent before it or when no log file
    /// could be used.
    std::optional<SessionLog::Session> session() const;

private:
    std::chrono::system_clock::time_point now() const;
    void beginSession();

    LoggerOptions options_;
    std::once_flag originOnce_;
    std::chrono::system_clock::time_point origin_;
    std::once_flag sessionOnce_;
    std::optional<SessionLog::Session> session_;
    std::atomic<bool> sessionBegun_{false};
    mutable std::mutex tailMutex_;
    TraceTail tail_;
};

}  // namespace kestrune
