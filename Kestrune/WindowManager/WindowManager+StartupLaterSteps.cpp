#include "Kestrune/WindowManager/WindowManager.hpp"

// What the start reaches of the diagnostics, which are not built yet: the
// main-thread watchdog. It tells `collaborators.onStep` and watches nothing.

namespace kestrune {

void WindowManager::startStallWatchdog() { noteStep("startStallWatchdog"); }

}  // namespace kestrune
