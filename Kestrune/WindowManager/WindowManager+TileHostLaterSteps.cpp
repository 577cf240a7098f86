#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

// What tile placement asks of the host lifecycle's desktop copies, at its
// least.

namespace kestrune {

bool WindowManager::revokeDesktopCopyForPlacement(TileHost&, bool, bool, bool, const Rect&) { return true; }

}  // namespace kestrune

namespace kestrune {

// What the host-all pass asks of recovery and the host lifecycle, at its least.
void WindowManager::restoreRecoveryOrder(Canvas&) {}
std::optional<std::string> WindowManager::desktopCopyRefusal(const TileHost&) { return std::nullopt; }

}  // namespace kestrune

