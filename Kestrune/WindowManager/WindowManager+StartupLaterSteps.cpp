#include "Kestrune/WindowManager/WindowManager.hpp"

// What the start reaches of the diagnostics: the display cycle's operation
// labels. The main-thread watchdog is not built yet: it tells
// `collaborators.onStep` and watches nothing.

namespace kestrune {

void WindowManager::startStallWatchdog() {
    noteStep("startStallWatchdog");
    context_.operationLabels().installDisplayCycleLabels();
}

}  // namespace kestrune
