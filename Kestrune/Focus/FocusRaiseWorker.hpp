#pragma once

// The focus-raise worker's record: the raise in progress, the one waiting, the
// newest result and which results were delivered. The raise itself still runs
// synchronously on the main thread (WindowManager::raiseAndFocus records its
// result here); the worker's own lane comes with the focus subsystem, whose
// waiters sleep on the condition this record broadcasts.
// One per process, in its context, made on first use. Any thread: every field
// is read and written under the worker's lock.

#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Threads/Waits.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kestrune {

struct FocusRaiseResult;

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

    explicit FocusRaiseWorker(Sync& sync) : lock_(sync.makeMutex()), changed_(sync.makeCondition()) {}
    FocusRaiseWorker(const FocusRaiseWorker&) = delete;
    FocusRaiseWorker& operator=(const FocusRaiseWorker&) = delete;

    /// A new request id made active at once (the synchronous raise runs it);
    /// it supersedes anything waiting.
    std::uint64_t beginSynchronous(FocusRaiseActivity activity, FocusRaiseHandles handles);
    /// Records the active request's result and marks it delivered.
    FocusRaiseResult finishSynchronous(std::uint64_t id, double completedAt);
    /// Supersedes everything submitted so far: drops the pending request and
    /// the completion hook and records a cancelled result.
    void cancelPending(double now);
    /// Whether `id` is still the newest request.
    bool isLatest(std::uint64_t id) const;
    /// Blocks on the condition until nothing runs or waits and the newest
    /// result is `id`'s or a later one; an undelivered result then counts as
    /// delivered, and a hook waiting for exactly its number is called after
    /// the lock is given up.
    void awaitFinished(std::uint64_t id);

    Snapshot snapshot() const;

private:
    // Called under the lock; waiters look at the fields again.
    void broadcast() {
        ++broadcasts_;
        changed_->broadcast();
    }

    std::unique_ptr<Mutex> lock_;
    std::unique_ptr<Condition> changed_;
    std::uint64_t latestID_ = 0;
    bool running_ = false;
    std::optional<FocusRaiseRequest> active_;
    std::optional<FocusRaiseRequest> pending_;
    std::optional<FocusRaiseResult> latestResult_;
    std::optional<Completion> latestCompletion_;
    std::uint64_t deliveredThrough_ = 0;
    std::uint64_t broadcasts_ = 0;
};

}  // namespace kestrune
