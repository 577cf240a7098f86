#pragma once

// The landing of a minimized window sent without following: once the window
// server lists it on the target desktop, its record moves from the source
// canvas to the target's at the moved-window placement. Up to a bounded
// number of checks; anything that shows a newer send, a hand-back, a
// restored window or a stopped manager ends it with nothing changed.

#include "Kestrune/WindowSending/RetainedMinimizedLanding.hpp"

#include <memory>

namespace kestrune {

class WindowManager;
struct DisplayInfo;

class MinimizedLanding {
public:
    static constexpr double interval = 0.05;
    static constexpr double probeTimeout = 0.25;
    static constexpr double contentRefreshDelay = 0.2;

    /// The first of `checks` checks comes `after` seconds from now.
    static void start(WindowManager& manager, RetainedMinimizedLanding landing, int checks, double after);

private:
    enum class Check { done, again };
    static void run(const std::weak_ptr<WindowManager>& weak, const RetainedMinimizedLanding& landing, int checks);
    static Check check(WindowManager& manager, const RetainedMinimizedLanding& landing);
    static void land(WindowManager& manager, const RetainedMinimizedLanding& landing, Canvas& source,
                     const DisplayInfo& sourceDisplay, const DisplayInfo& targetDisplay);
};

}  // namespace kestrune
