#pragma once

// The state behind a Scheduler: its lanes, their pending work, the baton and
// the virtual clock, all guarded by one mutex. Lanes run their work and their
// waits' callers outside that mutex, holding only the baton.

#include "Platform/Queue/DescriptorSources.hpp"
#include "Platform/Queue/LoopObservers.hpp"
#include "Platform/Queue/PendingWork.hpp"
#include "Platform/Queue/WorkItem.hpp"
#include "Sim/Scheduler/SharedCPU.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kestrune::sim {

using LaneId = std::uint32_t;

// A lock of the simulated Mac. Who holds it and whether anyone waits for it
// are one word, so that a lane takes a lock no one holds or waits for, and
// gives one back that no one waits for, without the core's mutex: a lock is
// taken far more often than it is contended. Every other change of the word,
// and the other fields, belong to the core's mutex.
struct SimMutexState {
    using Word = std::uint64_t;
    static constexpr Word laneMask = 0xffffffffu;  // the holding lane's id, 0 for none
    static constexpr Word outsideBit = Word{1} << 32;  // held by a thread that is not a lane
    static constexpr Word waitersBit = Word{1} << 33;  // a lane or such a thread waits for it
    static constexpr Word heldMask = laneMask | outsideBit;

    std::uint64_t id = 0;
    std::atomic<Word> word{0};
    std::deque<LaneId> waiters;        // lanes, served first come first served
    int outsideWaiting = 0;            // threads that are not lanes, waiting
    std::condition_variable outsideCv; // threads that are not lanes wait here

    bool held() const { return (word.load(std::memory_order_acquire) & heldMask) != 0; }
    bool heldOutside() const { return (word.load(std::memory_order_acquire) & outsideBit) != 0; }
    LaneId owner() const { return static_cast<LaneId>(word.load(std::memory_order_acquire) & laneMask); }
};

// A condition of the simulated Mac. Its fields belong to the core's mutex.
struct SimConditionState {
    // A lane, or (lane 0) a thread that is not one, known by its ticket.
    struct Waiter {
        LaneId lane = 0;
        std::uint64_t ticket = 0;
    };
    std::uint64_t id = 0;
    std::deque<Waiter> waiters;                // served first come first served
    std::set<std::uint64_t> signalledOutside;  // tickets of outside waiters woken
    std::uint64_t lastTicket = 0;
    std::condition_variable outsideCv;
};

class SchedulerCore : public std::enable_shared_from_this<SchedulerCore> {
public:
    explicit SchedulerCore(double startUptime);
    ~SchedulerCore();
    SchedulerCore(const SchedulerCore&) = delete;
    SchedulerCore& operator=(const SchedulerCore&) = delete;

    // Any thread.
    double now() const { return clock_.load(std::memory_order_acquire); }
    std::optional<LaneId> currentLane() const;
    // The calling lane's name, valid while its scheduler lives; empty outside
    // every lane. Any thread, without the lock.
    static std::string_view currentLaneName();
    LaneId addLane(std::string name);
    bool hasLane(LaneId lane) const;
    void endLane(LaneId lane);
    WorkItem schedule(LaneId lane, double delay, std::function<void()> fn);
    // Work runUntilIdle does not wait for (MainQueue::afterForLooks).
    WorkItem scheduleLooks(LaneId lane, double delay, std::function<void()> fn);
    WorkItem scheduleRepeating(LaneId lane, double interval, std::function<void()> fn);
    WorkItem watchReadable(LaneId lane, int fd, std::function<void()> fn);
    LoopObservers& observers(LaneId lane);
    void setRealWaitLimit(double seconds);

    // On a lane these wait with the baton given back; outside any lane they
    // drive the scheduler (sleep as advance, blockUntil as advanceUntil).
    void sleep(double seconds);
    void spend(double seconds);
    bool blockUntil(const std::function<bool()>& predicate, double deadline);
    // A modal loop: on a lane, runs that lane's own due work (nested in the
    // caller) until the uptime reaches now() + seconds, giving the baton back
    // between; outside any lane it advances.
    void runNested(double seconds);
    // A thread's body pumping its own loop: on a lane, runs the first of its
    // own sources due within `timeout` seconds and returns true, or returns
    // false at the timeout; outside any lane it advances and returns false.
    bool runOnce(double timeout);

    std::uint64_t newMutexId();
    void lock(SimMutexState& mutex);
    bool tryLock(SimMutexState& mutex);
    void unlock(SimMutexState& mutex);
    // A lock going away while lanes still wait for it: they wait forever.
    void forget(SimMutexState& mutex);

    std::uint64_t newConditionId();
    // Gives `mutex` up until signalled or the uptime reaches `deadline`, then
    // holds it again; false on the deadline. A lane waits with the baton given
    // back; a thread that is not a lane waits as on a std::condition_variable.
    bool wait(SimConditionState& condition, SimMutexState& mutex, double deadline);
    void signal(SimConditionState& condition);
    void broadcast(SimConditionState& condition);
    // A condition going away while lanes wait on it: they wait until their deadlines.
    void forget(SimConditionState& condition);

    // The driving thread, outside every lane.
    void advance(double seconds);
    bool runUntilIdle(double limit);
    bool advanceUntil(const std::function<bool()>& predicate, double limit);

    // Ends every lane, lets each unwind in turn and joins its thread.
    void shutdown();

