#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// What the close path reaches of the window previews, not built yet: the
// corner-radius samples of an ended application's windows. It tells
// `collaborators.onStep` and does nothing else.

namespace kestrune {

void WindowManager::forgetWindowCornerRadii(Pid pid) { noteStep("forgetWindowCornerRadii " + std::to_string(pid)); }

}  // namespace kestrune
