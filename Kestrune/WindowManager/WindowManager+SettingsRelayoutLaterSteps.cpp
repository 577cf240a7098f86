#include "Kestrune/WindowManager/WindowManager.hpp"

// What the settings relayout reaches in features that are not built yet. Each
// does nothing but tell `collaborators.onStep`.

namespace kestrune {

void WindowManager::cancelCaptureTasks() { noteStep("cancelCaptureTasks"); }
void WindowManager::applyMissionControlLabelConfiguration() { noteStep("applyMissionControlLabelConfiguration"); }

}  // namespace kestrune
