#pragma once

// The lane step of every reconcile pass and the replay of a desktop's saved
// strip board after a relaunch. A pending board waits, at most 5 s of uptime,
// for its stack members still in native full screen, and is never replayed
// while the zoom overview shows the desktop or an arrangement is pending for
// it; it is dropped before it is replayed, so it is replayed once. Main
// thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Lanes/LaneBoardRecord.hpp"
#include "KestruneRules/Lanes/LaneReplay.hpp"

#include <set>

namespace kestrune {

class WindowManager;

class LaneBoardReplay {
public:
    static constexpr double nativeWaitLimitSeconds = 5;
    static constexpr double nativeWaitSweepSeconds = 0.3;
    /// A window state record older than this vouches for no window.
    static constexpr double recordAgeLimitSeconds = 259200;

    explicit LaneBoardReplay(WindowManager& manager) : manager_(manager) {}

    void laneStep(Canvas& canvas, const DisplayInfo& display);
    void replay(const LaneBoardRecord& board, Canvas& canvas);

    /// The canvas's tiled or full-screen-suspended windows that a fresh state
    /// record of the same application vouches for, with their bundle identifiers.
    LaneReplay::LiveWindows candidates(const Canvas& canvas);
    /// Writes a replay's lanes, stacks and window order onto the canvas.
    static void write(const LaneReplay::Result& result, Canvas& canvas);

private:
    /// True when the step ends here to wait for native-full-screen members.
    bool waitForNativeMembers(Canvas& canvas, const DisplayInfo& display);
    void closingSteps(Canvas& canvas, const DisplayInfo& display);

    WindowManager& manager_;
};

}  // namespace kestrune
