/*
 * Offers the ways of moving a window to another desktop or display as calls on the manager, each
 * passed to the type that carries out that way. Callers pick the route: by window number and
 * space, by display, by a step or desktop number, or with canvas, window and displays already
 * looked up. The movers are built per call and keep nothing between calls, while the lookup from
 * space to display goes through a directory the manager holds.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/WindowSending/BridgedMover.hpp"
#include "Kestrune/WindowSending/CarryMover.hpp"
#include "Kestrune/WindowSending/DesktopSend.hpp"
#include "Kestrune/WindowSending/DisplaySend.hpp"
#include "Kestrune/WindowSending/EdgeWarpCarry.hpp"
#include "Kestrune/WindowSending/OffSpaceMover.hpp"
#include "Kestrune/WindowSending/SendCommands.hpp"


namespace kestrune {

bool WindowManager::sendOffSpace(WindowNumber window, SpaceId space) { return OffSpaceMover(*this).send(window, space); }

// Asked anew on each call and not remembered here. bridgedSend below does not consult it before
// handing over, so callers choose the route.
bool WindowManager::bridgedMoverAvailable() { return context_.spaceMover().canBridge(); }

bool WindowManager::bridgedSend(ManagedWindow& window, const DisplayInfo& source, bool follow, SpaceId space,
                                const DisplayInfo& target, const std::string& label) {
    return BridgedMover(*this).send(window, source, follow, space, target, label);
}

// Takes two desktop switches, one for each direction, and both have to be supplied even when
// `follow` is set.
bool WindowManager::carrySend(Canvas& canvas, const DisplayInfo& display, ManagedWindow& window, bool follow,
                              const std::string& label, DesktopSwitch forward, DesktopSwitch back) {
    return CarryMover(*this).carry(canvas, display, window, follow, label, forward, back);
}

// The directory is emptied in displaysChanged, so a pair obtained here should not be kept across a
// display change. The result is unset when the directory finds no match for the space.
std::optional<std::pair<std::int64_t, DisplayInfo>> WindowManager::displayForSpace(SpaceId space) {
    return desktops.directory.find(context_, space);
}

void WindowManager::sendToAdjacentDisplay(WindowNumber window, std::int64_t offset) {
    DisplaySend(*this).toAdjacent(window, offset);
}

bool WindowManager::sendToDisplay(WindowNumber window, const std::string& displayUUID) {
    return DisplaySend(*this).toDisplay(window, displayUUID);
}

bool WindowManager::sendToSpace(WindowNumber window, SpaceId space) { return DesktopSend(*this).sendToSpace(window, space); }

bool WindowManager::dropAtSlot(WindowNumber window, SpaceId space, const std::vector<WindowNumber>& order) {
    return DesktopSend(*this).dropAtSlot(window, space, order);
}

void WindowManager::edgeWarpCarry(DisplayId display, Point point) { EdgeWarpCarry(*this).carry(display, point); }

bool WindowManager::sendToNeighbourDesktop(std::int64_t step, bool follow) {
    return SendCommands(*this).toNeighbour(step, follow);
}

bool WindowManager::sendToDesktopNumber(std::int64_t n, bool follow) { return SendCommands(*this).toNumber(n, follow); }

bool WindowManager::sendFocusedToSpace(Canvas& canvas, const DisplayInfo& source, ManagedWindow& window, bool follow,
                                       SpaceId space, const DisplayInfo& target, DesktopSwitch forward,
                                       const std::string& label) {
    return SendCommands(*this).sendFocusedToSpace(canvas, source, window, follow, space, target, forward, label);
}

}  // namespace kestrune
