/*
 * Decides how commands behave around the scratchpad, from the arguments alone and without keeping
 * state. A command can be refused while the feature is off, sorted by its effect on a shown
 * scratchpad, or derived from a swipe step.
 */
#include "KestruneControl/Commands/ScratchpadCommandRouting.hpp"

namespace kestrune {

using K = CommandIdentity::Kind;

bool ScratchpadCommandRouting::isScratchpadCommand(const CommandIdentity& command) {
    switch (command.kind()) {
    case K::toggleScratchpad:
    case K::moveToScratchpad:
    case K::cycleScratchpadBackdrop: return true;
    default: return false;
    }
}

std::optional<std::string> ScratchpadCommandRouting::refusal(const CommandIdentity& command, bool isEnabled) {
    if (isEnabled || !isScratchpadCommand(command)) return std::nullopt;
    return disabledMessage;
}

// The scratchpad's own three commands fall to the default and come back unhandled, as does a new
// kind until it is listed here.
ScratchpadCommandRouting::Route ScratchpadCommandRouting::route(const CommandIdentity& command, bool isShown) {
    if (!isShown) return Route::unhandled;
    switch (command.kind()) {
    case K::focusWindow:
    case K::focusLaneUp:
    case K::focusLaneDown:
    case K::laneJumpUp:
    case K::laneJumpDown: return Route::dismiss;
    case K::scrollLeft:
    case K::scrollRight:
    case K::moveWindowLeft:
    case K::moveWindowRight:
    case K::shrinkWidth:
    case K::growWidth:
    case K::toggleFloat: return Route::member;
    default: return Route::unhandled;
    }
}

std::optional<CommandIdentity> ScratchpadCommandRouting::swipeCommand(int64_t step, std::optional<bool> horizontal,
                                                                      bool stripVertical) {
    if (step == 0) return std::nullopt;
    const bool forward = step > 0;
    // A swipe runs along the strip when its direction matches the strip's: horizontal true with
    // stripVertical false, or false with true. An unknown direction counts as along, so a step is
    // not lost.
    if (!horizontal || *horizontal != stripVertical) {
        // Along the strip.
        return CommandIdentity(forward ? K::scrollRight : K::scrollLeft);
    }
    // Here the swipe crosses the strip. Only a horizontal strip turns that into a lane change; a
    // vertical one ignores it.
    if (stripVertical) return std::nullopt;
    return CommandIdentity(forward ? K::focusLaneDown : K::focusLaneUp);
}

}  // namespace kestrune
