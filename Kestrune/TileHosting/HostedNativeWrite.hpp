#pragma once

// The native write of a hosted window: its container hidden, the window
// admitted when it is not yet, moved and resized through Accessibility to its
// planned native frame and read back. A size the application insists on is
// learned, a small shortfall accepted, a missed origin retried once, and
// anything else backs the window off hosting. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

namespace kestrune {

class Canvas;
class ManagedWindow;
class WindowManager;

class HostedNativeWrite {
public:
    /// Frames, sizes and origins match within this.
    static constexpr double tolerance = 1;
    /// An application may deliver up to this much less along the strip.
    static constexpr double acceptedShortfall = 32;
    static constexpr double echoSeconds = 0.35;
    static constexpr double originRetrySeconds = 0.1;

    explicit HostedNativeWrite(WindowManager& manager) : manager_(manager) {}

    /// True: the placement goes on (to the translation). False: it ends here.
    bool writeHostedNativeFrame(ManagedWindow& window, TileHost& host, const Rect& planned, const Rect& logical,
                                const Canvas& canvas, const DisplayInfo& display, bool hostAll);

private:
    /// The frame read back becomes the window's and its host's.
    void record(ManagedWindow& window, const Rect& read);
    void learned(ManagedWindow& window, const Rect& read, const char* format, double got, double asked);

    WindowManager& manager_;
};

}  // namespace kestrune
