#pragma once

// Reads the main thread's call stack while it is stalled: interrupt it, read
// its program counter, link word and frame pointer, walk the saved
// frame-pointer chain within its stack, let it go. The watchdog's queue
// samples; the main thread only starts the sampler.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kestrune {

class StackSampler {
public:
    static constexpr std::size_t maxFrames = 48;
    using Frames = std::array<std::uintptr_t, maxFrames>;

    struct SampleResult {
        /// False: the thread could not be interrupted ("(suspend failed)").
        bool suspended = false;
        /// Addresses stored at the front of the frames, innermost first.
        std::size_t count = 0;
        friend bool operator==(const SampleResult&, const SampleResult&) = default;
    };

    virtual ~StackSampler() = default;
    /// On the thread to sample later: remembers it and its stack's bounds.
    virtual void start() = 0;
    /// From another thread; a sampler not started, or whose thread has
    /// ended, is not suspended.
    virtual SampleResult sample(Frames& frames) = 0;
};

/// Stores pc and the link word, then the return addresses of the chain from
/// `fp` while fp lies in [low, high − 16], is 16-aligned and not 0; a 0
/// return address stops, as does a next frame pointer not above fp (after
/// its return address is stored). Reads nothing outside the bounds, takes no
/// lock and allocates nothing: a signal handler calls it. The count stored.
std::size_t walkFrameChain(std::uintptr_t pc, std::uintptr_t link, std::uintptr_t fp, std::uintptr_t low,
                           std::uintptr_t high, std::span<std::uintptr_t> out) noexcept;

}  // namespace kestrune
