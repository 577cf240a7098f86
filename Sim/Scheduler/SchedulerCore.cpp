#include "Sim/Scheduler/SchedulerCore.hpp"

#include "Platform/Queue/QueueTiming.hpp"
#include "Sim/Scheduler/DeadlockError.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <sched.h>

namespace kestrune::sim {

namespace {

constexpr double never = std::numeric_limits<double>::infinity();

// Unwinds an ended lane's stack from inside its wait. Not a std::exception, so
// handlers for ordinary errors let it pass.
struct LaneStopped {};

// During unwinding a wait cannot throw; it returns at once instead.
bool unwinding() {
    return std::uncaught_exceptions() > 0;
}

double nonNegative(double seconds) {
    return std::isnan(seconds) || seconds < 0 ? 0 : seconds;
}

// How often a waiter on one CPU yields it before it sleeps: the runner it
// yields to mostly hands the baton back before the first returns; one that
// blocks in the kernel meanwhile leaves the waiter to sleep after a few.
constexpr int yieldsBeforeSleeping = 4;

} // namespace

// Marks the calling thread as the scheduler's driver for one call.
struct SchedulerCore::Driving {
    SchedulerCore& core;
    Driving(SchedulerCore& c, const Lock&) : core(c) {
        if (core.laneOfThisThread()) {
            throw std::logic_error("a lane cannot drive the scheduler it runs on");
        }
        if (core.driving_) {
            throw std::logic_error("the scheduler is already being driven");
        }
        core.driving_ = true;
        core.sharedCPU_.holdDriver();
    }
    ~Driving() { core.driving_ = false; }
    Driving(const Driving&) = delete;
    Driving& operator=(const Driving&) = delete;
};

SchedulerCore::SchedulerCore(double startUptime) {
    clock_.store(std::isfinite(startUptime) ? startUptime : 0);
}

SchedulerCore::~SchedulerCore() = default;

// ---- lanes and their work (any thread)

SchedulerCore::Lane* SchedulerCore::find(LaneId lane) const {
    auto it = lanes_.find(lane);
    return it == lanes_.end() ? nullptr : it->second.get();
}

namespace {

// Set once on each lane's thread, before its first turn.
thread_local const std::string* laneNameOfThisThread = nullptr;

} // namespace

thread_local const SchedulerCore* SchedulerCore::schedulerOfThisThread_ = nullptr;
thread_local SchedulerCore::Lane* SchedulerCore::laneOfThisThread_ = nullptr;

SchedulerCore::Lane* SchedulerCore::laneOfThisThread() const {
    return schedulerOfThisThread_ == this ? laneOfThisThread_ : nullptr;
}

std::string_view SchedulerCore::currentLaneName() {
    return laneNameOfThisThread ? std::string_view(*laneNameOfThisThread) : std::string_view();
}

std::optional<LaneId> SchedulerCore::currentLane() const {
    Lock lock(mutex_);
    if (const Lane* lane = laneOfThisThread()) {
        return lane->id;
    }
    return std::nullopt;
}

LaneId SchedulerCore::addLane(std::string name) {
    Lock lock(mutex_);
    LaneId id = ++lastLane_;
    auto lane = std::make_unique<Lane>();
    lane->id = id;
    lane->name = std::move(name);
    Lane& ref = *lane;
    lanes_.emplace(id, std::move(lane));
    if (stopping_) {
        ref.ended = true;
        ref.state = LaneState::finished;
        return id;
    }
    unfinished_.push_back(&ref);
    // The thread's first step waits for this lock, so it is registered first.
    ref.thread = std::thread([this, &ref] { laneMain(ref); });
    return id;
}

bool SchedulerCore::hasLane(LaneId lane) const {
    Lock lock(mutex_);
    return find(lane) != nullptr;
}

void SchedulerCore::endLane(LaneId id) {
    std::vector<std::function<void()>> dropped; // destroyed unlocked
    Lock lock(mutex_);
    Lane* lane = find(id);
    if (!lane || lane->ended) {
        return;
    }
    lane->ended = true;
    dropped = lane->pending.clear();
    lane->sources.clear();
    lane->sourcesReady = false;
    // If it waits for a lock, unlock skips it: an ended lane is never handed one.
}

WorkItem SchedulerCore::insert(LaneId id, std::function<void()> fn, std::optional<double> delay, double interval,
                              bool looksOnly) {
    auto state = std::make_shared<WorkItem::State>();
    state->onCancel = [weak = weak_from_this(), id, raw = state.get()] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        std::function<void()> released; // destroyed unlocked: its captures may call back in
        Lock lock(self->mutex_);
        if (Lane* lane = self->find(id)) {
            released = lane->pending.remove(raw);
            if (!released) {
                lane->sources.remove(raw);
            }
        }
    };
    std::function<void()> dropped;
    Lock lock(mutex_);
    Lane* lane = find(id);
    if (!lane || lane->ended) {
        state->cancelled = true;
        dropped = std::move(fn);
        lock.unlock();
        return WorkItem(state);
    }
    catchUpWithRealClock();
    double clock = now();
    if (delay) {
        lane->pending.insert({state, std::move(fn), std::nullopt, looksOnly}, queue_timing::deadlineAfter(clock, *delay));
    } else {
        queue_timing::Ticks ticks{clock, queue_timing::clampInterval(interval), 1};
        lane->pending.insert({state, std::move(fn), ticks}, ticks.current());
    }
    if (auto* runner = startPassFromOutside()) {
        // Woken once the lock is free, so the lane need not wait for it.
        lock.unlock();
        runner->notify_one();
    } else {
        wakeDriverForOutside();
    }
    return WorkItem(state);
}

