#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// What the workspace observers reach once the manager follows desktop, screen,
// session and process changes. Until then each does nothing and tells
// `collaborators.onStep`.

namespace kestrune {

void WindowManager::screenLocked() { noteStep("screenLocked"); }
void WindowManager::screenUnlocked() { noteStep("screenUnlocked"); }
void WindowManager::loginSessionChanged() { noteStep("loginSessionChanged"); }
void WindowManager::appearanceChanged() { noteStep("appearanceChanged"); }
void WindowManager::goingToSleep() { noteStep("goingToSleep"); }
void WindowManager::woken() { noteStep("woken"); }
void WindowManager::displaysChanged() { noteStep("displaysChanged"); }

}  // namespace kestrune
