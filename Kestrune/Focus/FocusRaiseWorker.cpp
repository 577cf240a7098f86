/*
 * Passes raise requests from the main thread to one worker thread and brings the results back.
 * submit stores a request as pending and starts a drain if none is running; the drain takes what
 * is pending, raises with the lock released, records the result and posts its delivery to the main
 * queue. Submissions and cancellations both take a new id, and a raise compares its own id with
 * the newest to learn whether it is superseded. deliver and wait share deliveredThrough, so
 * whichever comes first settles a result and the other leaves it alone.
 */
#include "Kestrune/Focus/FocusRaiseWorker.hpp"

#include "Platform/Accessibility/Accessibility.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/MainQueue.hpp"

#include <cassert>

namespace kestrune {

struct FocusRaiseWorker::Core {
    explicit Core(FocusRaiseServices s)
        : services(std::move(s)), lock(services.sync.makeMutex()), changed(services.sync.makeCondition()),
          queue(services.executors.spawnThread(services.label, 0)) {}

    // Called under the lock; waiters look at the fields again.
    void broadcast() {
        ++broadcasts;
        changed->broadcast();
    }

    // Declaration order matters: the lock, condition and thread are made from services, and the
    // thread, declared last, is destroyed before the lock and condition.
    FocusRaiseServices services;
    std::unique_ptr<Mutex> lock;
    std::unique_ptr<Condition> changed;
    std::unique_ptr<RunLoopThread> queue;
    // Also advanced by cancel, so not every id belongs to a request.
    std::uint64_t latestID = 0;
    bool running = false;
    std::optional<FocusRaiseRequest> active;
    std::optional<FocusRaiseRequest> pending;
    std::optional<FocusRaiseResult> latestResult;
    std::optional<Completion> latestCompletion;
    // The highest id settled on the main thread; results up to it are not delivered again.
    std::uint64_t deliveredThrough = 0;
    std::uint64_t broadcasts = 0;
};

namespace {

// Holds the worker's lock for one scope.
class RaiseLockHeld {
public:
    explicit RaiseLockHeld(Mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
    ~RaiseLockHeld() { mutex_.unlock(); }
    RaiseLockHeld(const RaiseLockHeld&) = delete;
    RaiseLockHeld& operator=(const RaiseLockHeld&) = delete;

private:
    Mutex& mutex_;
};

}  // namespace

FocusRaiseWorker::FocusRaiseWorker(FocusRaiseServices services)
    : core_(std::make_shared<Core>(std::move(services))) {}

FocusRaiseWorker::~FocusRaiseWorker() {
    // A drain in progress holds the core until it ends.
    core_->queue->stop();
}

std::uint64_t FocusRaiseWorker::submit(FocusRaiseActivity activity, FocusRaiseHandles handles,
                                       FocusRaiseCompletion completion) {
    std::optional<FocusRaiseRequest> dropped;  // destroyed unlocked
    bool start = false;
    std::uint64_t id = 0;
    {
        RaiseLockHeld held(*core_->lock);
        id = ++core_->latestID;
        activity.id = id;
        // Copied before the completion is moved into the request below, so that wait can run it
        // without the request.
        core_->latestCompletion = Completion{id, completion};
        dropped = std::move(core_->pending);
        core_->pending = FocusRaiseRequest{activity, std::move(handles), std::move(completion)};
        // A running drain looks at pending again under this lock before it ends, so a second post
        // is not needed.
        if (!core_->running) {
            core_->running = true;
            start = true;
        }
        core_->broadcast();
    }
    if (start) {
        // The core owns the queue; a strong pointer in the posted task would let the two keep each
        // other alive.
        std::weak_ptr<Core> weak = core_;
        core_->queue->post([weak] {
            if (auto core = weak.lock()) drain(core);
        });
    }
    return id;
}

void FocusRaiseWorker::drain(const std::shared_ptr<Core>& core) {
    core->lock->lock();
    while (core->pending) {
        core->active = std::move(core->pending);
        // A moved-from optional still holds a value, so without the reset the loop would take an
        // empty request again.
        core->pending.reset();
        // A copy, so that the raise can read it unlocked while others use the active field.
        const FocusRaiseRequest request = *core->active;
        core->broadcast();
        core->lock->unlock();
        const FocusRaiseResult result = raise(*core, request);
        core->lock->lock();
        core->active.reset();
        // A cancellation may have recorded a newer result meanwhile: if request 3 was running when
        // cancel recorded 4, result 3 must not replace it.
        if (!core->latestResult || core->latestResult->id < result.id) core->latestResult = result;
        core->broadcast();
        core->lock->unlock();
        std::weak_ptr<Core> weak = core;
        core->services.mainQueue.async(
            [weak, result, completion = request.completion] { deliver(weak, result, completion); });
        core->lock->lock();
    }
    // Set in the same locked stretch that found nothing pending; a gap between the two could leave
    // a new request without a drain.
    core->running = false;
    core->broadcast();
    core->lock->unlock();
}

// Runs without the lock held, which superseded() takes briefly for each check. A call already
// under way is not interrupted; the check before the next one stops the raise.
FocusRaiseResult FocusRaiseWorker::raise(Core& core, const FocusRaiseRequest& request) {
    Accessibility& ax = core.services.accessibility;
    const std::uint64_t id = request.activity.id;
    const auto superseded = [&] {
        RaiseLockHeld held(*core.lock);
        return core.latestID != id;
    };
    FocusRaiseResult result{id,
                            request.activity.windowID,
                            request.activity.pid,
                            request.activity.generation,
                            request.activity.raisedAt,
                            0,
                            false};
    const auto stop = [&] {
        result.completedAt = core.services.processInfo.uptime();
        result.cancelled = true;
        return result;
    };
    // The calls' error codes are not looked at: a failed step leaves the next to run.
    if (superseded()) return stop();
    ax.setAttribute(request.handles.window, "AXMain", AXValue(true));
    if (superseded()) return stop();
    ax.setAttribute(request.handles.window, "AXFocused", AXValue(true));
    if (superseded()) return stop();
    ax.performAction(request.handles.window, "AXRaise");
    if (request.handles.setAppFrontmost) {
        if (superseded()) return stop();
        const AXResult read = ax.copyAttribute(request.handles.app, "AXFrontmost");
        // Checked again because the read may have taken time, and setting the application
        // frontmost now could undo a newer request.
        if (superseded()) return stop();
        const bool already = read.error == axError::success && read.value && read.value->boolean() == true;
        if (!already) ax.setAttribute(request.handles.app, "AXFrontmost", AXValue(true));
    }
    result.completedAt = core.services.processInfo.uptime();
    // A request superseded during the last step counts as cancelled too, although all its calls
    // were made.
    result.cancelled = superseded();
    return result;
}

void FocusRaiseWorker::deliver(const std::weak_ptr<Core>& weak, const FocusRaiseResult& result,
                               const FocusRaiseCompletion& completion) {
    const auto core = weak.lock();
    if (!core) return;
    assert(core->services.mainQueue.isCurrent());
    {
        RaiseLockHeld held(*core->lock);
        // If wait has settled result 5, the hop for 5 finds 5 >= 5 and leaves without running the
        // completion again.
        if (core->deliveredThrough >= result.id) return;
        core->deliveredThrough = result.id;
        core->broadcast();
    }
    // Outside the lock, so the completion may call submit or cancel. A cancelled result is settled
    // above but its completion does not run.
    if (!result.cancelled && completion) completion(result);
}

void FocusRaiseWorker::cancel() {
    std::optional<FocusRaiseRequest> dropped;  // destroyed unlocked
    std::optional<Completion> droppedCompletion;
    const double now = core_->services.processInfo.uptime();
    // Taken after the two locals are declared, so it is released before they are destroyed.
    RaiseLockHeld held(*core_->lock);
    // The new id stops the raise in progress at its next check. The result recorded under it also
    // satisfies older waits: after request 7 and a cancel that took 8, wait(7) returns once the
    // worker is idle.
    core_->latestID += 1;
    dropped = std::move(core_->pending);
    core_->pending.reset();
    droppedCompletion = std::move(core_->latestCompletion);
    core_->latestCompletion.reset();
    core_->latestResult = FocusRaiseResult{core_->latestID, 0, 0, 0, now, now, true};
    core_->broadcast();
}

// Expects an id already given out, since the loop sleeps until a result that new exists. It blocks
// the main thread, where the posted delivery cannot run meanwhile, so it settles the result
// itself.
void FocusRaiseWorker::wait(std::uint64_t through) {
    if (through == 0) return;
    FocusRaiseCompletion owed;
    FocusRaiseResult result;
    {
        RaiseLockHeld held(*core_->lock);
        const auto idle = [&] {
            return !core_->running && !core_->active && !core_->pending && core_->latestResult &&
                   core_->latestResult->id >= through;
        };
        while (!idle()) core_->changed->wait(*core_->lock);
        if (core_->deliveredThrough < core_->latestResult->id) {
            core_->deliveredThrough = core_->latestResult->id;
            // After a cancellation there is no stored completion, so the result is marked settled
            // and nothing is run.
            if (core_->latestCompletion && core_->latestCompletion->id == core_->latestResult->id) {
                owed = core_->latestCompletion->body;
                result = *core_->latestResult;
            }
            core_->broadcast();
        }
    }
    if (owed && !result.cancelled) owed(result);
}

std::uint64_t FocusRaiseWorker::latestID() const {
    RaiseLockHeld held(*core_->lock);
    return core_->latestID;
}

// One hold of the lock covers all fields, so they fit together. Handles and completions are left
// out.
FocusRaiseWorker::Snapshot FocusRaiseWorker::snapshot() const {
    RaiseLockHeld held(*core_->lock);
    Snapshot out;
    out.latestID = core_->latestID;
    out.running = core_->running;
    if (core_->active) out.active = core_->active->activity;
    if (core_->pending) out.pending = core_->pending->activity;
    out.latestResult = core_->latestResult;
    if (core_->latestCompletion) out.latestCompletionID = core_->latestCompletion->id;
    out.deliveredThrough = core_->deliveredThrough;
    out.broadcasts = core_->broadcasts;
    return out;
}

}  // namespace kestrune
