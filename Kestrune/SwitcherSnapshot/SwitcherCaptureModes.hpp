#pragma once

// The three callers of the switcher snapshot capture: the switcher itself,
// and the window manager's desktop-contents publication and switcher dump.
// Each reaches its owner weakly; once it is gone every input answers its
// neutral value.

#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"

#include <memory>

namespace kestrune {

class SwitcherController;
class WindowManager;

struct SwitcherCaptureModes {
    /// The switcher's own: no content filter, every other input the
    /// controller's callback of that role (unavailable when unset), and each
    /// display's native full-screen desktops.
    static SwitcherSnapshot::Inputs switcher(const std::shared_ptr<SwitcherController>& controller);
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
