/*
 * Works out which route and answer a command is expected to have, in two stages. Kinds that carry
 * a number or a follow flag get their row built on the spot in a switch; the others are looked up
 * by id string in a table built once. A row keeps the route apart from the answer, so a caller can
 * check where a command goes separately from what it returns.
 */
#pragma once

// The dispatcher's routing table as the commands' behaviour states it: each
// command's handler, what the row passes, and what the row answers.

#include "Kestrune/WindowManager/CommandRoute.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace kestrune {

// The answer belongs to the row and not to the handler, since one handler can serve rows that
// answer differently: handleScratchpadCommand is `always` for toggleScratchpad but `refused` for
// moveToScratchpad.
enum class Answer {
    always,   // the row answers true whatever its handler does
    refused,  // the handler's least form answers false
    handler,  // the handler's own answer, whichever it is
};

// An aggregate filled by position, so the order of its members matters to every braced row below:
// the inner braces are the route, the value after them the answer.
struct Row {
    CommandRoute route;
    Answer answer = Answer::handler;
};

/// The row of a command when scrolling does not flow across displays.
inline Row expectedRow(const CommandIdentity& command) {
    using H = CommandRoute::Handler;
    using K = CommandIdentity::Kind;
    // Used by the four cases that pass a number on. The two adjacent-Space cases ignore it and
    // pass a fixed -1 or +1.
    const std::int64_t n = command.number();
    switch (command.kind()) {
        case K::gotoSpace: return {{H::gotoSpace, n}, Answer::always};
        case K::focusMonitor: return {{H::focusMonitor, n}, Answer::always};
        case K::focusWindow: return {{H::focusWindowAtIndex, n}, Answer::handler};
        // Previous and next share a handler and differ only in the sign of the step. The follow
        // flag goes third, as it does for sendToSpace.
        case K::sendPrevSpace: return {{H::sendToAdjacentSpace, -1, command.follow()}, Answer::handler};
        case K::sendNextSpace: return {{H::sendToAdjacentSpace, +1, command.follow()}, Answer::handler};
        case K::sendToSpace: return {{H::sendToSpace, n, command.follow()}, Answer::handler};
        // Kinds not named above leave the switch and are looked up by id.
        default: break;
    }
    // Built on the first call that gets this far and shared by later ones. The number in a route
    // is a signed step for directions (scrollLeft is -1, scrollRight +1) but a selector for
    // presets and zoom: cycleSizePresetUp, Down and Next are 0, 1 and 2, and zoomOut and zoomIn
    // are 0 and 1. The lane and stack commands all have the same row, performLaneCommand without a
    // number, so only the command's id tells them apart.
    static const std::map<std::string, Row> plain = {
        {"scrollLeft", {{H::focusByIndex, -1}, Answer::handler}},
        {"scrollRight", {{H::focusByIndex, +1}, Answer::handler}},
        {"moveWindowLeft", {{H::moveWindow, -1}, Answer::handler}},
        {"moveWindowRight", {{H::moveWindow, +1}, Answer::handler}},
        {"shrinkWidth", {{H::stepWidth, -1}, Answer::handler}},
        {"growWidth", {{H::stepWidth, +1}, Answer::handler}},
        {"cycleSizePresetUp", {{H::cycleSizePreset, 0}, Answer::handler}},
        {"cycleSizePresetDown", {{H::cycleSizePreset, 1}, Answer::handler}},
        {"cycleSizePresetNext", {{H::cycleSizePreset, 2}, Answer::handler}},
        {"toggleFullWidth", {{H::toggleFullWidth}, Answer::handler}},
        {"toggleFloat", {{H::toggleFloatCommand}, Answer::handler}},
        {"recallFloat", {{H::recallFloat}, Answer::handler}},
        {"cycleFloatSwitcher", {{H::cycleFloatSwitcher, +1}, Answer::handler}},
        {"cycleFloatSwitcherPrev", {{H::cycleFloatSwitcher, -1}, Answer::handler}},
        {"arrangeSelectedEvenly", {{H::arrangeStrip}, Answer::refused}},
        {"toggleMinimap", {{H::toggleMinimap}, Answer::always}},
        {"toggleLimelight", {{H::toggleLimelight}, Answer::always}},
        {"toggleBorder", {{H::toggleBorder}, Answer::always}},
        {"decreaseLimelightIntensity", {{H::stepLimelightIntensity, -1}, Answer::always}},
        {"increaseLimelightIntensity", {{H::stepLimelightIntensity, +1}, Answer::always}},
        {"toggleSwitcher", {{H::switcherStep, +1}, Answer::always}},
        {"openJump", {{H::switcherJump}, Answer::always}},
        {"cycleSwitcherPrev", {{H::switcherStep, -1}, Answer::always}},
        {"togglePreviousApp", {{H::togglePreviousApp}, Answer::always}},
        {"cycleCentering", {{H::cycleCentering}, Answer::always}},
        {"prevSpace", {{H::switchSpaceByOffset, -1}, Answer::always}},
        {"nextSpace", {{H::switchSpaceByOffset, +1}, Answer::always}},
        {"newDesktop", {{H::createDesktop}, Answer::always}},
        {"closeDesktop", {{H::removeDesktop}, Answer::always}},
        {"jumpBackToDesktop", {{H::jumpBackToDesktop}, Answer::always}},
        {"retile", {{H::retile}, Answer::always}},
        {"toggleScratchpad", {{H::handleScratchpadCommand}, Answer::always}},
        {"moveToScratchpad", {{H::handleScratchpadCommand}, Answer::refused}},
        {"cycleScratchpadBackdrop", {{H::handleScratchpadCommand}, Answer::always}},
        {"focusMonitorLeft", {{H::focusAdjacentMonitor, -1}, Answer::always}},
        {"focusMonitorRight", {{H::focusAdjacentMonitor, +1}, Answer::always}},
        {"focusLaneUp", {{H::performLaneCommand}, Answer::refused}},
        {"focusLaneDown", {{H::performLaneCommand}, Answer::refused}},
        {"moveWindowLaneUp", {{H::performLaneCommand}, Answer::refused}},
        {"moveWindowLaneDown", {{H::performLaneCommand}, Answer::refused}},
        {"moveLaneUp", {{H::performLaneCommand}, Answer::refused}},
        {"moveLaneDown", {{H::performLaneCommand}, Answer::refused}},
        {"cycleLanePresetUp", {{H::performLaneCommand}, Answer::refused}},
        {"cycleLanePresetDown", {{H::performLaneCommand}, Answer::refused}},
        {"cycleLanePresetNext", {{H::performLaneCommand}, Answer::refused}},
        {"toggleFullHeightLane", {{H::performLaneCommand}, Answer::refused}},
        {"makeLaneFullHeight", {{H::performLaneCommand}, Answer::refused}},
        {"makeAllLanesFullHeight", {{H::performLaneCommand}, Answer::refused}},
        {"toggleZoomOverview", {{H::toggleZoomOverview}, Answer::refused}},
        {"zoomIn", {{H::zoomToTarget, 1}, Answer::refused}},
        {"zoomOut", {{H::zoomToTarget, 0}, Answer::refused}},
        {"toggleInfiniteCanvas", {{H::toggleInfiniteCanvas}, Answer::always}},
        {"laneJumpUp", {{H::performLaneCommand}, Answer::refused}},
        {"laneJumpDown", {{H::performLaneCommand}, Answer::refused}},
        {"stackLeft", {{H::performLaneCommand}, Answer::refused}},
        {"stackRight", {{H::performLaneCommand}, Answer::refused}},
        {"unstack", {{H::performLaneCommand}, Answer::refused}},
        {"cycleStackPresetUp", {{H::performLaneCommand}, Answer::refused}},
        {"cycleStackPresetDown", {{H::performLaneCommand}, Answer::refused}},
        {"toggleFullHeightInStack", {{H::performLaneCommand}, Answer::refused}},
    };
    // `at` throws std::out_of_range for an id without a row, so a command added without one fails
    // here instead of getting an empty default row.
    return plain.at(command.id());
}

}  // namespace kestrune
