#pragma once

// Where a hosted window really is, when its application moved it on its own.
// The host takes the native frame the window now has and keeps its container's
// offset, so the next placement translates the container from the real frame.
// A move while the application is hidden reaches no observer, so a host's
// frame is read again when its application is shown. Main thread.

#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

namespace kestrune {

class WindowManager;

class HostNativeFrames {
public:
    /// Frames within this of the recorded one are where the host has them.
    static constexpr double tolerance = 1;

    explicit HostNativeFrames(WindowManager& manager) : manager_(manager) {}

    /// Takes `frame` as the host's native frame, the container's offset kept
    /// (an exclusive host shows the window where it is); false when it is the
    /// recorded one within the tolerance, and nothing changes.
    static bool adopt(TileHost& host, const Rect& frame);

    /// Reads the native frame of every admitted host of an application that
    /// was just shown, and adopts the frames its windows took while hidden.
    void adoptAfterUnhide(Pid pid);

    /// The log line of an adopted frame.
    void logAdopted(const TileHost& host);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
