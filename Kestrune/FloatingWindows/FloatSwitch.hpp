#pragma once

// The float and tile switch of one managed window, the check whether a float
// may become a tile, and the centring of a float on its display (clear of
// the focused window, cascaded when several arrive together). Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"

#include <cstdint>

namespace kestrune {

class WindowManager;

class FloatSwitch {
public:
    static constexpr double horizontalInset = 0.1;
    static constexpr double verticalInset = 0.14;
    static constexpr double minWidth = 320;
    static constexpr double minHeight = 240;
    /// A read-back this far off the asked size is the application's own size.
    static constexpr double sizeTolerance = 1;
    static constexpr double dodgeSliver = 48;
    static constexpr double dodgeHysteresis = 8;
    static constexpr double cascadeStep = 28;
    static constexpr double echoSeconds = 0.35;
    /// The short messaging time-out of the tile check's modal and size reads.
    static constexpr double probeTimeout = 0.25;

    explicit FloatSwitch(WindowManager& manager) : manager_(manager) {}

    bool canTile(ManagedWindow& window);
    bool setFloating(ManagedWindow& window, bool floating, Canvas& canvas, const DisplayInfo& display,
                     bool focusTiled);
    void centerFloatingWindow(ManagedWindow& window, const DisplayInfo& display, std::int64_t cascade);

private:
    /// Logs why the float stays one; false.
    bool keepFloating(const ManagedWindow& window, const char* verdict, const char* reason);
    /// The tile check's reads after its full-screen check.
    bool passesTileProbes(ManagedWindow& window);
    bool refused(ManagedWindow& window, bool floating);
    void focusAfterSwitch(ManagedWindow& window, bool floating, Canvas& canvas, bool focusTiled,
                          const Canvas::WindowRef& focusedBefore);
    /// Forgets the window's frame-recovery record when the frame is back home inside `bounds`.
    void forgetRecoveredFrame(const ManagedWindow& window, const Rect& bounds, std::optional<Rect> frame);
    void moveTo(ManagedWindow& window, Point origin);

    WindowManager& manager_;
};

}  // namespace kestrune
