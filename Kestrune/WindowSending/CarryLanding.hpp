#pragma once

// The carry's landing check and finish: after the switch key, checks whether
// the held window changed desktops, lets go of it, switches back unless the
// display follows, puts the pointer back and releases the send lock.
//
// The steps that let go of the button and put the pointer back hold the
// host, not the manager, and always run: a manager gone half-way leaves no
// button held and no pointer moved. Only the lock, the refresh and the
// return switch need the manager.

#include "Kestrune/WindowSending/DesktopSwitch.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Workspace/RunningApp.hpp"

#include <memory>
#include <vector>

namespace kestrune {

class Host;
class WindowManager;

struct CarryLanding {
    static constexpr double interval = 0.05;
    static constexpr int furtherChecks = 16;
    static constexpr double finishDelay = 0.05;
    static constexpr double returnDelay = 0.4;
    static constexpr double warpQuiet = 0.12;
    static constexpr double refreshDelay = 0.18;
    static constexpr double sweepDelay = 0.3;
    static constexpr std::int64_t sweepPasses = 3;

    struct Carry {
        AXElement element;
        RunningApp app;
        WindowNumber windowID = 0;
        Pid pid = 0;
        /// Where the title bar is held.
        Point grab;
        /// Where the pointer was before the grab.
        Point cursor;
        std::vector<SpaceId> origin;
        bool follow = false;
        DesktopSwitch back;
    };

    /// The drag event, then the switch key, then the landing checks.
    static void afterMouseDown(WindowManager& manager, Carry carry, DesktopSwitch forward, double dragDelay,
                               double keyDelay);

private:
    static void check(std::weak_ptr<WindowManager> weak, Host& host, const Carry& carry, int remaining);
    static void finish(std::weak_ptr<WindowManager> weak, Host& host, const Carry& carry);
    static void finishing(std::weak_ptr<WindowManager> weak, Host& host, const Carry& carry);
    /// The manager went away with the button held.
    static void letGo(Host& host, const Carry& carry);
};

}  // namespace kestrune