WorkItem SchedulerCore::schedule(LaneId lane, double delay, std::function<void()> fn) {
    return insert(lane, std::move(fn), delay, 0);
}

WorkItem SchedulerCore::scheduleLooks(LaneId lane, double delay, std::function<void()> fn) {
    return insert(lane, std::move(fn), delay, 0, true);
}

WorkItem SchedulerCore::scheduleRepeating(LaneId lane, double interval, std::function<void()> fn) {
    return insert(lane, std::move(fn), std::nullopt, interval);
}

WorkItem SchedulerCore::watchReadable(LaneId id, int fd, std::function<void()> fn) {
    auto state = std::make_shared<WorkItem::State>();
    state->cancelled = true;
    if (!DescriptorSources::isOpen(fd)) {
        return WorkItem(state);
    }
    Lock lock(mutex_);
    Lane* lane = find(id);
    if (!lane || lane->ended) {
        return WorkItem(state);
    }
    state->cancelled = false;
    state->onCancel = [weak = weak_from_this(), id, raw = state.get()] {
        if (auto self = weak.lock()) {
            Lock lock(self->mutex_);
            if (Lane* lane = self->find(id)) {
                lane->sources.remove(raw);
            }
        }
    };
    lane->sources.add(state, fd, std::move(fn));
    return WorkItem(state);
}

LoopObservers& SchedulerCore::observers(LaneId id) {
    Lock lock(mutex_);
    Lane* lane = find(id);
    if (!lane) {
        throw std::out_of_range("no lane " + std::to_string(id));
    }
    return lane->observers;
}

void SchedulerCore::setRealWaitLimit(double seconds) {
    Lock lock(mutex_);
    realWaitLimit_ = std::chrono::duration<double>(nonNegative(seconds));
}

void SchedulerCore::wakeDriverForOutside() {
    if (waitingForOutside_) {
        outsideWake_ = true;
        // While a pass started from outside runs, the driver looks again
        // when the baton comes home, which wakes it.
        if (batonHome_) {
            driverCv_.notify_one();
        }
    }
}

// On the real clock, a post from a thread outside the lanes while the driver
// sleeps starts the pass itself: the lane that can run now gets the baton at
// once, without a first hop through the driver's thread. The driver wakes
// when the baton comes home and goes on from there. Gives the condition the
// caller wakes, once it has let go of the lock; none when no pass started.
std::condition_variable* SchedulerCore::startPassFromOutside() {
    if (!realClock_ || !waitingForOutside_ || !batonHome_ || realStop_ || stopping_ || failure_ ||
        laneOfThisThread()) {
        return nullptr;
    }
    prepareDrive();
    target_ = std::max(now(), realUptime());
    auto next = choose();
    if (!next) {
        return nullptr;
    }
    setBatonHome(false);
    outsideWake_ = true;
    return &handOff(next);
}

// ---- the baton

double SchedulerCore::readyTime(const Lane& lane) const {
    double clock = now();
    if (lane.state == LaneState::finished || lane.state == LaneState::running) {
        return never;
    }
    if (lane.ended) {
        return clock; // it must run once more to unwind and finish
    }
    double at = never;
    switch (lane.state) {
    case LaneState::idle:
        at = lane.sourcesReady ? clock : lane.pending.nextDeadline(!idleWait_).value_or(never);
        break;
    case LaneState::ready:
        at = clock;
        break;
    case LaneState::sleeping:
        at = lane.wakeAt;
        break;
    case LaneState::waitingPredicate:
        at = lane.recheck ? clock : lane.wakeAt;
        break;
    case LaneState::waitingCondition:
        at = lane.wakeAt;
        break;
    case LaneState::modal:
        at = lane.sourcesReady ? clock : std::min(lane.wakeAt, lane.pending.nextDeadline(!idleWait_).value_or(never));
        break;
    default:
        break;
    }
    return std::max(at, clock);
}

std::optional<double> SchedulerCore::nextReadyTime() const {
    double best = never;
    for (const Lane* lane : unfinished_) {
        best = std::min(best, readyTime(*lane));
    }
    return best < never ? std::optional<double>(best) : std::nullopt;
}

