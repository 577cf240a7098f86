/*
 * Forwards the public interface to a shared SchedulerCore, which holds the lanes, the clock and
 * the baton. Queues and locks made here share ownership of the core, while executors only refer to
 * it. Destruction shuts the core down before the members go.
 */
#include "Sim/Scheduler/Scheduler.hpp"

#include "Sim/Scheduler/LaneExecutors.hpp"
#include "Sim/Scheduler/LaneMainQueue.hpp"
#include "Sim/Scheduler/LaneSync.hpp"
#include "Sim/Scheduler/SchedulerCore.hpp"

#include <stdexcept>

namespace kestrune::sim {

// The core must be made first, since the other two members are built from it, and in a shared_ptr,
// since cancel handlers and lane run loops take weak or shared pointers to it.
Scheduler::Scheduler(double startUptime)
    : core_(std::make_shared<SchedulerCore>(startUptime)),
      executors_(std::make_unique<LaneExecutors>(*core_)),
      sync_(std::make_unique<LaneSync>(core_)) {}

Scheduler::~Scheduler() {
    // Joins the lane threads while executors_ and sync_ still exist, as a lane that unwinds may
    // still be using them.
    core_->shutdown();
}

double Scheduler::now() const {
    return core_->now();
}

LaneId Scheduler::addLane(std::string name) {
    return core_->addLane(std::move(name));
}

void Scheduler::endLane(LaneId lane) {
    core_->endLane(lane);
}

std::shared_ptr<MainQueue> Scheduler::mainQueue(LaneId lane) {
    if (!core_->hasLane(lane)) {
        throw std::out_of_range("no lane " + std::to_string(lane));
    }
    return std::make_shared<LaneMainQueue>(core_, lane);
}

WorkItem Scheduler::post(LaneId lane, double delay, std::function<void()> fn) {
    return core_->schedule(lane, delay, std::move(fn));
}

Executors& Scheduler::executors() {
    return *executors_;
}

std::unique_ptr<ProcessExecutors> Scheduler::processExecutors(std::string name) {
    // The result keeps plain references to executors_ and the core, and its destructor ends its
    // lane through them, so it must be destroyed before this scheduler.
    return std::make_unique<ProcessExecutors>(*executors_, *core_, std::move(name));
}

Sync& Scheduler::sync() {
    return *sync_;
}

void Scheduler::spend(double seconds) {
    core_->spend(seconds);
}

void Scheduler::runNested(double seconds) {
    core_->runNested(seconds);
}

std::optional<LaneId> Scheduler::currentLane() const {
    return core_->currentLane();
}

void Scheduler::advance(double seconds) {
    core_->advance(seconds);
}

bool Scheduler::runUntilIdle(double limit) {
    return core_->runUntilIdle(limit);
}

bool Scheduler::advanceUntil(std::function<bool()> predicate, double limit) {
    return core_->advanceUntil(predicate, limit);
}

void Scheduler::setRealWaitLimit(double seconds) {
    core_->setRealWaitLimit(seconds);
}

void Scheduler::runRealClock(std::function<void(std::exception_ptr)> failed) {
    core_->runRealClock(failed);
}

void Scheduler::stopRealClock() {
    core_->stopRealClock();
}

} // namespace kestrune::sim
