#pragma once

#include <stdexcept>

namespace kestrune::sim {

// Thrown by the scheduler's driving calls when every lane waits on another
// and none can ever run again. The message names each lane and what it waits on.
class DeadlockError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kestrune::sim
