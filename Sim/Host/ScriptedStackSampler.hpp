#pragma once

// The stack sampler of a simulated process: a lane is no thread to
// interrupt, so a test scripts what a sample finds, the registers and the
// return addresses of a frame chain (laid out as a stack image and walked by
// the program's own rules), or a failed suspension. Unscripted, a started
// sampler finds an empty chain at pc 0.
//
// Any thread: the script is kept under a lock.

#include "Platform/Threads/StackSampler.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace kestrune::sim {

class ScriptedStackSampler final : public StackSampler {
public:
    struct Stack {
        std::uintptr_t pc = 0;
        std::uintptr_t link = 0;
        /// The chain's return addresses, innermost first.
        std::vector<std::uintptr_t> returnAddresses;
    };

    /// What later samples find; none: the suspension fails.
    void script(std::optional<Stack> stack);
    void start() override;
    SampleResult sample(Frames& frames) override;
    /// Samples taken, failed ones too.
    int samples() const;

private:
    mutable std::mutex mutex_;
    bool started_ = false;
    std::optional<Stack> stack_ = Stack{};
    int samples_ = 0;
};

}  // namespace kestrune::sim
