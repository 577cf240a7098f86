#pragma once

// The locks of a real process, on std::mutex.

#include "Platform/Threads/Waits.hpp"

namespace kestrune {

class StdSync final : public Sync {
public:
    std::unique_ptr<Mutex> makeMutex() override;
};

} // namespace kestrune
