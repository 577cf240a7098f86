#pragma once

// The stack sampler of a real process: the thread that starts it is
// interrupted with a reserved real-time signal, and the handler reads its
// program counter, link word and frame pointer and walks the frame chain
// into a record prepared at start, then posts a semaphore the sampling
// thread waits on for at most 100 ms. No answer in time, or a thread that
// has ended, is a failed suspension; a generation number keeps a late
// handler from answering a later sample.
//
// The record and the handler are the one sanctioned static of their kind:
// the first sampler of the process to start owns them (a test's second
// process context finds them taken and samples nothing) and gives the record
// up when it goes; the handler stays installed and answers nothing unasked.

#include "Platform/Threads/StackSampler.hpp"

namespace kestrune {

class SignalStackSampler final : public StackSampler {
public:
    SignalStackSampler() = default;
    ~SignalStackSampler() override;
    SignalStackSampler(const SignalStackSampler&) = delete;
    SignalStackSampler& operator=(const SignalStackSampler&) = delete;

    void start() override;
    SampleResult sample(Frames& frames) override;

private:
    bool owner_ = false;
};

}  // namespace kestrune
