#pragma once

// The limelight's crash guard: handlers for the fatal signals (SIGSEGV,
// SIGBUS, SIGILL, SIGABRT, SIGTRAP) and for an uncaught C++ exception that
// set every recorded window back to brightness 0 before the process dies,
// then hand on to the handlers that were there before (the session log's
// crash marker), which they put back first.
//
// What the handlers read is the one sanctioned static record: the previous
// actions, the previous terminate handler, the prepared emergency channel,
// an atomic `exiting` and a fixed array of the recorded windows (the first
// `capacity` ascending; the next launch resets the rest), which the
// brightness ledger store rewrites under its lock after every change. The
// signal handler touches nothing else and makes only async-signal-safe calls:
// one fire of the channel, one write of its line, the re-raise.
//
// Installed once per process, for the first store that asks; a second store
// of the same process (a test's second process context) finds it taken.
// The store that owns it gives it up when it goes, putting the previous
// handlers back.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/WindowServer/EmergencyBrightness.hpp"

#include <csignal>
#include <cstddef>
#include <set>
#include <string_view>

namespace kestrune {

class BrightnessLedgerStore;

class LimelightCrashGuard {
public:
    static constexpr std::size_t capacity = EmergencyBrightness::maximumWindows;
    static constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGTRAP};
    static constexpr std::string_view signalLine = "Kestrune: Limelight crash guard ran (fatal signal)\n";
    static constexpr std::string_view exceptionLine = "Kestrune: Limelight crash guard ran (uncaught exception)\n";

    /// Installs both handlers for `owner`, keeping what was there; true when
    /// this call installed them. Main thread.
    static bool install(BrightnessLedgerStore& owner, EmergencyBrightness& channel);
    static bool installedFor(const BrightnessLedgerStore& owner);
    /// Puts the previous handlers back and frees the record, when `owner` holds it.
    static void release(const BrightnessLedgerStore& owner);

    /// Rewrites the recorded windows the handlers fire, when `owner` holds
    /// the record. Under the owner's lock.
    static void publish(const BrightnessLedgerStore& owner, const std::set<WindowNumber>& recorded);
    /// Set by either handler: the owner's ledger counts as exiting from then on.
    static bool exiting(const BrightnessLedgerStore& owner);
    /// Fires the channel with the published windows. Async-signal-safe.
    static void firePublished() noexcept;

    // The handlers' steps without the alarm and without handing on, their
    // line written to `fd`: the signal handler's puts the previous actions
    // back, sets `exiting`, fires and writes its 51 bytes; the terminate
    // handler's restores the owner's recorded brightness (trying its lock,
    // firing the published windows when that fails) and writes its 57 bytes.
    static void runSignalSteps(int fd) noexcept;
    static void runExceptionSteps(int fd);
};

}  // namespace kestrune
