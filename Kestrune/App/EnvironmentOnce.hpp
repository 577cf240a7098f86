#pragma once

// An environment variable read once, at first use, and kept for the process:
// developer switches that must not change under a running feature. Any thread.

#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Threads/Waits.hpp"

#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class EnvironmentOnce {
public:
    EnvironmentOnce(ProcessInfo& processInfo, Sync& sync, std::string name)
        : processInfo_(processInfo), mutex_(sync.makeMutex()), name_(std::move(name)) {}
    EnvironmentOnce(const EnvironmentOnce&) = delete;
    EnvironmentOnce& operator=(const EnvironmentOnce&) = delete;

    /// The variable's value at the first call; none when it was not set.
    std::optional<std::string> value() {
        mutex_->lock();
        if (!read_) read_ = processInfo_.environment().variable(name_);
        std::optional<std::string> out = *read_;
        mutex_->unlock();
        return out;
    }

private:
    ProcessInfo& processInfo_;
    std::unique_ptr<Mutex> mutex_;
    std::string name_;
    std::optional<std::optional<std::string>> read_;
};

}  // namespace kestrune
