#pragma once

// The window manager's two callers of the switcher snapshot capture: the
// desktop-contents publication and the switcher dump. Both reach the manager
// weakly; once it is gone every input answers its neutral value.

#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"

#include <memory>

namespace kestrune {

class WindowManager;

struct SwitcherCaptureModes {
    /// No desktop names; windows left out by the content policy's verdict
    /// (all its remote reads within one budget), which takes the place of the
    /// window rules' ignore test; no memory of minimized windows, so a
    /// minimized window without a desktop stays unplaced.
    static SwitcherSnapshot::Inputs desktopContents(const std::shared_ptr<WindowManager>& manager);
    /// Like the desktop contents, but no window is left out by rule. Both
    /// list each display's native full-screen desktops.
    static SwitcherSnapshot::Inputs diagnostic(const std::shared_ptr<WindowManager>& manager);
    /// Captures in the diagnostic mode and logs "switcher dump:", a line
    /// break and the dump text, at INFO.
    static SwitcherSnapshot logDump(const std::shared_ptr<WindowManager>& manager);
};

}  // namespace kestrune
