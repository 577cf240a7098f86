/*
 * Samples the stack of a live thread and checks that the thread survives it. The spinning thread
 * calls start() itself, which makes it the one sampled, then loops in an exported function whose
 * name the test looks for among the sampled addresses. The two globals steer that loop and show
 * its progress.
 */
#include "Platform/Threads/SignalStackSampler.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include <dlfcn.h>

namespace {
std::atomic<bool> samplerSpinRunning{true};
std::atomic<std::uint64_t> samplerSpinCount{0};
}  // namespace

// Looked up by name through the loader: the test binary exports its symbols.
// Unchecked by the sanitizer, whose calls the test code makes for every access
// would hold most samples' program counter.
extern "C" __attribute__((noinline, used, visibility("default"), no_sanitize("address", "undefined"))) void
kestruneSamplerSpinTarget() {
    while (samplerSpinRunning.load(std::memory_order_relaxed)) samplerSpinCount.fetch_add(1, std::memory_order_relaxed);
}

namespace kestrune {
namespace {

// Gives an empty string for a null address or one the loader has no symbol for, so callers can
// compare without a check.
std::string symbolNameAt(std::uintptr_t address) {
    Dl_info info{};
    if (address == 0 || dladdr(reinterpret_cast<void*>(address), &info) == 0 || !info.dli_sname) return "";
    return info.dli_sname;
}

TEST(SignalStackSampler, SamplesASpinningThreadThatRunsOnAfterwards) {
    // The globals outlive a run of the test, which leaves the flag false; a repeated run would
    // fall straight out of the loop.
    samplerSpinRunning = true;
    samplerSpinCount = 0;
    SignalStackSampler sampler;
    std::atomic<bool> started{false};
    std::thread spinner([&] {
        sampler.start();
        started = true;
        kestruneSamplerSpinTarget();
    });
    while (!started || samplerSpinCount.load() == 0) std::this_thread::yield();

    StackSampler::Frames frames{};
    const auto result = sampler.sample(frames);
    ASSERT_TRUE(result.suspended);
    ASSERT_GE(result.count, 2u);
    bool named = false;
    std::string seen;
    for (std::size_t i = 0; i < result.count; ++i) {
        named = named || symbolNameAt(frames[i]) == "kestruneSamplerSpinTarget";
        seen += std::to_string(frames[i]) + "=" + symbolNameAt(frames[i]) + " ";
    }
    EXPECT_TRUE(named) << "the spinning function is on the stack: " << seen;

    // The count moves again only if the sample let the thread go on.
    const std::uint64_t before = samplerSpinCount.load();
    while (samplerSpinCount.load() == before) std::this_thread::yield();
    EXPECT_TRUE(sampler.sample(frames).suspended) << "a second sample answers too";

    samplerSpinRunning = false;
    // The flag must be cleared first, or the join would wait forever.
    spinner.join();
    EXPECT_FALSE(sampler.sample(frames).suspended) << "the thread has ended";
}

TEST(SignalStackSampler, ASecondSamplerOfTheProcessSamplesNothing) {
    SignalStackSampler first, second;
    // The order matters: the sampler started first is the one that holds the process.
    first.start();
    second.start();
    StackSampler::Frames frames{};
    EXPECT_FALSE(second.sample(frames).suspended);
    SignalStackSampler notStarted;
    EXPECT_FALSE(notStarted.sample(frames).suspended);
}

}  // namespace
}  // namespace kestrune
