#pragma once

// Prehome: shortly after a host-all pass, while the user is idle, the native
// frame of every hosted window scrolled off its display is moved to where the
// layout plans it (clamped into the visible frame), and its container's
// transform changed with it so that it stays presented exactly where it was,
// out of sight. A later scroll back then needs only translations. Main thread.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

namespace kestrune {

class ManagedWindow;
class WindowManager;

class Prehome {
public:
    /// Input within this many seconds counts as the user being busy.
    static constexpr double idleSeconds = 0.15;
    /// After the pass's glide.
    static constexpr double afterGlideSeconds = 0.15;
    static constexpr double sizeTolerance = 0.5;
    static constexpr double moveThreshold = 1;

    enum class Outcome { notApplicable, rehomed, rehomedAfterCorrection, skipped };

    explicit Prehome(WindowManager& manager) : manager_(manager) {}

    void scheduleHomeRepair(const SpaceKey& key);
    void runHomeRepair(const SpaceKey& key);
    void prehome(const SpaceKey& key);
    Outcome prehomeWindow(ManagedWindow& window, const SpaceKey& key, const Rect& visible, const Rect& planned);

    /// Where the window's native frame goes: the planned origin clamped so
    /// that a frame of `size` lies inside `visible`.
    static Point target(const Rect& visible, const Rect& planned, Size size);

private:
    bool switchedOn();
    /// One window's move home, without publishing the pointer zones.
    Outcome moveHome(ManagedWindow& window, const SpaceKey& key, const Rect& visible, const Rect& planned);

    WindowManager& manager_;
};

}  // namespace kestrune