// The lane that can run earliest, ties to the one made first, if that is no
// later than the driver's target; the clock moves to its time.
std::optional<LaneId> SchedulerCore::choose() {
    if (failure_ && !stopping_) {
        return std::nullopt;
    }
    const Lane* best = nullptr;
    double bestTime = never;
    for (const Lane* lane : unfinished_) {
        double at = readyTime(*lane);
        if (at < bestTime) {
            best = lane;
            bestTime = at;
        }
    }
    if (!best || !(bestTime <= target_)) {
        return std::nullopt;
    }
    if (bestTime > now()) {
        clock_.store(bestTime, std::memory_order_release);
    }
    return best->id;
}

std::condition_variable& SchedulerCore::handOff(std::optional<LaneId> next) {
    running_ = next;
    runningNow_.store(next.value_or(0), std::memory_order_release);
    if (next) {
        return find(*next)->cv;
    }
    setBatonHome(true);
    return driverMustWake() ? driverCv_ : unheardCv_;
}

// Whether the baton coming home must wake the driver. On the real clock, a
// driver asleep until its next due time need not look again after a pass
// started from outside unless that pass changed what it sleeps for: a
// failure to report, a stop, work due before its wake-up, a descriptor to poll.
bool SchedulerCore::driverMustWake() const {
    if (!realClock_ || !driverSleepsUntil_ || failure_ || realStop_ || stopping_) {
        return true;
    }
    if (std::chrono::steady_clock::now() >= *driverSleepsUntil_) {
        return true; // it has stopped sleeping and waits for the baton
    }
    if (auto next = nextReadyTime(); next && realTimeOf(*next) < *driverSleepsUntil_) {
        return true;
    }
    return !driverPolls_ && std::any_of(unfinished_.begin(), unfinished_.end(), [](const Lane* lane) {
        return !lane->ended && !lane->sources.empty();
    });
}

void SchedulerCore::setBatonHome(bool home) {
    batonHome_ = home;
    batonHomeNow_.store(home, std::memory_order_release);
}

// On one CPU, a waiter that yields it runs the next runner at once, where a
// sleep on a condition costs the runner a wake-up call and a second switch.
// Elsewhere the runner has a CPU of its own and a yield would only spin.
template <class Ready>
void SchedulerCore::yieldUntil(Lock& lock, const Ready& ready) {
    if (!sharedCPU_.shared() || realClock_ || ready()) {
        return;
    }
    lock.unlock();
    for (int i = 0; i < yieldsBeforeSleeping && !ready(); ++i) {
        sched_yield();
    }
    lock.lock();
}

void SchedulerCore::awaitBaton(Lock& lock, Lane& lane) {
    if (running_ != lane.id) {
        yieldUntil(lock, [&] { return runningNow_.load(std::memory_order_acquire) == lane.id; });
    }
    lane.cv.wait(lock, [&] { return running_ == lane.id; });
}

void SchedulerCore::markRecheck(LaneId except) {
    for (Lane* lane : unfinished_) {
        if (lane->id != except && lane->state == LaneState::waitingPredicate) {
            lane->recheck = true;
        }
    }
}

// Gives the baton to whoever runs next and returns once this lane has it
// again. When this lane is itself next, no thread changes hands.
void SchedulerCore::yieldBaton(Lock& lock, Lane& lane, bool ranCode) {
    if (ranCode) {
        markRecheck(lane.id);
    }
    auto next = choose();
    if (next == lane.id) {
        return;
    }
    std::condition_variable& wake = handOff(next);
    // Woken after the lock is free, so the next runner need not wait for it.
    lock.unlock();
    wake.notify_one();
    lock.lock();
    awaitBaton(lock, lane);
}

// After a wait: false when the lane has been ended meanwhile and must unwind.
bool SchedulerCore::resume(Lane& lane) {
    lane.state = LaneState::running;
    return !lane.ended;
}

// ---- a lane's thread

void SchedulerCore::laneMain(Lane& lane) {
    laneNameOfThisThread = &lane.name;
    schedulerOfThisThread_ = this;
    laneOfThisThread_ = &lane;
    sharedCPU_.holdLane();
    Lock lock(mutex_);
    awaitBaton(lock, lane);
    while (!lane.ended) {
        runTurn(lock, lane);
        if (lane.ended) {
            break;
        }
        lane.state = LaneState::idle;
        bool due = lane.sourcesReady || lane.pending.nextDeadline().value_or(never) <= now();
        if (lane.awake && !due) {
            lane.awake = false;
            notifyObservers(lock, lane, LoopActivity::beforeWaiting);
            if (lane.ended) {
                break;
            }
            lane.state = LaneState::idle;
        }
        yieldBaton(lock, lane, true);
    }
    finish(lane);
    lane.awake = false;
    handOff(choose()).notify_one();
}

void SchedulerCore::finish(Lane& lane) {
    lane.state = LaneState::finished;
    unfinished_.erase(std::find(unfinished_.begin(), unfinished_.end(), &lane));
}

