#include "Kestrune/Focus/FocusRaiseWorker.hpp"

namespace kestrune {

namespace {

// Holds the worker's lock for one scope.
class Held {
public:
    explicit Held(Mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
    ~Held() { mutex_.unlock(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    Mutex& mutex_;
};

}  // namespace

std::uint64_t FocusRaiseWorker::beginSynchronous(FocusRaiseActivity activity, FocusRaiseHandles handles) {
    Held held(*lock_);
    latestID_ += 1;
    activity.id = latestID_;
    pending_.reset();
    latestCompletion_.reset();
    active_ = FocusRaiseRequest{activity, handles, {}};
    running_ = true;
    broadcast();
    return activity.id;
}

FocusRaiseResult FocusRaiseWorker::finishSynchronous(std::uint64_t id, double completedAt) {
    Held held(*lock_);
    FocusRaiseResult result;
    result.id = id;
    if (active_ && active_->activity.id == id) {
        const FocusRaiseActivity& activity = active_->activity;
        result.windowID = activity.windowID;
        result.pid = activity.pid;
        result.generation = activity.generation;
        result.raisedAt = activity.raisedAt;
        active_.reset();
    }
    result.completedAt = completedAt;
    result.cancelled = latestID_ != id;
    if (!latestResult_ || latestResult_->id < id) latestResult_ = result;
    if (deliveredThrough_ < id) deliveredThrough_ = id;
    running_ = false;
    broadcast();
    return result;
}

void FocusRaiseWorker::cancelPending(double now) {
    Held held(*lock_);
    latestID_ += 1;
    pending_.reset();
    latestCompletion_.reset();
    latestResult_ = FocusRaiseResult{latestID_, 0, 0, 0, now, now, true};
    broadcast();
}

bool FocusRaiseWorker::isLatest(std::uint64_t id) const {
    Held held(*lock_);
    return latestID_ == id;
}

void FocusRaiseWorker::awaitFinished(std::uint64_t id) {
    FocusRaiseCompletion hook;
    FocusRaiseResult delivered;
    {
        Held held(*lock_);
        while (running_ || active_ || pending_ || !latestResult_ || latestResult_->id < id) changed_->wait(*lock_);
        if (latestResult_->id > deliveredThrough_) {
            deliveredThrough_ = latestResult_->id;
            if (latestCompletion_ && latestCompletion_->id == latestResult_->id) {
                hook = latestCompletion_->body;
                delivered = *latestResult_;
            }
            broadcast();
        }
    }
    if (hook) hook(delivered);
}

FocusRaiseWorker::Snapshot FocusRaiseWorker::snapshot() const {
    Held held(*lock_);
    Snapshot out;
    out.latestID = latestID_;
    out.running = running_;
    if (active_) out.active = active_->activity;
    if (pending_) out.pending = pending_->activity;
    out.latestResult = latestResult_;
    if (latestCompletion_) out.latestCompletionID = latestCompletion_->id;
    out.deliveredThrough = deliveredThrough_;
    out.broadcasts = broadcasts_;
    return out;
}

}  // namespace kestrune
