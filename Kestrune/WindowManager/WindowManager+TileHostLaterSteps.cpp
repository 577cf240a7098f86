#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

// What tile placement asks of the host lifecycle's desktop copies, at its
// least.

namespace kestrune {

bool WindowManager::revokeDesktopCopyForPlacement(TileHost&, bool, bool, bool, const Rect&) { return true; }

}  // namespace kestrune

namespace kestrune {

// Until the rebase with its compensating transform comes, a new size is
// written in place and the origin is left where it stands.
void WindowManager::resizeHostedWindow(ManagedWindow& window, const std::optional<StackLayout::ChildPlan>&, bool,
                                       const DisplayInfo&, TileHost& host, Rect& target, Point) {
    requestScreenUpdateHold(false);
    context_.axClient().setSizeSuppressingEUI(window.pid, window.element, target.size);
    window.echoSuppressUntil = context_.host().processInfo().uptime() + HostedNativeWrite::echoSeconds;
    host.native = Rect(host.native.origin, target.size);
    target = host.native;
    tileHosting.tileSizeChecks.insert(window.windowID);
}
void WindowManager::rebaseHostedWindow(const std::optional<StackLayout::ChildPlan>&, ManagedWindow&, bool, TileHost&,
                                       Rect&, bool) {}

}  // namespace kestrune

namespace kestrune {

// What the host-all pass asks of recovery and the host lifecycle, at its least.
void WindowManager::restoreRecoveryOrder(Canvas&) {}
void WindowManager::pinEmptyClipTransform(const TileHost&, const Canvas&, const DisplayInfo&, SpaceId) {}
std::optional<std::string> WindowManager::desktopCopyRefusal(const TileHost&) { return std::nullopt; }
void WindowManager::verifyTileSize() { tileHosting.tileSizeChecks.clear(); }

}  // namespace kestrune

namespace kestrune {

void WindowManager::showArrivedContainers(const std::string&) {}

}  // namespace kestrune

namespace kestrune {

// Retained hosts stay as they are until their restoring comes.
void WindowManager::restoreRetainedTile(WindowNumber, SpaceId) {}

}  // namespace kestrune