void SchedulerCore::notifyObservers(Lock& lock, Lane& lane, LoopActivity activity) {
    lane.state = LaneState::running;
    lock.unlock();
    std::exception_ptr error;
    try {
        lane.observers.notify(activity);
    } catch (const LaneStopped&) {
    } catch (...) {
        error = std::current_exception();
    }
    lock.lock();
    if (error && !failure_) {
        failure_ = error;
    }
}

// Runs one due item, or the readable descriptor sources when nothing is due.
void SchedulerCore::runTurn(Lock& lock, Lane& lane) {
    lane.state = LaneState::running;
    auto wake = [&] {
        if (!lane.awake) {
            lane.awake = true;
            notifyObservers(lock, lane, LoopActivity::afterWaking);
        }
        return !lane.ended;
    };
    std::exception_ptr error;
    if (auto entry = lane.pending.takeDue(now())) {
        // An observer may have ended the lane or cancelled this very item.
        bool run = wake() && !entry->state->cancelled;
        lock.unlock();
        if (run) {
            try {
                entry->fn();
            } catch (const LaneStopped&) {
            } catch (...) {
                error = std::current_exception();
            }
        }
        bool repeats = run && entry->ticks && !entry->state->cancelled;
        if (!repeats) {
            entry.reset(); // its captures are released unlocked
        }
        lock.lock();
        if (repeats && !(!lane.ended && lane.pending.reschedule(*entry, now()))) {
            lock.unlock();
            entry.reset();
            lock.lock();
        }
    } else if (!lane.sources.empty()) {
        lane.sourcesReady = false;
        auto sources = lane.sources.snapshot();
        if (!DescriptorSources::anyReadable(sources) || !wake()) {
            return;
        }
        lock.unlock();
        std::size_t ran = 0;
        try {
            ran = DescriptorSources::runReadable(sources);
        } catch (const LaneStopped&) {
        } catch (...) {
            error = std::current_exception();
        }
        sources.clear();
        lock.lock();
        lane.sourcesReady = ran > 0 && !lane.ended; // more may have come: look again before waiting
    }
    if (error && !failure_) {
        failure_ = error;
    }
}

// ---- waits

void SchedulerCore::sleep(double seconds) {
    Lock lock(mutex_);
    Lane* lane = laneOfThisThread();
    if (!lane) {
        lock.unlock();
        advance(seconds);
        return;
    }
    if (lane->ended) {
        if (unwinding()) {
            return;
        }
        throw LaneStopped{};
    }
    lane->state = LaneState::sleeping;
    // On the real clock the clock stays where its pass began while lanes run,
    // so a call made later in that pass would end its latency early: it counts
    // from the real time it was made.
    const double from = realClock_ ? std::max(now(), realUptime()) : now();
    lane->wakeAt = queue_timing::deadlineAfter(from, seconds);
    yieldBaton(lock, *lane, true);
    if (!resume(*lane) && !unwinding()) {
        throw LaneStopped{};
    }
}

void SchedulerCore::spend(double seconds) {
    if (nonNegative(seconds) > 0) {
        sleep(seconds);
        return;
    }
    Lock lock(mutex_);
    if (!laneOfThisThread()) {
        lock.unlock();
        advance(0);
    }
}

bool SchedulerCore::runOnce(double timeout) {
    Lock lock(mutex_);
    Lane* lane = laneOfThisThread();
    if (!lane) {
        lock.unlock();
        advance(timeout);
        return false;
    }
    const double end = queue_timing::deadlineAfter(now(), nonNegative(timeout));
    for (;;) {
        if (lane->ended) {
            if (unwinding()) {
                return false;
            }
            throw LaneStopped{};
        }
        const bool due = lane->sourcesReady || lane->pending.nextDeadline().value_or(never) <= now();
        bool handled = false;
        if (due) {
            runTurn(lock, *lane);
            lane->state = LaneState::ready;
            handled = true;
        } else if (now() < end) {
            lane->state = LaneState::modal;
            lane->wakeAt = end;
        } else {
            lane->state = LaneState::running;
            return false;
        }
        yieldBaton(lock, *lane, true);
        if (!resume(*lane) && !unwinding()) {
            throw LaneStopped{};
        }
        if (handled) {
            return true;
        }
    }
}

void SchedulerCore::runNested(double seconds) {
    Lock lock(mutex_);
    Lane* lane = laneOfThisThread();
    if (!lane) {
        lock.unlock();
        advance(seconds);
        return;
    }
    const double end = queue_timing::deadlineAfter(now(), nonNegative(seconds));
    for (;;) {
        if (lane->ended) {
            if (unwinding()) {
                return;
            }
            throw LaneStopped{};
        }
        const bool due = lane->sourcesReady || lane->pending.nextDeadline().value_or(never) <= now();
        if (due) {
            runTurn(lock, *lane);
            // Others due at this instant go first, as between the loop's own turns.
            lane->state = LaneState::ready;
        } else if (now() < end) {
            lane->state = LaneState::modal;
            lane->wakeAt = end;
        } else {
            lane->state = LaneState::running;
            return;
        }
        yieldBaton(lock, *lane, true);
        if (!resume(*lane) && !unwinding()) {
            throw LaneStopped{};
        }
    }
}

