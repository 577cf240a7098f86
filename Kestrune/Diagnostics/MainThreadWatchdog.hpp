#pragma once

// The main-thread watchdog: every 20 ms a timer on a queue of its own sends a
// ping to the main queue and times the answer. A ping answered 50 ms or more
// late is a stall ("MAINSTALL <ms> ms"); one still unanswered after
// `captureAfter` has the main thread's stack sampled and logged once
// ("MAINSTALL stack at +<ms> ms:"); with "benchlog" on, the operation labels
// seen on each tick of a late ping name the stall's operations ("BENCH
// stall"). While the main loop waits (with "watchdogidle" on) no ping is
// sent, and with "watchdogslow" on the timer slows to 200 ms until the loop
// wakes.
//
// Started once, on the main thread, by the window manager's start; it runs
// until its process context goes. The ping's state lives on the queue alone;
// the main thread and the queue share only two atomic flags.

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"
#include "Kestrune/Diagnostics/NavTrace.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/MainQueue.hpp"
#include "Platform/Threads/RunLoopThread.hpp"
#include "Platform/Threads/StackSampler.hpp"
#include "Platform/Threads/Waits.hpp"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct MainThreadWatchdogServices {
    const BenchSwitches& switches;
    MainThreadOperationLabels& labels;
    NavTrace& navTrace;
    MainQueue& mainQueue;
    ProcessInfo& processInfo;
    Executors& executors;
    StackSampler& sampler;
    Logger& logger;
    /// The queue's name: the bundle identifier and ".watchdog".
    std::string queueName;
};

class MainThreadWatchdog {
public:
    static constexpr double firstTickDelay = 1.0;
    static constexpr double activePeriod = 0.02;
    static constexpr double idlePeriod = 0.2;

    /// Reads KESTRUNE_STALL_STACK_MS once, here.
    explicit MainThreadWatchdog(MainThreadWatchdogServices services);
    /// Removes the loop observers and ends the queue. Main thread.
    ~MainThreadWatchdog();
    MainThreadWatchdog(const MainThreadWatchdog&) = delete;
    MainThreadWatchdog& operator=(const MainThreadWatchdog&) = delete;

    /// Observes the main loop, starts the sampler on this (the main) thread
    /// and the timer: first 1 s from now, then every 20 ms. Once; later
    /// calls do nothing.
    void start();

    /// The timer's handler, on the queue (a benchmark calls it alone): while a
    /// ping is out, samples the labels and captures the stack when due;
    /// otherwise sends one, unless the main loop waits.
    void tick();

    /// Seconds an unanswered ping waits before the stack is captured.
    double captureAfter() const { return captureAfter_; }
    /// Timer ticks so far. Any thread.
    int ticks() const { return ticks_.load(std::memory_order_relaxed); }
    bool mainThreadWaiting() const { return mainThreadWaiting_.load(std::memory_order_relaxed); }
    bool timerSlowed() const { return timerSlowed_.load(std::memory_order_relaxed); }

    /// The age of an unanswered ping after which the stack is captured, in
    /// seconds: KESTRUNE_STALL_STACK_MS's milliseconds when its whole text is a
    /// decimal number (optional sign, digits with an optional point, optional
    /// exponent), else 0.12.
    static double captureAfterSeconds(const std::optional<std::string>& variable);

    /// "BENCH stall ms=%.1f op=%s ops=%s" from the ticks that saw each joined
    /// label stack: most seen first, equal counts by label text, at most four
    /// in ops; blanks become "_"; no entries: "op=unsampled ops=".
    static std::string benchStallLine(double ms, const std::map<std::string, int>& stallOps);

    /// A sample's lines: one a frame, symbolicated by the loader, or the
    /// single line "(suspend failed)".
    static std::vector<std::string> stackLines(const StackSampler::SampleResult& result,
                                               const StackSampler::Frames& frames);

private:
    void run(RunLoop& loop, double startedAt);
    void arm(double delay);
    void reschedule(double period);
    void pingReply(double sentAt);
    std::string captureStack();

    MainThreadWatchdogServices services_;
    double captureAfter_;
    std::atomic<int> ticks_{0};
    std::atomic<bool> mainThreadWaiting_{false};
    std::atomic<bool> timerSlowed_{false};
    // The queue's own: set and read only on it.
    RunLoop* loop_ = nullptr;
    WorkItem timer_;
    double period_ = activePeriod;
    // Set by a reschedule during a tick, which armed the next one already.
    bool rearmed_ = false;
    bool inFlight_ = false;
    double sentAt_ = 0;
    bool capturedThisStall_ = false;
    std::map<std::string, int> stallOps_;
    StackSampler::Frames frames_{};
    std::vector<ObserverId> observers_;
    std::unique_ptr<RunLoopThread> queue_;
    // Pings and their replies hold it weakly, so none runs once the watchdog is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestrune
