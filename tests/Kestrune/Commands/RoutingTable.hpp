#pragma once

// The dispatcher's routing table as the commands' behaviour states it: each
// command's handler, what the row passes, and what the row answers.

#include "Kestrune/WindowManager/CommandRoute.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace kestrune {

enum class Answer {
    always,   // the row answers true whatever its handler does
    refused,  // the handler's least form answers false
    handler,  // the handler's own answer, whichever it is
};

struct Row {
    CommandRoute route;
    Answer answer = Answer::handler;
};

/// The row of a command when scrolling does not flow across displays.
inline Row expectedRow(const CommandIdentity& command) {
    using H = CommandRoute::Handler;
    using K = CommandIdentity::Kind;
    const std::int64_t n = command.number();
    switch (command.kind()) {
        case K::gotoSpace: return {{H::gotoSpace, n}, Answer::always};
        case K::focusMonitor: return {{H::focusMonitor, n}, Answer::always};
        case K::focusWindow: return {{H::focusWindowAtIndex, n}, Answer::handler};
        case K::sendPrevSpace: return {{H::sendToAdjacentSpace, -1, command.follow()}, Answer::handler};
        case K::sendNextSpace: return {{H::sendToAdjacentSpace, +1, command.follow()}, Answer::handler};
        case K::sendToSpace: return {{H::sendToSpace, n, command.follow()}, Answer::handler};
        default: break;
    }
    static const std::map<std::string, Row> plain = {
        {"scrollLeft", {{H::focusByIndex, -1}, Answer::handler}},
        {"scrollRight", {{H::focusByIndex, +1}, Answer::handler}},
        {"moveWindowLeft", {{H::moveWindowInStrip, -1}, Answer::refused}},
        {"moveWindowRight", {{H::moveWindowInStrip, +1}, Answer::refused}},
        {"shrinkWidth", {{H::resizeFocusedColumn, -1}, Answer::refused}},
        {"growWidth", {{H::resizeFocusedColumn, +1}, Answer::refused}},
        {"cycleSizePresetUp", {{H::cycleSizePreset, 0}, Answer::refused}},
        {"cycleSizePresetDown", {{H::cycleSizePreset, 1}, Answer::refused}},
        {"cycleSizePresetNext", {{H::cycleSizePreset, 2}, Answer::refused}},
        {"toggleFullWidth", {{H::toggleFullWidth}, Answer::refused}},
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
        {"focusLaneUp", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"focusLaneDown", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"moveWindowLaneUp", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"moveWindowLaneDown", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"moveLaneUp", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"moveLaneDown", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"cycleLanePresetUp", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"cycleLanePresetDown", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"cycleLanePresetNext", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"toggleFullHeightLane", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"makeLaneFullHeight", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"makeAllLanesFullHeight", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"toggleZoomOverview", {{H::toggleZoomOverview}, Answer::refused}},
        {"zoomIn", {{H::zoomToTarget, 1}, Answer::refused}},
        {"zoomOut", {{H::zoomToTarget, 0}, Answer::refused}},
        {"toggleInfiniteCanvas", {{H::toggleInfiniteCanvas}, Answer::always}},
        {"laneJumpUp", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"laneJumpDown", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"stackLeft", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"stackRight", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"unstack", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"cycleStackPresetUp", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"cycleStackPresetDown", {{H::performLaneOrStackCommand}, Answer::refused}},
        {"toggleFullHeightInStack", {{H::performLaneOrStackCommand}, Answer::refused}},
    };
    return plain.at(command.id());
}

}  // namespace kestrune