bool SchedulerCore::blockUntil(const std::function<bool()>& predicate, double deadline) {
    Lock lock(mutex_);
    Lane* lane = laneOfThisThread();
    if (!lane) {
        double limit = deadline - now();
        lock.unlock();
        return advanceUntil(predicate, std::isnan(limit) ? 0 : limit);
    }
    lock.unlock();
    if (predicate()) {
        return true;
    }
    lock.lock();
    if (lane->ended) {
        if (unwinding()) {
            return false;
        }
        throw LaneStopped{};
    }
    bool ranCode = true;
    for (;;) {
        if (!(now() < deadline)) {
            return false;
        }
        lane->state = LaneState::waitingPredicate;
        lane->wakeAt = deadline;
        lane->recheck = false;
        yieldBaton(lock, *lane, ranCode);
        if (!resume(*lane)) {
            if (unwinding()) {
                return false;
            }
            throw LaneStopped{};
        }
        lock.unlock();
        bool held = predicate();
        lock.lock();
        if (held) {
            return true;
        }
        ranCode = false; // looking changed nothing: the others need not look again
    }
}

std::uint64_t SchedulerCore::newMutexId() {
    Lock lock(mutex_);
    return ++lastMutex_;
}

namespace {

using Word = SimMutexState::Word;

bool heldIn(Word word) { return (word & SimMutexState::heldMask) != 0; }

// Whether anyone is left waiting for the lock: its waiters' bit stays set.
bool othersWait(const SimMutexState& mutex) { return !mutex.waiters.empty() || mutex.outsideWaiting > 0; }

// A lane takes a lock no one holds or waits for without the core's mutex.
bool takeUncontended(SimMutexState& mutex, LaneId lane) {
    Word free = 0;
    return mutex.word.compare_exchange_strong(free, lane, std::memory_order_acquire, std::memory_order_relaxed);
}

} // namespace

void SchedulerCore::lock(SimMutexState& mutex) {
    Lane* lane = laneOfThisThread();
    if (lane && takeUncontended(mutex, lane->id)) {
        return;
    }
    Lock lock(mutex_);
    if (!lane) {
        acquireOutside(lock, mutex);
        return;
    }
    acquire(lock, *lane, mutex);
}

void SchedulerCore::acquire(Lock& lock, Lane& lane, SimMutexState& mutex) {
    // Taken when free; else marked while still held, so that its holder gives
    // it back by the slow way, to the first waiter (one given back meanwhile
    // is taken here).
    Word word = mutex.word.load(std::memory_order_acquire);
    for (;;) {
        if (!heldIn(word)) {
            if (mutex.word.compare_exchange_weak(word, word | lane.id, std::memory_order_acquire)) {
                return;
            }
            continue;
        }
        if (lane.ended) {
            if (unwinding()) {
                std::fprintf(stderr, "lane '%s' was ended and cannot wait for a lock while unwinding\n",
                             lane.name.c_str());
                std::terminate();
            }
            throw LaneStopped{};
        }
        if (mutex.word.compare_exchange_weak(word, word | SimMutexState::waitersBit, std::memory_order_acq_rel)) {
            break;
        }
    }
    mutex.waiters.push_back(lane.id);
    lane.state = LaneState::waitingMutex;
    lane.waitingOn = &mutex;
    yieldBaton(lock, lane, true);
    lane.waitingOn = nullptr;
    if (!resume(lane)) {
        // Ended while waiting: it never got the lock.
        if (unwinding()) {
            std::fprintf(stderr, "lane '%s' was ended while waiting for a lock\n", lane.name.c_str());
            std::terminate();
        }
        throw LaneStopped{};
    }
}

void SchedulerCore::acquireOutside(Lock& lock, SimMutexState& mutex) {
    // Counted and marked first: a lane holding it then gives it back by the
    // slow way, which wakes this thread, and none takes it by the fast one.
    ++mutex.outsideWaiting;
    mutex.word.fetch_or(SimMutexState::waitersBit, std::memory_order_acq_rel);
    mutex.outsideCv.wait(lock, [&] { return !mutex.held(); });
    --mutex.outsideWaiting;
    // Free and marked, so no lane changes it without the core's mutex.
    mutex.word.store(SimMutexState::outsideBit | (othersWait(mutex) ? SimMutexState::waitersBit : 0),
                     std::memory_order_release);
}

