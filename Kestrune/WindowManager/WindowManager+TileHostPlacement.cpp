/*
 * Passes the placement of single tiles, the carrying of parked ones and the frames of stack
 * children to a TilePlacement built for each call. Nothing is kept in that object from one tile to
 * the next, so the caller supplies the plan, canvas and displays each time.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/TilePlacement.hpp"

// The placement of one tile: entry points into TilePlacement.

namespace kestrune {

// canvas and window are passed by non-const reference, so placing a tile may change both for the
// caller.
bool WindowManager::placeTile(ManagedWindow& window, const Rect& logical, const Rect& home, Canvas& canvas,
                              const std::set<WindowNumber>& plannedNative, const DisplayInfo& display,
                              const std::vector<DisplayInfo>& allDisplays, bool hostAll, bool continuous,
                              bool glideAllowed) {
    return TilePlacement(*this).placeTile(window, logical, home, canvas, plannedNative, display, allDisplays, hostAll,
                                          continuous, glideAllowed);
}

// taken goes by non-const reference, so marks made in it reach the caller. pairs is a view, and
// its storage must outlive the call.
void WindowManager::carryParkedTiles(std::span<const PlacementRequest::Pair> pairs, std::vector<char>& taken,
                                     const std::set<WindowNumber>& held, const DisplayInfo& display,
                                     bool continuous, bool glideAllowed) {
    TilePlacement(*this).carryParkedTiles(pairs, taken, held, display, continuous, glideAllowed);
}

Rect WindowManager::stackChildNativeFrame(const StackLayout::ChildPlan& plan, const ManagedWindow& window,
                                          const Canvas& canvas, const DisplayInfo& display, Size size) {
    return TilePlacement(*this).stackChildNativeFrame(plan, window, canvas, display, size);
}

// plan may be empty, which is how a window with no child plan is passed.
bool WindowManager::hideHiddenStackChild(const std::optional<StackLayout::ChildPlan>& plan, WindowNumber window,
                                         TileHost& host) {
    return TilePlacement(*this).hideHiddenStackChild(plan, window, host);
}

}  // namespace kestrune
