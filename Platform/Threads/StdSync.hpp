#pragma once

// The locks and conditions of a real process, on the standard library's.

#include "Platform/Threads/Waits.hpp"

#include <functional>

namespace kestrune {

class StdSync final : public Sync {
public:
    // Deadlines are read against the steady clock, the main queue's now().
    StdSync();
    // Deadlines are read against `uptime`.
    explicit StdSync(std::function<double()> uptime);

    std::unique_ptr<Mutex> makeMutex() override;
    std::unique_ptr<Condition> makeCondition() override;

private:
    std::function<double()> uptime_;
};

} // namespace kestrune
