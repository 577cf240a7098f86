/*
 * Runs commands in two stages. performCommand checks whether a command may run, sets up the
 * origin, operation label and layout edit around it, and tears them down again. Within that
 * bracket a lambda applies the pause, drag, zoom and scratchpad checks, then performRoute turns
 * the route's handler and argument into a call on the manager or the switcher.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

namespace kestrune {

bool WindowManager::performCommand(const CommandIdentity& command, CommandOrigin origin) {
    // Cleared before the first refusal, so a note from an earlier command cannot be taken for this
    // one's.
    notes.lastActionNote.reset();
    if (refuseScratchpadCommand(command, origin)) return false;
    const std::string title = command.displayTitle();
    Logger& logger = context_.logger();
    if (!startup.started) {
        logger.log(LogLevel::warn, "command " + title + " ignored \u2014 not started (AX?)");
        return false;
    }

    // A programmatic command opens no layout edit of its own; endLayoutEdit then receives an empty
    // list.
    const auto before = origin == CommandOrigin::programmatic ? std::vector<LayoutRecovery::Canvas>{} : beginLayoutEdit();
    // Saved rather than reset afterwards, so a command run from within another gives the outer one
    // its origin back.
    const CommandOrigin outerOrigin = focus.commandOrigin;
    focus.commandOrigin = origin;
    const std::string id = command.id();
    MainThreadOperationLabels& labels = context_.operationLabels();
    // The result is kept because pop must run only if this push took effect; otherwise it would
    // remove somebody else's label.
    const bool labelled = labels.push("cmd:" + id);

    // A lambda, so that its early returns leave only the dispatch and still reach the label,
    // origin and layout edit cleanup below.
    const auto dispatch = [&]() -> bool {
        if (tileHosting.tilingPaused) {
            logger.log(LogLevel::info, "command " + title + " ignored \u2014 tiling is off");
            return false;
        }
        // Comes before the tab drag check, so a chord drag is cancelled even when the command is
        // then refused.
        cancelChordDrag("command");
        if (tileHosting.tabDrag) {
            logger.log(LogLevel::info, "command " + title + " ignored \u2014 tab drag held");
            notes.lastActionNote = "a tab drag is in progress";
            return false;
        }
        logger.log(LogLevel::info, "command: " + title);
        // The measurement starts at the key press, not here: at uptime 100.00 with an age of 0.02
        // it is armed at 99.98.
        if (const auto age = context_.hotkeys().pendingHotKeyAge; origin == CommandOrigin::hotkey && age)
            context_.benchLatency().arm(id, context_.host().processInfo().uptime() - *age);

        using K = CommandIdentity::Kind;
        const K kind = command.kind();
        // Zoom commands keep the overview open; any other command leaves it first, before the
        // scratchpad or a route gets to act.
        if (zoomOverviewActive() && kind != K::toggleZoomOverview && kind != K::zoomIn && kind != K::zoomOut)
            exitZoom("command " + id);
        wakeMinimapForNavigation(command);
        // A value means the scratchpad took the command, whether it succeeded or not. Neither
        // performRoute nor the onCommandPerformed callback runs then.
        if (const auto taken = routeCommandToScratchpad(command)) return *taken;

        // The scroll mode is read for each command, because the same command can map to a
        // different handler when strips flow across monitors.
        const bool flow = settings().scrollMode() == ScrollMode::flowAcrossMonitors;
        const bool performed = performRoute(CommandRoute::of(command, flow), command);
        if (collaborators.onCommandPerformed) collaborators.onCommandPerformed(command, performed, origin);
        return performed;
    };
    const bool performed = dispatch();

    if (labelled) labels.pop();
    focus.commandOrigin = outerOrigin;
    endLayoutEdit(before);
    return performed;
}

// For handlers that return nothing, true means only that the call was made, not that anything
// changed. That includes the cases where the switcher is absent or no display lies under the
// pointer.
bool WindowManager::performRoute(const CommandRoute& route, const CommandIdentity& command) {
    using H = CommandRoute::Handler;
    const std::int64_t n = route.argument;
    const auto underPointer = [&] { return DisplayInfo::underPointer(context_.displayModel()); };
    switch (route.handler) {
        case H::gotoSpace: gotoSpace(n); return true;
        case H::focusMonitor: focusMonitor(n); return true;
        case H::focusWindowAtIndex: return focusWindowAtIndex(n);
        case H::sendToAdjacentSpace: return sendToNeighbourDesktop(n, route.follow);
        case H::sendToSpace: return sendToDesktopNumber(n, route.follow);
        case H::flowFocus: return flowFocus(n);
        case H::focusByIndex: return focusByIndex(n);
        case H::moveWindow: return moveWindow(n);
        case H::stepWidth:
            context_.tileFrameMeter().mark("resize", context_.host().processInfo().uptime());
            return stepWidth(static_cast<double>(n));
        // An argument of 0 means up and 1 means down; any other value steps to the next preset.
        case H::cycleSizePreset:
            return cycleSizePreset(n == 0   ? WindowSizePresetCycler::Direction::up
                                   : n == 1 ? WindowSizePresetCycler::Direction::down
                                            : WindowSizePresetCycler::Direction::next);
        case H::toggleFullWidth: return toggleFullWidth();
        case H::toggleFloatCommand: return toggleFloatCommand();
        case H::recallFloat: return recallFloat();
        case H::cycleFloatSwitcher: return cycleFloatSwitcher(n);
        // Unlike the desktop cases below, a missing display or canvas is reported as not
        // performed.
        case H::arrangeStrip: {
            const auto display = underPointer();
            const auto current = display ? currentCanvas(*display) : std::nullopt;
            return current && arrangeStrip(*current->first, current->second);
        }
        case H::toggleMinimap: toggleMinimap(); return true;
        case H::toggleLimelight: toggleLimelight(); return true;
        case H::toggleBorder: toggleBorder(); return true;
        case H::stepLimelightIntensity: stepLimelightIntensity(n); return true;
        case H::switcherStep:
            if (collaborators.switcher) collaborators.switcher->toggleOrCycle(n);
            return true;
        case H::switcherJump:
            if (collaborators.switcher) collaborators.switcher->show(true, false, false);
            return true;
        case H::togglePreviousApp: togglePreviousApp(); return true;
        case H::cycleCentering: cycleCentering(); return true;
        case H::switchSpaceByOffset: switchSpaceByOffset(n); return true;
        case H::createDesktop:
            if (const auto display = underPointer()) createDesktopCommand(display->uuid);
            return true;
        case H::removeDesktop:
            // Both the display and its current space must be known; otherwise nothing is removed.
            if (const auto display = underPointer())
                if (const auto space = context_.skyLight().managedDisplayCurrentSpace(display->uuid))
                    removeDesktop(display->uuid, *space);
            return true;
        case H::jumpBackToDesktop: jumpBackToDesktop(); return true;
        case H::retile: retile(); return true;
        case H::handleScratchpadCommand: return handleScratchpadCommand(command);
        case H::focusAdjacentMonitor: focusAdjacentMonitor(n); return true;
        case H::performLaneCommand: return performLaneCommand(command);
        case H::toggleZoomOverview:
            // Entering can fail and passes its result on, while leaving counts as performed.
            if (!zoomOverviewActive()) return enterZoom(true);
            exitZoom("toggle");
            return true;
        case H::zoomToTarget: return zoomToTarget(n != 0);
        case H::toggleInfiniteCanvas:
            if (collaborators.switcher) collaborators.switcher->toggleCanvas();
            return true;
    }
    // Reached only by a handler value without a case. With no default label, compilers can warn
    // when a new handler is not covered.
    return false;
}

}  // namespace kestrune
