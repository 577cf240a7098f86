#pragma once

// The process's brightness ledger: every window whose brightness the
// limelight changed and has not seen restored, with the process that owned
// it, held under one lock and stored in the standard user defaults after
// every change, so that this process on quit, or the next instance (the
// recovery instance of a crashed one included) at launch, sets it back to 0.
// A member of the process context, made and loaded at its first use, which
// is the launch's recovery, before the limelight first dims anything.
//
// The lock guards every read and change of the ledger; nothing is done under
// it but ledger operations and persist(). Brightness writes run outside it:
// the ledger is copied under the lock, written, and the outcome applied under
// the lock again. Main thread, except restoreBrightness (any thread) and
// the crash guard's steps.

#include "Kestrune/Overlays/BrightnessLedgerLock.hpp"
#include "Kestrune/Overlays/LimelightCrashGuard.hpp"
#include "KestruneRules/Overlays/LimelightBrightness.hpp"
#include "KestruneRules/Overlays/LimelightBrightnessLedger.hpp"

#include <optional>
#include <string>
#include <utility>

namespace kestrune {

class ProcessContext;

class BrightnessLedgerStore {
public:
    using WindowID = LimelightBrightness::WindowID;
    using Identity = LimelightBrightnessLedger::Identity;

    static constexpr const char* payloadKey = "limelightBrightnessRecoveryV2";
    /// An older payload: read at load, removed after each write of the current one.
    static constexpr const char* olderPayloadKey = "limelightDimmedWindows";
    /// A stored value that could not be read is moved to its key with this
    /// ending, kept for a look but never read back.
    static constexpr const char* unreadableSuffix = ".unreadable";

    struct BrightnessLedger {
        /// The login session's epoch when the ledger was loaded.
        std::string epoch;
        LimelightBrightnessLedger state;
        /// Quitting or crashing: no new dim is written.
        bool exiting = false;
        /// False when what was stored belongs to a session that cannot be
        /// compared with this one: such a ledger is never written back.
        bool readable = true;
        friend bool operator==(const BrightnessLedger&, const BrightnessLedger&) = default;
    };

    /// How a restore of everything recorded ended.
    enum class Restore { done, failed, lockBusy };

    /// Loads the ledger. Main thread.
    explicit BrightnessLedgerStore(ProcessContext& context);
    /// Gives up the crash guard when it is this store's.
    ~BrightnessLedgerStore();
    BrightnessLedgerStore(const BrightnessLedgerStore&) = delete;
    BrightnessLedgerStore& operator=(const BrightnessLedgerStore&) = delete;

    /// Runs `body(ledger)` under the lock, waiting for it; its answer.
    template <class Body>
    decltype(auto) withLedger(Body&& body) {
        lock_.lock(executors());
        const Unlock unlock{lock_};
        noteGuardExiting();
        return std::forward<Body>(body)(ledger_);
    }
    /// The same only when the lock is free now; false when it was not.
    template <class Body>
    bool tryWithLedger(Body&& body) {
        if (!lock_.tryLock()) return false;
        const Unlock unlock{lock_};
        noteGuardExiting();
        std::forward<Body>(body)(ledger_);
        return true;
    }

    /// Lock held. Hands the recorded windows to the crash guard, then stores
    /// the payload of a readable ledger whose epoch is still the session's
    /// and forces it to disk; false when nothing was stored.
    bool persist();

    /// Writes 0 to every recorded window and forgets those that settled;
    /// true when nothing stays recorded. Without `waitForLock` a busy lock
    /// answers false at once.
    bool restoreRecordedBrightness(bool waitForLock, bool markExiting);
    /// The quit path's restore, from any thread: off the main thread, the
    /// main thread's restore is waited for at most 0.5 s, then tried here.
    static bool restoreBrightness(ProcessContext& context);
    /// Resets what an earlier instance recorded; true when nothing was
    /// refused (and without the brightness function). Main thread.
    bool recoverAtLaunch();
    /// Whether a recorded window that refused 0 is still the window that was
    /// darkened (kept for retry) rather than gone, from its identity as recorded.
    bool recordedWindowExists(WindowID window, const std::optional<Identity>& identity);

    /// Installs the crash guard for this store, at most once per store, its
    /// channel prepared first. Main thread.
    void installCrashGuard();
    /// "KESTRUNE_LIMELIGHT_FAIL_BRIGHTNESS" is exactly "1", read at the first ask.
    bool brightnessFailureForced();
    /// The uncaught-exception guard's restore: restoreBrightness's, only
    /// ever trying the lock, so an exception thrown with it held cannot
    /// deadlock; lockBusy tells the guard to fire what it holds instead.
    Restore restoreAfterUncaughtException();

private:
    struct Unlock {
        BrightnessLedgerLock& lock;
        ~Unlock() { lock.unlock(); }
    };

    void load();
    /// A stored value under `key` that is not a payload goes to its
    /// unreadable key, with a WARN line.
    void setAsideUnreadable(const std::string& key);
    Restore restoreRecorded(bool waitForLock, bool markExiting);
    /// restoreBrightness's steps; on the main thread the lock is waited for
    /// only with `mainWaitsForLock`.
    static Restore restoreFromAnyThread(ProcessContext& context, bool mainWaitsForLock);
    void noteGuardExiting() {
        if (!ledger_.exiting && LimelightCrashGuard::exiting(*this)) ledger_.exiting = true;
    }
    Executors& executors();

    ProcessContext& context_;
    BrightnessLedgerLock lock_;
    BrightnessLedger ledger_;
    /// The payload stored at load could not be read: this launch's recovery says so.
    bool unreadableAtLoad_ = false;
    bool crashGuardTried_ = false;
    std::optional<bool> brightnessFailureForced_;
};

}  // namespace kestrune
