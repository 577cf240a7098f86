#pragma once

// The restore at the end of a Mission Control episode, run inside the tile
// recovery task: it waits until Mission Control has really gone (shield,
// swipe and the system's top band), lets the curtains put their exit covers
// up, repeats the restore pass until it settles every host (giving them up
// after a second of failure), shows the restored containers, lets focus
// settle once, ends the episode and runs the recovery's completions. No
// overall limit: it runs until the episode ends or the task is cancelled.
// Main thread.

#include "Platform/Queue/Task.hpp"

#include <memory>
#include <optional>

namespace kestrune {

class ProcessContext;
class WindowManager;

class OverviewRestoreTask {
public:
    static constexpr double closePollSeconds = 0.025;
    static constexpr double slowClosePollSeconds = 0.3;
    /// How long the close is polled at the fast rate.
    static constexpr double fastClosePollFor = 3;
    static constexpr double coverPaintSeconds = 0.016;
    static constexpr double settleSeconds = 0.15;
    static constexpr double failureLimitSeconds = 1;

    static Task<> run(std::weak_ptr<WindowManager> manager);

    /// The system window manager's band at the top of a display (owner
    /// "WindowManager", layer 14, full width, under half the height) is
    /// listed; none when the list or a candidate entry cannot be read.
    static std::optional<bool> topBandOnScreen(ProcessContext& context);
};

}  // namespace kestrune
