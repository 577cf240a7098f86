#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

// What tile placement asks of tile-hosting features that come later
// (exclusive placement, the hidden stack park, dim panels, drag settle, home
// repair) and of the host lifecycle's desktop copies, each at its least.

namespace kestrune {

std::optional<bool> WindowManager::gateBackedOffColumn(WindowNumber, const Canvas&, const std::set<WindowNumber>&) {
    return std::nullopt;
}
// With the "hostall" switch off such a window is placed natively.
bool WindowManager::placeExclusiveTile(ManagedWindow&, const Rect&, const Canvas&, const DisplayInfo&, bool) {
    return false;
}
bool WindowManager::parkHiddenStackChild(ManagedWindow&, const DisplayInfo&, const std::vector<DisplayInfo>&, bool,
                                         TileHost&, const Rect&) {
    return true;
}
void WindowManager::updateHostDimPanel(WindowNumber) {}
bool WindowManager::beginDragSettle(ManagedWindow&, TileHost&, const DisplayInfo&, const Rect&) { return false; }
void WindowManager::cancelDragSettle() { tileHosting.dragSettleMotion.reset(); }
void WindowManager::scheduleHomeRepair(const SpaceKey& key) { noteStep("scheduleHomeRepair " + key.text()); }
bool WindowManager::revokeDesktopCopyForPlacement(TileHost&, bool, bool, bool, const Rect&) { return true; }

}  // namespace kestrune

namespace kestrune {

// What the host-all pass asks of recovery and the host lifecycle, at its least.
void WindowManager::restoreRecoveryOrder(Canvas&) {}
void WindowManager::pinEmptyClipTransform(const TileHost&, const Canvas&, const DisplayInfo&, SpaceId) {}
std::optional<std::string> WindowManager::desktopCopyRefusal(const TileHost&) { return std::nullopt; }
void WindowManager::verifyTileSize() { tileHosting.tileSizeChecks.clear(); }

}  // namespace kestrune

