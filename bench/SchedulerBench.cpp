// The lane scheduler: a burst of due work on one lane (100,000 and 1,000,000
// items: the second should cost at most 12 times the first), and one baton
// hand-off between two lanes through a contended Mutex next to a bare
// condition-variable ping-pong between two threads (within 3 times).
#include "Sim/Scheduler/Scheduler.hpp"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace scheduler_bench {

using kestrune::sim::LaneId;
using kestrune::sim::Scheduler;

constexpr int handOffsPerRound = 1000;

void dueWork(benchmark::State& state) {
    const auto items = state.range(0);
    Scheduler scheduler;
    LaneId lane = scheduler.addLane("main");
    std::int64_t ran = 0;
    auto burst = [&] {
        for (std::int64_t i = 0; i < items; ++i) {
            scheduler.post(lane, 0, [&ran] { ++ran; });
        }
        scheduler.advance(0);
    };
    burst(); // once untimed, so a single timed run does not pay for fresh pages
    ran = 0;
    for (auto _ : state) {
        burst();
    }
    if (ran != items * static_cast<std::int64_t>(state.iterations())) {
        state.SkipWithError("not every item ran");
    }
    state.SetItemsProcessed(ran);
}
BENCHMARK(scheduler_bench::dueWork)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two lanes pass one Mutex back and forth: each lock waits for the other
// lane's unlock, so every lock is one hand-off of the baton.
void laneHandOff(benchmark::State& state) {
    Scheduler scheduler;
    LaneId ping = scheduler.addLane("ping");
    LaneId pong = scheduler.addLane("pong");
    auto mutex = scheduler.sync().makeMutex();
    const int rounds = handOffsPerRound / 2;
    std::int64_t handOffs = 0;
    for (auto _ : state) {
        scheduler.post(ping, 0, [&] {
            mutex->lock();
            scheduler.spend(0.001); // lets pong start waiting
            for (int i = 0; i < rounds; ++i) {
                mutex->unlock();
                mutex->lock();
                ++handOffs;
            }
            mutex->unlock();
        });
        scheduler.post(pong, 0, [&] {
            for (int i = 0; i < rounds; ++i) {
                mutex->lock();
                ++handOffs;
                mutex->unlock();
            }
        });
        scheduler.runUntilIdle();
    }
    if (handOffs != static_cast<std::int64_t>(state.iterations()) * handOffsPerRound) {
        state.SkipWithError("the lanes did not finish their rounds");
    }
    state.SetItemsProcessed(state.iterations() * handOffsPerRound);
}
BENCHMARK(scheduler_bench::laneHandOff)->UseRealTime();

// The same number of hand-offs between two plain threads.
void condvarHandOff(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable wake[2];
    int turn = 0;
    bool stop = false;
    std::thread other([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            wake[1].wait(lock, [&] { return turn == 1 || stop; });
            if (stop) {
                return;
            }
            turn = 0;
            wake[0].notify_one();
        }
    });
    for (auto _ : state) {
        std::unique_lock lock(mutex);
        for (int i = 0; i < handOffsPerRound / 2; ++i) {
            turn = 1;
            wake[1].notify_one();
            wake[0].wait(lock, [&] { return turn == 0; });
        }
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    wake[1].notify_one();
    other.join();
    state.SetItemsProcessed(state.iterations() * handOffsPerRound);
}
BENCHMARK(scheduler_bench::condvarHandOff)->UseRealTime();

}  // namespace scheduler_bench
