#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// What the close path reaches of features that come later: each does nothing
// and tells `collaborators.onStep`.

namespace kestrune {

void WindowManager::forgetWindowCornerRadii(Pid pid) { noteStep("forgetWindowCornerRadii " + std::to_string(pid)); }

}  // namespace kestrune