bool SchedulerCore::tryLock(SimMutexState& mutex) {
    Lane* lane = laneOfThisThread();
    if (lane && takeUncontended(mutex, lane->id)) {
        return true;
    }
    Lock lock(mutex_);
    const Word holder = lane ? Word{lane->id} : SimMutexState::outsideBit;
    Word word = mutex.word.load(std::memory_order_acquire);
    while (!heldIn(word)) {
        if (mutex.word.compare_exchange_weak(word, word | holder, std::memory_order_acquire)) {
            return true;
        }
    }
    return false;
}

void SchedulerCore::unlock(SimMutexState& mutex) {
    const Lane* lane = laneOfThisThread();
    if (lane) {
        Word mine = lane->id;
        if (mutex.word.compare_exchange_strong(mine, 0, std::memory_order_release, std::memory_order_relaxed)) {
            return;
        }
    }
    Lock lock(mutex_);
    // A lane that never got it back (ended in a condition wait) unwinds
    // through its guard: that must not free another's lock.
    if (lane && mutex.owner() != lane->id) {
        return;
    }
    release(mutex);
}

void SchedulerCore::release(SimMutexState& mutex) {
    // Straight to the first waiting lane, so the unlocking lane cannot take it back first.
    while (!mutex.waiters.empty()) {
        LaneId next = mutex.waiters.front();
        mutex.waiters.pop_front();
        Lane* lane = find(next);
        if (!lane || lane->ended || lane->state != LaneState::waitingMutex) {
            continue;
        }
        mutex.word.store(Word{next} | (othersWait(mutex) ? SimMutexState::waitersBit : 0), std::memory_order_release);
        lane->state = LaneState::ready;
        if (!laneOfThisThread()) {
            wakeDriverForOutside();
        }
        return;
    }
    mutex.word.store(othersWait(mutex) ? SimMutexState::waitersBit : 0, std::memory_order_release);
    mutex.outsideCv.notify_one();
}

void SchedulerCore::forget(SimMutexState& mutex) {
    Lock lock(mutex_);
    for (auto& [id, lane] : lanes_) {
        if (lane->waitingOn == &mutex) {
            lane->waitingOn = nullptr;
        }
    }
}

// ---- conditions

std::uint64_t SchedulerCore::newConditionId() {
    Lock lock(mutex_);
    return ++lastCondition_;
}

bool SchedulerCore::wait(SimConditionState& condition, SimMutexState& mutex, double deadline) {
    Lock lock(mutex_);
    Lane* lane = laneOfThisThread();
    if (!lane) {
        return waitOutside(lock, condition, mutex, deadline);
    }
    if (mutex.owner() != lane->id) {
        throw std::logic_error("a condition is waited on without holding its mutex");
    }
    if (lane->ended) {
        if (unwinding()) {
            return false;
        }
        throw LaneStopped{};
    }
    if (!(now() < deadline)) {
        return false;
    }
    release(mutex);
    condition.waiters.push_back({lane->id, 0});
    lane->state = LaneState::waitingCondition;
    lane->wakeAt = deadline;
    lane->waitingCondition = &condition;
    lane->signalled = false;
    yieldBaton(lock, *lane, true);
    bool signalled = lane->signalled;
    if (!signalled && lane->waitingCondition) {
        std::erase_if(condition.waiters, [&](const SimConditionState::Waiter& w) { return w.lane == lane->id; });
    }
    lane->waitingCondition = nullptr;
    if (!resume(*lane)) {
        // Unwinds without the lock; its guard's unlock does nothing.
        if (unwinding()) {
            return false;
        }
        throw LaneStopped{};
    }
    acquire(lock, *lane, mutex);
    return signalled;
}

// The virtual clock moves without telling threads outside the lanes, so one
// with a deadline looks at it every millisecond.
bool SchedulerCore::waitOutside(Lock& lock, SimConditionState& condition, SimMutexState& mutex, double deadline) {
    if (!mutex.heldOutside()) {
        throw std::logic_error("a condition is waited on without holding its mutex");
    }
    if (!(now() < deadline)) {
        return false;
    }
    release(mutex);
    const std::uint64_t ticket = ++condition.lastTicket;
    condition.waiters.push_back({0, ticket});
    bool signalled = false;
    for (;;) {
        if (condition.signalledOutside.erase(ticket)) {
            signalled = true;
            break;
        }
        if (!(now() < deadline)) {
            break;
        }
        condition.outsideCv.wait_for(lock, std::chrono::milliseconds(1));
    }
    if (!signalled) {
        std::erase_if(condition.waiters, [&](const SimConditionState::Waiter& w) { return w.ticket == ticket; });
    }
    acquireOutside(lock, mutex);
    return signalled;
}

// Wakes the longest waiter still waiting, if any.
void SchedulerCore::wakeOne(SimConditionState& condition) {
    while (!condition.waiters.empty()) {
        SimConditionState::Waiter next = condition.waiters.front();
        condition.waiters.pop_front();
        if (next.lane == 0) {
            condition.signalledOutside.insert(next.ticket);
            condition.outsideCv.notify_all();
            return;
        }
        Lane* lane = find(next.lane);
        if (!lane || lane->ended || lane->state != LaneState::waitingCondition ||
            lane->waitingCondition != &condition) {
            continue;
        }
        lane->signalled = true;
        lane->state = LaneState::ready;
        if (!laneOfThisThread()) {
            wakeDriverForOutside();
        }
        return;
    }
}

