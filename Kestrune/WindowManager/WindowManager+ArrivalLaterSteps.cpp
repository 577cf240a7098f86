#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

// Services a Desktop change reaches in features that are not built yet, at
// their least. Each tells `collaborators.onStep`.

namespace kestrune {

void WindowManager::closeSnoozePicker() { noteStep("closeSnoozePicker"); }

}  // namespace kestrune
