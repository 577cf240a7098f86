#pragma once

// The follow of a bridged send: looks for the window on the target desktop,
// switches the target display there (whether or not the window was seen),
// waits for the display to arrive, focuses the window and ends the send.
// Each step holds the manager weakly.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Workspace/RunningApp.hpp"

#include <memory>

namespace kestrune {

class WindowManager;

struct SendFollow {
    static constexpr double interval = 0.05;
    static constexpr int furtherLooks = 6;
    static constexpr int furtherFocusLooks = 40;

    struct Trip {
        AXElement element;
        RunningApp app;
        WindowNumber windowID = 0;
        Pid pid = 0;
        DisplayInfo source;
        DisplayInfo target;
        SpaceId space = 0;
        bool issued = false;
    };

    static void start(WindowManager& manager, Trip trip, double after);

private:
    static void look(const std::weak_ptr<WindowManager>& weak, const Trip& trip, int remaining);
    static void follow(WindowManager& manager, const Trip& trip, const char* outcome);
    static void focusLook(const std::weak_ptr<WindowManager>& weak, const Trip& trip, int remaining);
};

}  // namespace kestrune