void SchedulerCore::signal(SimConditionState& condition) {
    Lock lock(mutex_);
    wakeOne(condition);
}

void SchedulerCore::broadcast(SimConditionState& condition) {
    Lock lock(mutex_);
    while (!condition.waiters.empty()) {
        wakeOne(condition);
    }
}

void SchedulerCore::forget(SimConditionState& condition) {
    Lock lock(mutex_);
    for (auto& [id, lane] : lanes_) {
        if (lane->waitingCondition == &condition) {
            lane->waitingCondition = nullptr;
        }
    }
}

// ---- driving

void SchedulerCore::prepareDrive() {
    // The driver may have changed what the waiting predicates read, and a
    // descriptor may have become readable while no lane ran.
    markRecheck(0);
    for (Lane* lane : unfinished_) {
        if (!lane->ended && !lane->sources.empty() && DescriptorSources::anyReadable(lane->sources.snapshot())) {
            lane->sourcesReady = true;
        }
    }
}

void SchedulerCore::runPass(Lock& lock, double target) {
    target_ = target;
    setBatonHome(false);
    std::condition_variable& wake = handOff(choose());
    // Woken after the lock is free: a runner woken under it would preempt the
    // driver only to block on the lock and hand the core straight back.
    lock.unlock();
    wake.notify_one();
    lock.lock();
    yieldUntil(lock, [&] { return batonHomeNow_.load(std::memory_order_acquire); });
    driverCv_.wait(lock, [&] { return batonHome_; });
    if (failure_) {
        auto error = std::exchange(failure_, nullptr);
        std::rethrow_exception(error);
    }
    if (auto report = deadlockReport(); !report.empty()) {
        throw DeadlockError(report);
    }
}

void SchedulerCore::advance(double seconds) {
    Lock lock(mutex_);
    Driving driving(*this, lock);
    double target = now() + (std::isfinite(seconds) ? nonNegative(seconds) : 0);
    prepareDrive();
    runPass(lock, target);
    if (target > now()) {
        clock_.store(target, std::memory_order_release);
    }
}

bool SchedulerCore::runUntilIdle(double limit) {
    Lock lock(mutex_);
    Driving driving(*this, lock);
    double end = now() + nonNegative(limit);
    prepareDrive();
    idleWait_ = true;
    struct Restore {
        bool& flag;
        ~Restore() { flag = false; }
    } restore{idleWait_};
    runPass(lock, end);
    return !nextReadyTime();
}

bool SchedulerCore::advanceUntil(const std::function<bool()>& predicate, double limit) {
    Lock lock(mutex_);
    Driving driving(*this, lock);
    double end = now() + nonNegative(limit);
    auto realEnd = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(realWaitLimit_);
    prepareDrive();
    for (;;) {
        lock.unlock();
        bool held = predicate();
        lock.lock();
        if (held) {
            return true;
        }
        if (auto next = nextReadyTime()) {
            if (*next > end) {
                if (end > now()) {
                    clock_.store(end, std::memory_order_release);
                }
                return false;
            }
            runPass(lock, *next); // everything at that instant
            continue;
        }
        if (auto report = deadlockReport(); !report.empty()) {
            throw DeadlockError(report);
        }
        // Nothing can run in virtual time: wait for a real thread to post.
        waitingForOutside_ = true;
        outsideWake_ = false;
        bool woke = driverCv_.wait_until(lock, realEnd, [&] { return outsideWake_; });
        waitingForOutside_ = false;
        if (!woke) {
            return false;
        }
        prepareDrive();
    }
}

std::string SchedulerCore::describeLane(LaneId id) const {
    const Lane* lane = find(id);
    return "lane '" + (lane ? lane->name : std::string("?")) + "' (" + std::to_string(id) + ")";
}