    // The real-clock mode (the daemon's): drives the lanes on the machine's
    // monotonic clock until stopRealClock(), the virtual clock following it.
    // A failure escaping a lane's work goes to `failed` and the lanes run on.
    void runRealClock(const std::function<void(std::exception_ptr)>& failed);
    void stopRealClock();

private:
    enum class LaneState {
        idle, running, ready, sleeping, waitingMutex, waitingPredicate, waitingCondition, modal, finished
    };

    struct Lane {
        LaneId id = 0;
        std::string name;
        std::thread thread;
        std::condition_variable cv;
        LaneState state = LaneState::idle;
        double wakeAt = std::numeric_limits<double>::infinity(); // sleeping; waitingPredicate's, waitingCondition's, modal's deadline
        bool recheck = false;                   // waitingPredicate: another lane ran since it looked
        SimMutexState* waitingOn = nullptr;     // waitingMutex
        SimConditionState* waitingCondition = nullptr; // waitingCondition
        bool signalled = false;                 // waitingCondition: woken by a signal
        bool ended = false;
        bool sourcesReady = false;
        bool awake = false;                     // between after-waking and before-waiting
        PendingWork pending;
        DescriptorSources sources;
        LoopObservers observers;
    };

    using Lock = std::unique_lock<std::mutex>;
    struct Driving;

    Lane* find(LaneId lane) const;
    Lane* laneOfThisThread() const;
    double readyTime(const Lane& lane) const;
    std::optional<double> nextReadyTime() const;
    std::optional<LaneId> choose();
    // Passes the baton; the caller wakes the condition it returns.
    std::condition_variable& handOff(std::optional<LaneId> next);
    bool driverMustWake() const;
    void awaitBaton(Lock& lock, Lane& lane);
    void setBatonHome(bool home);
    // Yields the CPU, the lock let go, until `ready` (which reads atomics
    // only) holds or a few yields have passed; only on one CPU.
    template <class Ready>
    void yieldUntil(Lock& lock, const Ready& ready);
    void yieldBaton(Lock& lock, Lane& lane, bool ranCode);
    bool resume(Lane& lane);
    void markRecheck(LaneId except);
    // With the core's mutex held: takes the lock for a lane, waiting as long as it must.
    void acquire(Lock& lock, Lane& lane, SimMutexState& mutex);
    // With the core's mutex held: takes the lock for a thread that is not a lane.
    void acquireOutside(Lock& lock, SimMutexState& mutex);
    void release(SimMutexState& mutex);
    bool waitOutside(Lock& lock, SimConditionState& condition, SimMutexState& mutex, double deadline);
    void wakeOne(SimConditionState& condition);
    void wakeDriverForOutside();
    std::condition_variable* startPassFromOutside();
    WorkItem insert(LaneId lane, std::function<void()> fn, std::optional<double> delay, double interval,
                    bool looksOnly = false);

    void laneMain(Lane& lane);
    void runTurn(Lock& lock, Lane& lane);
    void notifyObservers(Lock& lock, Lane& lane, LoopActivity activity);

    void prepareDrive();
    void runPass(Lock& lock, double target);
    std::string deadlockReport() const;
    std::string describeLane(LaneId lane) const;

    mutable std::mutex mutex_;
    std::atomic<double> clock_{0};
    std::map<LaneId, std::unique_ptr<Lane>> lanes_;
    // The lanes not finished, in the order they were made: what the baton's
    // hand-offs walk (a finished lane is never ready and waits on nothing, and
    // a run that starts and ends many leaves them all in `lanes_`).
    std::vector<Lane*> unfinished_;
    void finish(Lane& lane);
    // The lane a lane's thread runs and its scheduler, set before its first
    // turn: asked at every lock, wait and spend, so read here, not looked up
    // by thread id. Lanes live as long as their scheduler.
    static thread_local const SchedulerCore* schedulerOfThisThread_;
    static thread_local Lane* laneOfThisThread_;
    LaneId lastLane_ = 0;
    std::uint64_t lastMutex_ = 0;
    std::uint64_t lastCondition_ = 0;

    std::optional<LaneId> running_; // the lane holding the baton; none while the driver has it
    bool driving_ = false;
    bool batonHome_ = true;
    // running_ (0 for none) and batonHome_ as written last, for waiters that
    // look without the lock; what they decide is read again under it.
    std::atomic<LaneId> runningNow_{0};
    std::atomic<bool> batonHomeNow_{true};
    // The CPU its lanes and its driver share.
    SharedCPU sharedCPU_;
    double target_ = 0;
    // Inside runUntilIdle: work only for looks sets no lane's ready time.
    bool idleWait_ = false;
    std::condition_variable driverCv_;
    bool waitingForOutside_ = false;
    bool outsideWake_ = false;
    std::exception_ptr failure_;
    bool stopping_ = false;
    std::chrono::duration<double> realWaitLimit_{10.0};

    // The real-clock mode: the uptime at `realBase_` is `clockBase_`.
    double realUptime() const;
    std::chrono::steady_clock::time_point realTimeOf(double uptime) const;
    void catchUpWithRealClock();
    bool realClock_ = false;
    bool realStop_ = false;
    double clockBase_ = 0;
    std::chrono::steady_clock::time_point realBase_;
    // While the driver sleeps in the real-clock mode: until when, and whether
    // it polls descriptors meanwhile.
    std::optional<std::chrono::steady_clock::time_point> driverSleepsUntil_;
    bool driverPolls_ = false;
    std::condition_variable unheardCv_; // no one waits on it: a hand-off that need wake no one
};

} // namespace kestrune::sim
