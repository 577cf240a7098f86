#pragma once

// The send lock: while a window is on its way to another desktop a second
// desktop send is refused, refresh requests are dropped and the warp gate
// keeps the edge warp and the edge scroll off. Main thread only.

namespace kestrune {

class WindowManager;

struct SendLock {
    static constexpr double refreshDelay = 0.18;

    /// Sets the lock; the first holder also raises the gate's suppression
    /// and forgets every window's sign of standing on several Spaces.
    static void begin(WindowManager& manager);
    /// Clears the lock, lowering the gate's suppression when it was held.
    static void release(WindowManager& manager);
    /// Releases the lock and asks for a refresh with the new tiles.
    static void end(WindowManager& manager, bool syncsFocus);
    /// `end` after `seconds`, unless the manager is gone by then.
    static void endLater(WindowManager& manager, double seconds, bool syncsFocus);
};

}  // namespace kestrune
