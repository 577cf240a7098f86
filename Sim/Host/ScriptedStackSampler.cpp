/*
 * Answers stack samples from a script instead of interrupting a thread. The script is turned into
 * a memory image of linked frames, which walkFrameChain then walks as it would a real stack. One
 * mutex guards the script, the started flag and the counter.
 */
#include "Sim/Host/ScriptedStackSampler.hpp"

#include <memory>

namespace kestrune::sim {

void ScriptedStackSampler::script(std::optional<Stack> stack) {
    std::lock_guard lock(mutex_);
    stack_ = std::move(stack);
}

void ScriptedStackSampler::start() {
    std::lock_guard lock(mutex_);
    started_ = true;
}

int ScriptedStackSampler::samples() const {
    std::lock_guard lock(mutex_);
    return samples_;
}

StackSampler::SampleResult ScriptedStackSampler::sample(Frames& frames) {
    std::lock_guard lock(mutex_);
    samples_ += 1;
    if (!started_ || !stack_) return {};
    // The image: one frame of (next fp, return address) every 16 bytes, the
    // last one's next fp 0, above one free frame of the interrupted function.
    const std::size_t n = stack_->returnAddresses.size();
    struct alignas(16) Frame {
        std::uintptr_t next = 0;
        std::uintptr_t returnAddress = 0;
    };
    // With two return addresses the image has three frames: 0 is the free one, 1 points to 2, and
    // 2 ends the chain with 0.
    const auto image = std::make_unique<Frame[]>(n + 1);
    const auto at = [&](std::size_t i) { return reinterpret_cast<std::uintptr_t>(&image[i]); };
    for (std::size_t i = 0; i < n; ++i) {
        image[i + 1].returnAddress = stack_->returnAddresses[i];
        image[i + 1].next = i + 1 < n ? at(i + 2) : 0;
    }
    // Without return addresses there is no frame to point at, so the walk starts from a null frame
    // pointer.
    const std::uintptr_t fp = n > 0 ? at(1) : 0;
    const std::size_t count =
        walkFrameChain(stack_->pc, stack_->link, fp, at(0), at(0) + (n + 1) * sizeof(Frame), frames);
    return SampleResult{true, count};
}

}  // namespace kestrune::sim
