#include "Kestrune/Overlays/LimelightCrashGuard.hpp"

#include "Kestrune/Overlays/BrightnessLedgerStore.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <exception>
#include <iterator>
#include <mutex>

#include <unistd.h>

namespace kestrune {

namespace {

constexpr std::size_t guardedSignalCount = std::size(LimelightCrashGuard::fatalSignals);
// Long enough for one send and one write; a hang in the handler still ends.
constexpr unsigned signalAlarmSeconds = 1;
constexpr unsigned exceptionAlarmSeconds = 2;

// The one process-wide record the handlers read, built before they are
// installed. The windows are kept twice: the store fills the copy not in use
// and then flips `current`, so a handler never reads a list half rewritten.
struct GuardRecord {
    std::atomic<BrightnessLedgerStore*> owner{nullptr};
    std::atomic<EmergencyBrightness*> channel{nullptr};
    std::array<struct sigaction, guardedSignalCount> previous{};
    std::terminate_handler previousTerminate = nullptr;
    std::atomic<bool> exiting{false};
    std::array<std::array<WindowNumber, LimelightCrashGuard::capacity>, 2> windows{};
    std::array<std::atomic<std::size_t>, 2> counts{};
    std::atomic<int> current{0};
};
static_assert(std::atomic<BrightnessLedgerStore*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<std::size_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

GuardRecord guardRecord;
// Installing and releasing only; no handler takes it.
std::mutex guardInstallMutex;

void writeLine(int fd, std::string_view line) noexcept {
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void restorePreviousActions() noexcept {
    for (std::size_t i = 0; i < guardedSignalCount; ++i)
        ::sigaction(LimelightCrashGuard::fatalSignals[i], &guardRecord.previous[i], nullptr);
}

void limelightCrashGuardSignalHandler(int signal) {
    const int savedErrno = errno;
    ::alarm(signalAlarmSeconds);
    LimelightCrashGuard::runSignalSteps(STDERR_FILENO);
    // Blocked while this handler runs: delivered, now to the previous action, when it returns.
    ::raise(signal);
    errno = savedErrno;
}

[[noreturn]] void limelightCrashGuardExceptionHandler() {
    ::alarm(exceptionAlarmSeconds);
    LimelightCrashGuard::runExceptionSteps(STDERR_FILENO);
    const std::terminate_handler previous = guardRecord.previousTerminate;
    std::set_terminate(previous);
    // The exception is still the current one for the previous handler; one
    // that aborts raises SIGABRT, which meets the signal guard again.
    if (previous) previous();
    std::abort();
}

}  // namespace

bool LimelightCrashGuard::install(BrightnessLedgerStore& owner, EmergencyBrightness& channel) {
    std::lock_guard lock(guardInstallMutex);
    if (guardRecord.owner.load()) return false;
    guardRecord.channel.store(&channel);
    guardRecord.exiting.store(false);
    guardRecord.counts[0].store(0);
    guardRecord.counts[1].store(0);
    guardRecord.owner.store(&owner);
    for (std::size_t i = 0; i < guardedSignalCount; ++i) {
        struct sigaction action {};
        action.sa_handler = limelightCrashGuardSignalHandler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(fatalSignals[i], &action, &guardRecord.previous[i]);
    }
    guardRecord.previousTerminate = std::set_terminate(limelightCrashGuardExceptionHandler);
    return true;
}

bool LimelightCrashGuard::installedFor(const BrightnessLedgerStore& owner) { return guardRecord.owner.load() == &owner; }

void LimelightCrashGuard::release(const BrightnessLedgerStore& owner) {
    std::lock_guard lock(guardInstallMutex);
    if (guardRecord.owner.load() != &owner) return;
    restorePreviousActions();
    std::set_terminate(guardRecord.previousTerminate);
    guardRecord.previousTerminate = nullptr;
    guardRecord.owner.store(nullptr);
    guardRecord.channel.store(nullptr);
    guardRecord.exiting.store(false);
}

void LimelightCrashGuard::publish(const BrightnessLedgerStore& owner, const std::set<WindowNumber>& recorded) {
    if (guardRecord.owner.load() != &owner) return;
    const int next = 1 - guardRecord.current.load();
    const std::size_t count = std::min(recorded.size(), capacity);
    std::copy_n(recorded.begin(), count, guardRecord.windows[static_cast<std::size_t>(next)].begin());
    guardRecord.counts[static_cast<std::size_t>(next)].store(count);
    guardRecord.current.store(next);
}

bool LimelightCrashGuard::exiting(const BrightnessLedgerStore& owner) {
    return guardRecord.owner.load() == &owner && guardRecord.exiting.load();
}

void LimelightCrashGuard::firePublished() noexcept {
    EmergencyBrightness* channel = guardRecord.channel.load();
    if (!channel) return;
    const auto current = static_cast<std::size_t>(guardRecord.current.load());
    const std::size_t count = guardRecord.counts[current].load();
    if (count > 0) channel->fire(guardRecord.windows[current].data(), count);
}

void LimelightCrashGuard::runSignalSteps(int fd) noexcept {
    restorePreviousActions();
    guardRecord.exiting.store(true);
    // The ledger stays as it is, so the next launch resets the same windows again.
    firePublished();
    writeLine(fd, signalLine);
}

void LimelightCrashGuard::runExceptionSteps(int fd) {
    if (BrightnessLedgerStore* owner = guardRecord.owner.load()) {
        guardRecord.exiting.store(true);
        if (owner->restoreAfterUncaughtException() == BrightnessLedgerStore::Restore::lockBusy) firePublished();
    }
    writeLine(fd, exceptionLine);
}

}  // namespace kestrune
