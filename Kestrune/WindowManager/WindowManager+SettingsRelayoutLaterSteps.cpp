#include "Kestrune/WindowManager/WindowManager.hpp"

// What the settings relayout reaches of features not built yet: the capture
// tasks of the window previews and the Mission Control labels' configuration.
// Each does nothing but tell `collaborators.onStep`.

namespace kestrune {

void WindowManager::cancelCaptureTasks() { noteStep("cancelCaptureTasks"); }
void WindowManager::applyMissionControlLabelConfiguration() { noteStep("applyMissionControlLabelConfiguration"); }

}  // namespace kestrune
