#pragma once

// The simulated Mac's threads on one virtual clock. Each lane (a client's main
// queue, the World's own lane, later each thread a client starts) is a real
// thread, but one baton lets exactly one run at a time, so a run repeats
// exactly.
//
// A lane gives the baton back only in a wait: spend with a duration, sleep,
// blockUntil, a Mutex held by another lane, a Condition, or a return to its
// run loop. The lane that can run earliest resumes, ties going to the lane
// made first; a lane runs its own work in deadline order, equal deadlines in
// scheduling order; the clock moves only when no lane can run now.
//
// Lanes run only inside the driving calls (advance, runUntilIdle,
// advanceUntil, and spend or the waits called outside any lane), made by one
// thread that is not a lane. A driving call throws DeadlockError when every
// lane waits on another forever and none is idle in its run loop; lanes that
// are all idle are simply idle. An exception that escapes a lane's work ends
// the driving call and is rethrown from it.

#include "Platform/Queue/MainQueue.hpp"
#include "Platform/Threads/Waits.hpp"
#include "Sim/Scheduler/DeadlockError.hpp"
#include "Sim/Scheduler/ProcessExecutors.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune::sim {

using LaneId = std::uint32_t;

class SchedulerCore;

class Scheduler {
public:
    explicit Scheduler(double startUptime = 0);
    // Ends every lane; one stopped inside a wait unwinds from it (through a
    // private exception that ordinary handlers do not catch), then each thread
    // is joined. Not to be destroyed from one of its own lanes.
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The virtual clock, as an uptime in seconds. Any thread.
    double now() const;

    // A new lane, idle in its run loop. Creation order breaks ties between lanes.
    LaneId addLane(std::string name);
    // Drops the lane's pending work (its handles read as cancelled); later
    // posts to it do nothing. A lane stopped inside a wait unwinds from it the
    // next time the scheduler runs. Any thread.
    void endLane(LaneId lane);

    // The MainQueue contract, run on the lane, on this clock.
    // Throws std::out_of_range for a lane this scheduler never made.
    std::shared_ptr<MainQueue> mainQueue(LaneId lane);
    // Any thread, including real threads outside the scheduler. An unknown or
    // ended lane gives an already cancelled handle.
    WorkItem post(LaneId lane, double delay, std::function<void()> fn);

    // Act on the calling lane.
    Executors& executors();
    // The same waits, with a background lane named `name` made at the first
    // post; a process keeps its own.
    std::unique_ptr<ProcessExecutors> processExecutors(std::string name);
    Sync& sync();

    // A platform call of simulated duration `seconds` on the calling lane: 0
    // keeps the baton and returns at once; more gives the baton back until the
    // clock reaches now() + seconds. Outside any lane it runs the lanes until
    // then, as advance does.
    void spend(double seconds);
    // A modal call of `seconds` on the calling lane: the lane's own main-queue
    // work that falls due meanwhile runs nested in it. Outside any lane, as advance.
    void runNested(double seconds);
    std::optional<LaneId> currentLane() const;

    // Runs the lanes while the clock moves `seconds` ahead (negative or
    // non-finite: zero), then sets it there.
    void advance(double seconds);
    // Runs until no lane can ever run again without a post from outside,
    // following deadlines at most `limit` seconds ahead; true when idle. The
    // clock stays at the last work that ran.
    bool runUntilIdle(double limit = 3600);
    // Runs instant by instant until `predicate` holds (read by the driving
    // thread between instants, all lanes stopped) and returns true, or until
    // `limit` virtual seconds have passed. When nothing can run, it waits for
    // a real thread to post, for at most the real-time wait limit, and
    // returns false when none does.
    bool advanceUntil(std::function<bool()> predicate, double limit);
    // advanceUntil's real-time bound; 10 seconds unless set.
    void setRealWaitLimit(double seconds);

    // The real-clock mode, for a World outside the tests: runs the lanes on
    // the machine's monotonic clock, the virtual clock following it, until
    // stopRealClock() (from any thread). Work falls due in real time, so a
    // lane that spends a latency stalls only itself. A failure escaping a
    // lane's work goes to `failed` (or is dropped) and the lanes run on.
    void runRealClock(std::function<void(std::exception_ptr)> failed = {});
    void stopRealClock();

private:
    std::shared_ptr<SchedulerCore> core_;
    std::unique_ptr<Executors> executors_;
    std::unique_ptr<Sync> sync_;
};

} // namespace kestrune::sim
