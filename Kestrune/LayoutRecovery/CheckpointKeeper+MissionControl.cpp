/*
 * Works out which single window a drag in Mission Control carried to another desktop, and records
 * that move in the checkpoint. A press while Mission Control is open stores the spaces of the
 * checkpoint's windows in the shared recovery state. When Mission Control closes after a confirmed
 * drag, those stored spaces are compared with the ones reported now, so without an earlier press
 * no move can be found.
 */
#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>

namespace kestrune {

void CheckpointKeeper::notePress(Point point) {
    ProcessContext& context = manager_.context();
    if (!context.missionControlPresence().isOpen) return;
    auto& recovery = manager_.recovery;
    recovery.recoveryMCPress = point;
    // Each press starts a new snapshot. A window whose spaces cannot be read gets no entry, so it
    // cannot count as moved later.
    recovery.recoveryMCBefore.clear();
    SpaceMover& mover = context.spaceMover();
    for (const auto& [key, canvas] : checkpoint().canvases)
        for (const auto& window : canvas.windows)
            if (const auto spaces = mover.bridgedSpacesForWindow(window.id))
                recovery.recoveryMCBefore[window.id] = std::set<SpaceId>(spaces->begin(), spaces->end());

    const auto displays = DisplayInfo::all(context.displayModel());
    if (displays.empty()) return;
    // Right and bottom edges are exclusive, so a point on the border of two adjacent displays
    // matches just one of them.
    const auto under = std::find_if(displays.begin(), displays.end(), [&](const DisplayInfo& display) {
        const Rect& f = display.frameFull;
        return point.x >= f.minX() && point.x < f.maxX() && point.y >= f.minY() && point.y < f.maxY();
    });
    // A press that lies on no display counts for the first one.
    manager_.noteRecoveryUserNavigation(under != displays.end() ? under->uuid : displays.front().uuid);
}

void CheckpointKeeper::missionControlChanged(bool open) {
    auto& recovery = manager_.recovery;
    if (open || !recovery.recoveryMCDragConfirmed) return;
    recovery.recoveryMCDragConfirmed = false;
    freeze(false, "observation-changed");
    std::vector<std::pair<WindowNumber, LayoutRecovery::Desktop>> moved;
    for (const auto& [window, before] : recovery.recoveryMCBefore)
        if (auto move = moveAfterMissionControl(window, before)) moved.push_back(std::move(*move));
    // Only a drag of one window says where that window went.
    if (moved.size() == 1) {
        checkpoint().confirmMove(moved.front().first, moved.front().second);
        manager_.sessionLayout().persist();
    }
    recovery.recoveryMCBefore.clear();
}

std::optional<std::pair<WindowNumber, LayoutRecovery::Desktop>> CheckpointKeeper::moveAfterMissionControl(
    WindowNumber window, const std::set<SpaceId>& before) {
    ProcessContext& context = manager_.context();
    const auto spaces = context.spaceMover().bridgedSpacesForWindow(window);
    if (!spaces) return std::nullopt;
    const std::set<SpaceId> now(spaces->begin(), spaces->end());
    if (now == before) return std::nullopt;
    const auto& observation = manager_.recovery.recoveryObservation;
    if (!observation) return std::nullopt;
    std::vector<LayoutRecovery::Desktop> landed;
    for (const auto& desktop : observation->desktops)
        if (now.contains(desktop.id)) landed.push_back(desktop);
    // A window that went from space 3 to 5 lands on one observed desktop. One now on both 3 and 5
    // matches two and names no single destination.
    if (landed.size() != 1) return std::nullopt;
    // The window server's own list for that space must hold the window too, or the move is not
    // recorded.
    const auto members = context.skyLight().windowsOnSpace(landed.front().id, true);
    if (!members || std::find(members->begin(), members->end(), window) == members->end()) return std::nullopt;
    return std::pair{window, landed.front()};
}

}  // namespace kestrune
