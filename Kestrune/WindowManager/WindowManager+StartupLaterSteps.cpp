#include "Kestrune/WindowManager/WindowManager.hpp"

// What the start reaches of the diagnostics: the main-thread watchdog, then
// the display cycle's operation labels.

namespace kestrune {

void WindowManager::startStallWatchdog() {
    noteStep("startStallWatchdog");
    context_.mainThreadWatchdog().start();
    context_.operationLabels().installDisplayCycleLabels();
}

}  // namespace kestrune