// Empty unless every live lane waits for another forever and none is idle in
// its run loop (a real thread could still post to an idle one).
std::string SchedulerCore::deadlockReport() const {
    std::vector<std::string> waits;
    for (const auto& [id, lane] : lanes_) {
        if (lane->state == LaneState::finished) {
            continue;
        }
        if (readyTime(*lane) < never || lane->state == LaneState::idle) {
            return {};
        }
        std::string what = describeLane(id);
        if (lane->state == LaneState::waitingMutex && lane->waitingOn) {
            const auto& mutex = *lane->waitingOn;
            if (mutex.heldOutside()) {
                return {}; // a thread that is not a lane may still release it
            }
            what += " waits for mutex " + std::to_string(mutex.id) + " held by " +
                    (mutex.owner() ? describeLane(mutex.owner()) : std::string("nobody"));
        } else if (lane->state == LaneState::waitingMutex) {
            what += " waits for a mutex that no longer exists";
        } else if (lane->state == LaneState::waitingCondition && lane->waitingCondition) {
            what += " waits on condition " + std::to_string(lane->waitingCondition->id) + " with no deadline";
        } else if (lane->state == LaneState::waitingCondition) {
            what += " waits on a condition that no longer exists";
        } else if (lane->state == LaneState::waitingPredicate) {
            what += " waits in blockUntil with no deadline";
        } else if (lane->state == LaneState::sleeping) {
            what += " sleeps forever";
        } else {
            what += " cannot run";
        }
        waits.push_back(std::move(what));
    }
    if (waits.empty()) {
        return {};
    }
    std::ostringstream report;
    report << "deadlock at uptime " << std::setprecision(17) << now() << ":";
    for (const auto& what : waits) {
        report << "\n  " << what;
    }
    return report.str();
}

// ---- the real clock

double SchedulerCore::realUptime() const {
    return clockBase_ + std::chrono::duration<double>(std::chrono::steady_clock::now() - realBase_).count();
}

std::chrono::steady_clock::time_point SchedulerCore::realTimeOf(double uptime) const {
    double real = std::clamp(uptime - clockBase_, 0.0, 1e9);
    return realBase_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(real));
}

// While the driver waits no lane runs, so work posted from outside counts its
// delay from the real time it was posted at, not from the last pass.
void SchedulerCore::catchUpWithRealClock() {
    if (realClock_ && batonHome_ && !laneOfThisThread()) {
        double real = realUptime();
        if (real > now()) {
            clock_.store(real, std::memory_order_release);
        }
    }
}

void SchedulerCore::runRealClock(const std::function<void(std::exception_ptr)>& failed) {
    Lock lock(mutex_);
    Driving driving(*this, lock);
    realClock_ = true;
    clockBase_ = now();
    realBase_ = std::chrono::steady_clock::now();
    while (!realStop_ && !stopping_) {
        prepareDrive();
        double target = std::max(now(), realUptime());
        try {
            runPass(lock, target);
        } catch (const DeadlockError&) {
            // Lanes waiting on each other forever stall only themselves here.
        } catch (...) {
            auto error = std::current_exception();
            lock.unlock();
            if (failed) failed(error);
            lock.lock();
        }
        if (target > now()) {
            clock_.store(target, std::memory_order_release);
        }
        // Sleep until the next lane is due in real time or a post wakes us;
        // descriptor sources are polled.
        bool polling = std::any_of(unfinished_.begin(), unfinished_.end(), [](const Lane* lane) {
            return !lane->ended && !lane->sources.empty();
        });
        auto wakeAt = std::chrono::steady_clock::time_point::max();
        if (auto next = nextReadyTime()) {
            wakeAt = realTimeOf(*next);
        }
        if (polling) {
            wakeAt = std::min(wakeAt, std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
        }
        waitingForOutside_ = true;
        outsideWake_ = false;
        driverSleepsUntil_ = wakeAt;
        driverPolls_ = polling;
        driverCv_.wait_until(lock, wakeAt, [&] { return batonHome_ && (outsideWake_ || realStop_ || stopping_); });
        driverSleepsUntil_.reset();
        // A pass started from outside holds the baton until it is home.
        driverCv_.wait(lock, [&] { return batonHome_; });
        waitingForOutside_ = false;
    }
    realClock_ = false;
    realStop_ = false; // a stop asked before the run began ends it at once
}

void SchedulerCore::stopRealClock() {
    Lock lock(mutex_);
    realStop_ = true;
    driverCv_.notify_all();
}

void SchedulerCore::shutdown() {
    std::vector<std::function<void()>> dropped;
    std::vector<std::thread> threads;
    {
        Lock lock(mutex_);
        if (stopping_) {
            return;
        }
        stopping_ = true;
        for (auto& [id, lane] : lanes_) {
            lane->ended = true;
            for (auto& fn : lane->pending.clear()) {
                dropped.push_back(std::move(fn));
            }
            lane->sources.clear();
        }
        // Each lane unwinds in turn, holding the baton, until all have finished.
        target_ = never;
        setBatonHome(false);
        driving_ = true;
        handOff(choose()).notify_one();
        driverCv_.wait(lock, [&] { return batonHome_; });
        driving_ = false;
        failure_ = nullptr;
        for (auto& [id, lane] : lanes_) {
            if (lane->thread.joinable()) {
                threads.push_back(std::move(lane->thread));
            }
        }
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Observers may hold a lane's queue, and with it this core.
    std::vector<LoopObservers*> observers;
    {
        Lock lock(mutex_);
        for (auto& [id, lane] : lanes_) {
            observers.push_back(&lane->observers);
        }
    }
    for (auto* list : observers) {
        list->clear();
    }
}

} // namespace kestrune::sim
