#pragma once

// The brightness ledger's lock: one atomic flag. The main thread and the quit
// path wait for it; the handlers of a dying process only try it, which an
// atomic flag allows where std::mutex::try_lock is not async-signal-safe.
// Nothing is done under it but ledger operations and the ledger's persist,
// so a waiter never waits long; between tries it sleeps a little through the
// platform, which on the simulated Mac lets the holder's thread run.

#include "Platform/Threads/Waits.hpp"

#include <atomic>

namespace kestrune {

class BrightnessLedgerLock {
public:
    bool tryLock() noexcept { return !flag_.test_and_set(std::memory_order_acquire); }
    void lock(Executors& executors) {
        while (!tryLock()) executors.sleepMicros(retryMicros);
    }
    void unlock() noexcept { flag_.clear(std::memory_order_release); }

private:
    static constexpr std::uint32_t retryMicros = 50;
    std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

}  // namespace kestrune
