#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

namespace kestrune {

// What the host-all pass asks of recovery and the host lifecycle, at its least.
void WindowManager::restoreRecoveryOrder(Canvas&) {}

}  // namespace kestrune

