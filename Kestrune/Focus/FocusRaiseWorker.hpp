#pragma once

// The focus-raise worker: one serial queue of its own on which the
// Accessibility calls that raise and focus a window run, off the main thread.
// The newest request wins: a submission replaces the one waiting, and the raise
// in progress stops at its next step once a newer request or a cancellation
// exists. Results come back to the main thread at most once each, in request
// order: by a hop to the main queue, or inside wait(through:) when the main
// thread waits for the worker.
// One per process, in its context, made on first use. submit, cancel and wait
// are main-thread calls; every field is read and written under the worker's
// lock, which is also the condition its waiters sleep on.

#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Threads/Waits.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class Accessibility;
class MainQueue;
class ProcessInfo;

struct FocusRaiseActivity {
    std::uint64_t id = 0;
    WindowNumber windowID = 0;
    Pid pid = 0;
    std::int64_t generation = 0;
    double raisedAt = 0;
    friend bool operator==(const FocusRaiseActivity&, const FocusRaiseActivity&) = default;
};

struct FocusRaiseHandles {
    AXElement window;
    AXElement app;
    bool setAppFrontmost = false;
    friend bool operator==(const FocusRaiseHandles&, const FocusRaiseHandles&) = default;
};

struct FocusRaiseResult {
    std::uint64_t id = 0;
    WindowNumber windowID = 0;
    Pid pid = 0;
    std::int64_t generation = 0;
    double raisedAt = 0;
    double completedAt = 0;
    /// Superseded before or while it ran.
    bool cancelled = false;
    friend bool operator==(const FocusRaiseResult&, const FocusRaiseResult&) = default;
};

using FocusRaiseCompletion = std::function<void(const FocusRaiseResult&)>;

struct FocusRaiseRequest {
    FocusRaiseActivity activity;
    FocusRaiseHandles handles;
    FocusRaiseCompletion completion;
};

struct FocusRaiseServices {
    Accessibility& accessibility;
    ProcessInfo& processInfo;
    MainQueue& mainQueue;
    Sync& sync;
    Executors& executors;
    /// The queue's label: the application's bundle identifier plus ".focus-raise".
    std::string label;
};

class FocusRaiseWorker {
public:
    struct Completion {
        std::uint64_t id = 0;
        FocusRaiseCompletion body;
    };
    /// What the fields hold at one moment, copied under the lock.
    struct Snapshot {
        std::uint64_t latestID = 0;
        bool running = false;
        std::optional<FocusRaiseActivity> active;
        std::optional<FocusRaiseActivity> pending;
        std::optional<FocusRaiseResult> latestResult;
        std::optional<std::uint64_t> latestCompletionID;
        std::uint64_t deliveredThrough = 0;
        /// Every change of the fields above broadcasts once.
        std::uint64_t broadcasts = 0;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };

    explicit FocusRaiseWorker(FocusRaiseServices services);
    /// Stops the queue: a request not yet begun never runs; delivery hops
    /// still posted do nothing.
    ~FocusRaiseWorker();
    FocusRaiseWorker(const FocusRaiseWorker&) = delete;
    FocusRaiseWorker& operator=(const FocusRaiseWorker&) = delete;

    /// Hands a raise to the queue; `activity.id` is given here. Returns the
    /// request id, never 0. The request waiting before it is dropped without
    /// its completion.
    std::uint64_t submit(FocusRaiseActivity activity, FocusRaiseHandles handles, FocusRaiseCompletion completion);
    /// Supersedes everything submitted so far: drops the pending request and
    /// the latest completion and records a cancelled result.
    void cancel();
    /// Returns once the worker is idle with a result at least as new as `id`,
    /// after running that result's completion here when it is still owed. An
    /// id of 0 returns at once. No deadline: the raise's own Accessibility
    /// time-outs bound it.
    void wait(std::uint64_t through);
    std::uint64_t latestID() const;

    Snapshot snapshot() const;

private:
    struct Core;
    static void drain(const std::shared_ptr<Core>& core);
    static FocusRaiseResult raise(Core& core, const FocusRaiseRequest& request);
    static void deliver(const std::weak_ptr<Core>& weak, const FocusRaiseResult& result,
                        const FocusRaiseCompletion& completion);

    std::shared_ptr<Core> core_;
};

}  // namespace kestrune
