/*
 * Paces the glide's steps and supplies the threads they run on. A pacing turns the display's rate
 * into a frame interval and a delay within the frame; on a link callback vsyncFrame() waits out
 * the delay and calls step() with the time the frame is due to show. spawnDriver() starts a thread
 * for one body, while parkedDriver() keeps a thread and its link waiting for queued pacings, for
 * one display at a time. An empty queue entry ends that thread once the entries before it have
 * run.
 */
#include "Kestrune/Motion/HostGlideDrivers.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

HostGlide::Pacing HostGlide::Pacing::forRate(double maximumFramesPerSecond, std::optional<std::uint32_t> phaseOverride) {
    Pacing pacing;
    // Rates that are not finite or not above 60 count as 60. At 120 the interval is about 8.33 ms
    // and the default phase, 60 % of it, about 5000 µs.
    const double rate = std::isfinite(maximumFramesPerSecond) && maximumFramesPerSecond > 60 ? maximumFramesPerSecond
                                                                                              : 60.0;
    pacing.interval = 1.0 / rate;
    pacing.phaseOverride = phaseOverride;
    pacing.phase = phaseOverride ? *phaseOverride : static_cast<std::uint32_t>(pacing.interval * 0.6 * 1000000);
    return pacing;
}

bool HostGlide::VsyncLink::attach(RunLoop& loop) {
    if (!link_)
        link_ = links_.create(display_, loop, RunLoopMode::defaultMode,
                              [this](double timestamp, double target) { fire(timestamp, target); });
    return link_.has_value();
}

void HostGlide::VsyncLink::start() {
    if (link_) links_.start(*link_);
}

void HostGlide::VsyncLink::pause() {
    if (link_) links_.pause(*link_);
}

void HostGlide::VsyncLink::invalidate() {
    if (link_) links_.invalidate(*link_);
    link_.reset();
}

void HostGlide::ParkedDriver::enqueue(std::optional<Pacing> pacing) {
    lock->lock();
    queue.push_back(pacing);
    lock->unlock();
    wake.signal();
}

void HostGlide::ParkedDriver::run(HostGlide& owner, RunLoop& loop) {
    if (vsync) vsync->attach(loop);
    for (;;) {
        wake.wait();
        lock->lock();
        // enqueue() pushes before it signals, so a wait that returns for a signal has an entry to
        // take. The lock is released before the glide runs, so more can be queued meanwhile.
        const std::optional<Pacing> entry = queue.front();
        queue.pop_front();
        lock->unlock();
        if (!entry) break;
        owner.runGlide(*entry, vsync.get(), true, loop);
    }
    if (vsync) vsync->invalidate();
}

void HostGlide::vsyncFrame(Frame& frame, double timestamp, double targetTimestamp, const Pacing& pacing,
                           TickStats& stats) {
    if (frame.done) return;
    ProcessInfo& info = context_.host().processInfo();
    Executors& executors = context_.host().executors();
    if (!pacing.linkTiming) {
        if (pacing.phase != 0) executors.sleepMicros(pacing.phase);
        const double now = uptime();
        frame.lastFire = now;
        frame.done = step(pacing, stats, now + std::max(0.0, targetTimestamp - info.mediaTime()), pacing.interval);
        return;
    }
    // Set before the repeat check below, so a callback dropped there still counts against
    // runGlide's stall test.
    frame.lastFire = uptime();
    const double reported = targetTimestamp - timestamp;
    const double duration = std::isfinite(reported) && reported > 0 ? reported : pacing.interval;
    frame.stallLimit = 4 * duration;
    const double wakeAt = timestamp + (pacing.phaseOverride ? *pacing.phaseOverride / 1e6 : 0.6 * duration);
    const double ahead = wakeAt - info.mediaTime();
    if (ahead > 0) executors.sleepMicros(static_cast<std::uint32_t>(std::min(duration, ahead) * 1e6));
    const double media = info.mediaTime();
    // A target that is no time at all counts as one frame after the frame's start.
    double deadline = std::isfinite(targetTimestamp) && reported > 0 ? targetTimestamp : timestamp + duration;
    // A late callback aims at the next frame still to come: with 10 ms frames, a deadline of 100
    // ms seen at 123 ms moves by ceil(2.3) = 3 frames to 130 ms.
    if (deadline < media) deadline += duration * std::ceil((media - deadline) / duration);
    // Catching up can bring two callbacks to the same frame; the second is dropped without a step,
    // and the half-frame margin absorbs rounding.
    if (deadline <= frame.lastDeadline + 0.5 * duration) return;
    frame.lastDeadline = deadline;
    const double now = uptime();
    frame.lastFire = now;
    // The deadline is on the media clock and step() works in uptime, so only the distance from now
    // is carried over.
    frame.done = step(pacing, stats, now + (deadline - media), duration);
}

void HostGlide::spawnDriver(std::function<void(RunLoop&)> body) {
    // Threads whose body has returned are dropped first, so the list does not grow with every
    // glide.
    std::erase_if(threads_, [](const auto& entry) { return entry.second->load(std::memory_order_acquire); });
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto thread = context_.host().executors().spawnThread(
        "kestrune.hostglide", 0, [body = std::move(body), finished, keep = lock_](RunLoop& loop) {
            body(loop);
            finished->store(true, std::memory_order_release);
        });
    threads_.emplace_back(std::move(thread), std::move(finished));
}

HostGlide::ParkedDriver& HostGlide::parkedDriver(const Screen& screen) {
    const DisplayId display = screen.number.value_or(0);
    if (parked_) {
        if (parked_->display == display) return *parked_;
        // The old driver finishes what is queued before it reads the empty entry. Its thread's
        // closure shares ownership, so the reset below does not free it in mid-run.
        parked_->enqueue(std::nullopt);
        parked_.reset();
    }
    if (!screenObserver_)
        screenObserver_ = context_.host().workspace().observe(didChangeScreenParametersNotification,
                                                              [this](const auto&) { dropParkedDriver(); });
    auto driver = std::make_shared<ParkedDriver>(context_.host().sync(), display,
                                                 std::make_unique<VsyncLink>(context_.host().displayLink(), display));
    spawnDriver([driver, this](RunLoop& loop) { driver->run(*this, loop); });
    parked_ = std::move(driver);
    return *parked_;
}

std::optional<DisplayId> HostGlide::parkedDisplay() const {
    if (!parked_) return std::nullopt;
    return parked_->display;
}

void HostGlide::dropParkedDriver() {
    if (parked_) parked_->enqueue(std::nullopt);
    parked_.reset();
}

}  // namespace kestrune
