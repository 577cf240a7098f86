#pragma once

#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "tests/Kestrune/SkyLight/SkyLightFixture.hpp"
#include "tests/Kestrune/SpaceMover/FakeBridge.hpp"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace kestrune {

// Locks of the platform's kind that notice a lane taking a lock it already
// holds: the second lock is counted instead of waited for, so a nesting
// mistake fails the test instead of deadlocking it.
class ReentryDetectingSync final : public Sync {
public:
    explicit ReentryDetectingSync(Sync& inner) : inner_(inner) {}

    std::unique_ptr<Mutex> makeMutex() override { return std::make_unique<Detecting>(*this, inner_.makeMutex()); }
    // The movers wait on no condition.
    std::unique_ptr<Condition> makeCondition() override { return inner_.makeCondition(); }

    std::atomic<int> reentries{0};

private:
    class Detecting final : public Mutex {
    public:
        Detecting(ReentryDetectingSync& owner, std::unique_ptr<Mutex> inner) : owner_(owner), inner_(std::move(inner)) {}
        void lock() override {
            if (holder_.load() == std::this_thread::get_id()) {
                ++owner_.reentries;
                ++nested_;
                return;
            }
            inner_->lock();
            holder_.store(std::this_thread::get_id());
        }
        bool tryLock() override {
            if (holder_.load() == std::this_thread::get_id()) {
                ++owner_.reentries;
                return false;
            }
            if (!inner_->tryLock()) return false;
            holder_.store(std::this_thread::get_id());
            return true;
        }
        void unlock() override {
            if (nested_ > 0) {
                --nested_;
                return;
            }
            holder_.store(std::thread::id());
            inner_->unlock();
        }

    private:
        ReentryDetectingSync& owner_;
        std::unique_ptr<Mutex> inner_;
        std::atomic<std::thread::id> holder_{};
        int nested_ = 0;
    };

    Sync& inner_;
};

// The program's Space mover on a fake bridge, with the rest of the process
// (loader, holds, logger) on the simulated Mac.
struct MoverProgram : ProgramOnWorld {
    explicit MoverProgram(const std::map<std::string, std::string>& environment = {})
        : ProgramOnWorld(skyLightScenario(), "", environment), sync(host->sync()) {
        onLane([&] {
            mover = std::make_unique<SpaceMover>(SpaceMoverServices{
                bridge, host->windowServer(), context->axPrivate(), context->skyLight(), sync, host->processInfo(),
                context->logger(), context->benchLatency(),
                TimedCallServices{context->benchSwitches(), context->navTrace(), context->operationLabels(),
                                  host->processInfo(), host->mainQueue()},
                host->graphics(), host->executors(), host->defaults(), host->mainQueue()});
            return true;
        });
    }
    ~MoverProgram() {
        onLane([&] {
            mover.reset();
            return true;
        });
    }

    /// Runs `fn` with the mover on the program's main lane.
    template <class F>
    auto run(F fn) {
        return onLane([&] { return fn(*mover); });
    }
    void missing(const std::string& name) {
        addFault(axFault("ws.lookup", {{"name", name}}, "missing"));
    }
    /// A tile host made on a sound bridge; the sends so far are forgotten.
    SpaceId tileHost(const Rect& frame = {0, 0, 800, 600}) {
        auto made = run([&](SpaceMover& m) { return m.createTileHostSpace("org.kestrune.Kestrune.tile-host.1", frame); });
        if (!made) throw std::runtime_error("no tile host");
        bridge.sent.clear();
        return *made;
    }

    FakeBridge bridge;
    ReentryDetectingSync sync;
    std::unique_ptr<SpaceMover> mover;
};

}  // namespace kestrune
