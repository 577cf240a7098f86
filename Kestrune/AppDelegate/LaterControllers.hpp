#pragma once

// The delegate's members of subsystems that come later, at their least: what
// the launch, the shutdown and the recovery touch of them. Each tells the
// step recorder what it was asked and answers the neutral value.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kestrune {

/// Where stand-ins report; safe from any thread (the signal fallback
/// restores brightness on the global queue).
class StepRecorder {
public:
    explicit StepRecorder(std::function<void(const std::string&)> onStep) : onStep_(std::move(onStep)) {}
    void note(const std::string& text) {
        std::lock_guard lock(mutex_);
        if (onStep_) onStep_(text);
    }

private:
    std::mutex mutex_;
    std::function<void(const std::string&)> onStep_;
};

}  // namespace kestrune
