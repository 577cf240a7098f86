#pragma once

// The activation follow deferred across Mission Control: once it closes with
// no tiles held, a poll waits (at most 40 checks 25 ms apart) until the
// shield has really gone, then follows the pending application to its
// desktop when it is still frontmost. Main thread.

#include "Platform/Queue/Task.hpp"

#include <memory>

namespace kestrune {

class WindowManager;

struct ActivationFollowPoll {
    static constexpr double checkSeconds = 0.025;
    static constexpr int checkLimit = 40;

    /// Starts the poll when a follow is pending, no tiles are held and none runs.
    static void start(WindowManager& manager);
    static Task<> poll(std::weak_ptr<WindowManager> manager);
};

}  // namespace kestrune
