#include "KestruneControl/Log/SessionLog.hpp"

#include <atomic>
#include <csignal>

#include <unistd.h>

namespace kestrune {

namespace {

// The one process-wide record the fatal-signal handler reads: built before the
// handler is installed, lock-free, and nothing else is touched from the handler.
std::atomic<int> crashMarkerFD{-1};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGABRT, SIGFPE};

constexpr char kHead[] = "[   crash] ERROR fatal signal ";
constexpr char kTail[] = " \u2014 Kestrune terminated\n";
static_assert(sizeof kHead - 1 == 30 && sizeof kTail - 1 == 25);

void setAction(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(signal, &action, nullptr);
}

// Only async-signal-safe calls (write, sigaction, raise) and no allocation.
void onFatalSignal(int signal) {
    const int savedErrno = errno;
    const int fd = crashMarkerFD.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const char digits[2] = {static_cast<char>('0' + (signal / 10) % 10), static_cast<char>('0' + signal % 10)};
        [[maybe_unused]] auto a = ::write(fd, kHead, sizeof kHead - 1);
        [[maybe_unused]] auto b = ::write(fd, digits, sizeof digits);
        [[maybe_unused]] auto c = ::write(fd, kTail, sizeof kTail - 1);
    }
    // Die of the same signal, so the system reports the crash as usual.
    setAction(signal, SIG_DFL);
    ::raise(signal);
    errno = savedErrno;
}

}  // namespace

void SessionLog::installCrashMarker(int fd) {
    crashMarkerFD.store(fd);
    for (const int signal : kFatalSignals) {
        setAction(signal, onFatalSignal);
    }
}

void SessionLog::clearCrashMarker(int fd) {
    int expected = fd;
    crashMarkerFD.compare_exchange_strong(expected, -1);
}

}  // namespace kestrune
