#pragma once

// Bench switches set from a diagnostics command, with the side effects some
// of them have at once. Apart from BenchSwitches itself, which the process
// context holds and which must not pull in the window manager.

#include <string_view>

namespace kestrune {

class BenchSwitches;
class WindowManager;

/// Sets the switch of that name with its side effects, and "hosting", which
/// is the manager's tile-hosting state rather than a flag; false (and nothing
/// changes) for an unknown name. Main thread.
bool setBenchSwitch(BenchSwitches& switches, std::string_view name, bool on, WindowManager& manager);

/// Applies the layout of each display's current desktop that has a canvas,
/// display by display, so what shows catches up with a change.
void reapplyCurrentLayouts(WindowManager& manager);

} // namespace kestrune
