/*
 * Maps a command to the handler that should run it, plus a number and a follow flag, without
 * running anything. The result depends only on the command and the flow setting, so the same input
 * gives the same route. Several kinds can share a handler and differ only in the argument, whose
 * meaning depends on the handler.
 */
#include "Kestrune/WindowManager/CommandRoute.hpp"

namespace kestrune {

CommandRoute CommandRoute::of(const CommandIdentity& command, bool flow) {
    using K = CommandIdentity::Kind;
    using H = Handler;
    // Read once up front but passed on only by the rows that target a numbered Desktop, display or
    // window; the other rows use fixed values.
    const std::int64_t n = command.number();
    switch (command.kind()) {
        case K::gotoSpace: return {H::gotoSpace, n};
        case K::focusMonitor: return {H::focusMonitor, n};
        case K::focusWindow: return {H::focusWindowAtIndex, n};
        // The direction is in the argument, and follow is taken from the command. Rows that leave
        // follow out get false.
        case K::sendPrevSpace: return {H::sendToAdjacentSpace, -1, command.follow()};
        case K::sendNextSpace: return {H::sendToAdjacentSpace, +1, command.follow()};
        case K::sendToSpace: return {H::sendToSpace, n, command.follow()};
        // The flow setting changes the handler and not the direction: scrollLeft gives flowFocus
        // with -1 when flow is set and focusByIndex with -1 otherwise. Only the two scroll rows
        // look at it.
        case K::scrollLeft: return {flow ? H::flowFocus : H::focusByIndex, -1};
        case K::scrollRight: return {flow ? H::flowFocus : H::focusByIndex, +1};
        case K::moveWindowLeft: return {H::moveWindow, -1};
        case K::moveWindowRight: return {H::moveWindow, +1};
        case K::shrinkWidth: return {H::stepWidth, -1};
        case K::growWidth: return {H::stepWidth, +1};
        // These arguments select a preset action and are not directions, so 0 here means up, not
        // "nothing passed".
        case K::cycleSizePresetUp: return {H::cycleSizePreset, 0};
        case K::cycleSizePresetDown: return {H::cycleSizePreset, 1};
        case K::cycleSizePresetNext: return {H::cycleSizePreset, 2};
        case K::toggleFullWidth: return {H::toggleFullWidth};
        case K::toggleFloat: return {H::toggleFloatCommand};
        case K::recallFloat: return {H::recallFloat};
        case K::cycleFloatSwitcher: return {H::cycleFloatSwitcher, +1};
        case K::cycleFloatSwitcherPrev: return {H::cycleFloatSwitcher, -1};
        case K::arrangeSelectedEvenly: return {H::arrangeStrip};
        case K::toggleMinimap: return {H::toggleMinimap};
        case K::toggleLimelight: return {H::toggleLimelight};
        case K::toggleBorder: return {H::toggleBorder};
        case K::decreaseLimelightIntensity: return {H::stepLimelightIntensity, -1};
        case K::increaseLimelightIntensity: return {H::stepLimelightIntensity, +1};
        case K::toggleSwitcher: return {H::switcherStep, +1};
        case K::cycleSwitcherPrev: return {H::switcherStep, -1};
        case K::openJump: return {H::switcherJump};
        case K::togglePreviousApp: return {H::togglePreviousApp};
        case K::cycleCentering: return {H::cycleCentering};
        case K::prevSpace: return {H::switchSpaceByOffset, -1};
        case K::nextSpace: return {H::switchSpaceByOffset, +1};
        case K::newDesktop: return {H::createDesktop};
        case K::closeDesktop: return {H::removeDesktop};
        case K::jumpBackToDesktop: return {H::jumpBackToDesktop};
        case K::retile: return {H::retile};
        // The three kinds give identical routes, so the handler needs the command itself to tell
        // them apart.
        case K::toggleScratchpad:
        case K::moveToScratchpad:
        case K::cycleScratchpadBackdrop: return {H::handleScratchpadCommand};
        case K::focusMonitorLeft: return {H::focusAdjacentMonitor, -1};
        case K::focusMonitorRight: return {H::focusAdjacentMonitor, +1};
        // As with the scratchpad, the route does not keep which lane or stack command it was;
        // performLaneCommand has to get that from the command.
        case K::focusLaneUp:
        case K::focusLaneDown:
        case K::moveWindowLaneUp:
        case K::moveWindowLaneDown:
        case K::moveLaneUp:
        case K::moveLaneDown:
        case K::cycleLanePresetUp:
        case K::cycleLanePresetDown:
        case K::cycleLanePresetNext:
        case K::toggleFullHeightLane:
        case K::makeLaneFullHeight:
        case K::makeAllLanesFullHeight:
        case K::laneJumpUp:
        case K::laneJumpDown:
        case K::stackLeft:
        case K::stackRight:
        case K::unstack:
        case K::cycleStackPresetUp:
        case K::cycleStackPresetDown:
        case K::toggleFullHeightInStack: return {H::performLaneCommand};
        case K::toggleZoomOverview: return {H::toggleZoomOverview};
        // Zooming out is 0, not -1, unlike the stepping rows.
        case K::zoomIn: return {H::zoomToTarget, 1};
        case K::zoomOut: return {H::zoomToTarget, 0};
        case K::toggleInfiniteCanvas: return {H::toggleInfiniteCanvas};
    }
    // The switch has no default label, so compilers that check enum switches can report a new kind
    // without a row. A value that matches no case gets the default route, which is retile.
    return {};
}

}  // namespace kestrune
