#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// What the workspace observers reach once the manager follows desktop, screen,
// session and process changes. Until then each does nothing and tells
// `collaborators.onStep`.

namespace kestrune {

void WindowManager::activeDesktopChanged() { noteStep("activeDesktopChanged"); }
void WindowManager::noteProcessTerminated(Pid pid) { noteStep("noteProcessTerminated " + std::to_string(pid)); }

// The refresh is owed whatever the hiding does to tile hosts.
void WindowManager::hiddenAppChanged(Pid pid) {
    noteStep("hiddenAppChanged " + std::to_string(pid));
    scheduleRefresh(false, false, 0.15);
}

}  // namespace kestrune
