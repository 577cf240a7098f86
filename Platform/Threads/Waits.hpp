#pragma once

// How Kestrune code waits for another thread. Every wait that may meet a
// platform call or another simulated thread goes through these, so that on the
// simulated Mac a wait lets the other threads run and virtual time pass. A
// std::mutex may guard only sections that neither wait nor call the platform.

#include "Platform/Threads/Executor.hpp"
#include "Platform/Threads/RunLoop.hpp"
#include "Platform/Threads/RunLoopThread.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kestrune {

// A lock that may be held across a platform call or a wait (an unfair lock in
// the original). Not recursive.
class Mutex {
public:
    virtual ~Mutex() = default;
    virtual void lock() = 0;
    virtual bool tryLock() = 0;
    virtual void unlock() = 0;
};

// NSCondition: waits give the mutex up and hold it again when they return.
// A wait may also return without a signal, so callers look at their state again.
class Condition {
public:
    virtual ~Condition() = default;
    virtual void wait(Mutex& mutex) = 0;
    // False when the uptime reached `deadline` (+infinity: none) unsignalled.
    virtual bool waitUntil(Mutex& mutex, double deadline) = 0;
    virtual void signal() = 0;
    virtual void broadcast() = 0;
};

class Executors {
public:
    virtual ~Executors() = default;
    // Where detached tasks run: one thread of its own, off the main thread.
    virtual Executor& background() = 0;
    // usleep / Thread.sleep. Negative or NaN counts as zero.
    virtual void sleep(double seconds) = 0;
    // Waits until `predicate` holds or the uptime reaches `deadline`
    // (+infinity: no deadline); true when the predicate held. The predicate is
    // read on the waiting thread and must only read.
    virtual bool blockUntil(std::function<bool()> predicate, double deadline) = 0;
    // A thread of the program's own (spawnThread without a body): posted work
    // runs in order on it until it is stopped. `stackBytes` is the stack asked
    // for; a host may give its default.
    virtual std::unique_ptr<RunLoopThread> spawnThread(std::string name, std::size_t stackBytes) = 0;
    // A thread whose body pumps its own run loop (RunLoop::runOnce) until it
    // returns or the thread is stopped; posted work runs on that loop.
    virtual std::unique_ptr<RunLoopThread> spawnThread(std::string name, std::size_t stackBytes,
                                                       std::function<void(RunLoop&)> body) = 0;
    // usleep: a sleep of whole microseconds.
    virtual void sleepMicros(std::uint32_t micros) { sleep(static_cast<double>(micros) / 1e6); }
};

class Sync {
public:
    virtual ~Sync() = default;
    virtual std::unique_ptr<Mutex> makeMutex() = 0;
    // Waits only with mutexes this Sync made.
    virtual std::unique_ptr<Condition> makeCondition() = 0;
};

} // namespace kestrune
