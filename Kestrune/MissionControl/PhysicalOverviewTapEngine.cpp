/*
 * Runs the event tap on a thread of its own and takes it down again. start spawns the thread;
 * runTapThread opens the tap, serves the run loop and closes the tap at the end. Other threads
 * queue work on that loop through performOnTapThread, so the attempt needs no lock. stop asks for
 * the end in the same way and waits a limited time for the thread's signal.
 */
#include "Kestrune/MissionControl/PhysicalOverviewTapEngine.hpp"

#include "Kestrune/Pointer/TapThread.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Threads/RunLoop.hpp"
#include "Platform/Threads/RunLoopThread.hpp"

#include <limits>

namespace kestrune {

namespace {

constexpr std::uint64_t overviewTapMask =
    eventMaskBit(cgEventType::keyDown) | eventMaskBit(cgEventType::keyUp) | eventMaskBit(cgEventType::flagsChanged) |
    eventMaskBit(cgEventType::leftMouseDown) | eventMaskBit(cgEventType::leftMouseDragged) |
    eventMaskBit(cgEventType::leftMouseUp);

}  // namespace

PhysicalOverviewTapEngine::PhysicalOverviewTapEngine(Host& host, Logger& logger)
    : TapEngine(Setup{host.graphics(), host.mainQueue(), logger, {}, EventTapOptions::active, overviewTapMask}),
      processInfo_(host.processInfo()),
      executors_(host.executors()),
      tapThreadStopped_(host.sync(), 0) {}

// Defined here because the header merely declares RunLoopThread, and destroying the unique_ptr
// needs the complete type.
PhysicalOverviewTapEngine::~PhysicalOverviewTapEngine() = default;

std::shared_ptr<PhysicalOverviewTapEngine> PhysicalOverviewTapEngine::make(Host& host, Logger& logger) {
    auto engine = std::make_shared<PhysicalOverviewTapEngine>(host, logger);
    // Possible only once a shared_ptr exists. Blocks queued on the loop lock this pointer and
    // would do nothing if it were empty.
    engine->weakSelf_ = engine;
    return engine;
}

void PhysicalOverviewTapEngine::start(std::vector<PhysicalOverviewBinding> shortcuts) {
    // A request left from an earlier stop would make openTap close the new tap at once.
    stopRequested.set(false);
    bindings = std::move(shortcuts);
    // The thread holds the engine weakly: once it is gone its handle stops the thread.
    std::weak_ptr<PhysicalOverviewTapEngine> weak = weakSelf_;
    thread_ = executors_.spawnThread(threadName, TapThread::stackBytes,
                                     [weak](RunLoop& loop) { runTapThread(weak, loop); });
}

bool PhysicalOverviewTapEngine::stop() {
    // Set before the loop is looked up. If the thread has not published its loop yet, the block
    // below is dropped, but openTap then finds this flag and closes the tap itself.
    stopRequested.set(true);
    performOnTapThread([](PhysicalOverviewTapEngine& engine) {
        // Comes before the tap is switched off, so that forwarded keys get their releases first.
        engine.abandonAttempt("tap stopped");
        if (const auto tap = engine.tapRef.with([](const TapBox& box) { return box.tap; }))
            engine.graphics_.enableTap(*tap, false);
        engine.loopStopped_ = true;
    });
    return tapThreadStopped_.waitUntil(processInfo_.uptime() + 1.0);
}

void PhysicalOverviewTapEngine::performOnTapThread(std::function<void(PhysicalOverviewTapEngine&)> block) {
    RunLoop* loop = tapLoop_.get();
    if (!loop) return;
    loop->async([weak = weakSelf_, block = std::move(block)] {
        if (const auto engine = weak.lock()) block(*engine);
    });
}

void PhysicalOverviewTapEngine::runTapThread(const std::weak_ptr<PhysicalOverviewTapEngine>& weak, RunLoop& loop) {
    {
        // The scope ends the strong reference before the loop waits; held longer, it would keep
        // the engine alive as long as the thread runs.
        const auto engine = weak.lock();
        if (!engine || !engine->openTap(weak, loop)) return;
    }
    while (true) {
        {
            const auto engine = weak.lock();
            if (!engine || engine->loopStopped_) break;
        }
        loop.runOnce(std::numeric_limits<double>::infinity());
    }
    if (const auto engine = weak.lock()) engine->closeTap();
}

bool PhysicalOverviewTapEngine::openTap(const std::weak_ptr<PhysicalOverviewTapEngine>& weak, RunLoop& loop) {
    loop_ = &loop;
    loopStopped_ = false;
    std::weak_ptr<TapEngine> tapWeak = weak;
    // The platform adds the tap's source to the loop as it makes the tap.
    const auto tap = graphics_.createTap(
        EventTapLocation::session, EventTapPlacement::headInsert, EventTapOptions::active, overviewTapMask,
        [tapWeak](std::uint32_t type, const Event& event) { return TapEngine::callback(tapWeak, type, event); }, loop);
    if (!tap) {
        diagnostic("tapCreate failed");
        // closeTap does not run on this path, so the end is signalled here; otherwise stop would
        // wait its full second.
        tapThreadStopped_.signal();
        return false;
    }
    tapRef.with([&](TapBox& box) { box.tap = tap; });
    // Published before stopRequested is read, while stop sets the flag before it reads the loop,
    // so at least one side notices the other.
    tapLoop_.set(&loop);
    if (stopRequested.get()) {
        graphics_.enableTap(*tap, false);
        closeTap();
        return false;
    }
    graphics_.enableTap(*tap, true);
    if (!graphics_.isTapEnabled(*tap)) {
        diagnostic("tap was created but did not enable");
        closeTap();
        return false;
    }
    return true;
}

void PhysicalOverviewTapEngine::closeTap() {
    if (const auto tap = tapRef.with([](const TapBox& box) { return box.tap; })) graphics_.releaseTap(*tap);
    tapRef.set({});
    // Cleared before the signal, so that a caller returning from stop no longer finds the ending
    // loop.
    tapLoop_.set(nullptr);
    loop_ = nullptr;
    tapThreadStopped_.signal();
}

void PhysicalOverviewTapEngine::diagnostic(const std::string& message) {
    if (onDiagnostic) onDiagnostic(message);
}

bool PhysicalOverviewTapEngine::handles(std::uint32_t type) const {
    // The size test comes first because a 64-bit mask has no bit for a type of 64 or more.
    return type < 64 && (overviewTapMask & eventMaskBit(type)) != 0;
}

void PhysicalOverviewTapEngine::reenableTap() {
    // The matching release may have gone unseen while the tap was off, so the remembered press is
    // dropped.
    mouseDown_.reset();
    abandonAttempt("system disabled tap");
    if (const auto tap = tapRef.with([](const TapBox& box) { return box.tap; })) graphics_.enableTap(*tap, true);
}

}  // namespace kestrune
